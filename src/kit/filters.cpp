// The screen filters of kit/screen.h, on the CPU. They work on ARGB rows kept between frames,
// so a filter chain that runs every frame allocates nothing once the sizes have settled.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/draw_workers.h"
#include "kit/internal.h"
#include "kit/screen.h"

namespace kit::screen {

using detail::core;
using detail::Picture;

namespace {

// The loops that run over every pixel are also built for AVX2, picked at run time where the
// processor has it: twice the channels per step. Not under the sanitizers, whose start-up
// comes after the picking.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define KIT_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define KIT_WIDE_LOOPS
#endif

constexpr int kChannels = 4;
// The blur reaches half its width to either side, at most this far.
constexpr int kMaxBlurRadius = 32;
constexpr Uint16 kKernelTotal = 256;

int Channel(Uint32 px, int channel) { return static_cast<int>((px >> (8 * channel)) & 0xFF); }

// The filters work on two channels at once: a pixel splits into its red and blue (`Rb`) and its
// alpha and green (`Ag`), each channel in a 16-bit lane of a 32-bit word, so sums of many
// pixels never spill into the neighbouring channel.
constexpr Uint32 kLanes = 0x00FF00FFu;
Uint32 Rb(Uint32 px) { return px & kLanes; }
Uint32 Ag(Uint32 px) { return (px >> 8) & kLanes; }
Uint32 Join(Uint32 rb, Uint32 ag) { return (rb & kLanes) | ((ag & kLanes) << 8); }
// Lanes above 255 become 255: a lane whose high byte is not zero carries into its bit 8 when
// 255 is added to that byte.
Uint32 SaturateLanes(Uint32 lanes) {
  const Uint32 over = ((((lanes >> 8) & kLanes) + kLanes) >> 8) & 0x00010001u;
  return (lanes | (over * 0xFFu)) & kLanes;
}
// a * (256 - weight) + b * weight per lane, back to 8 bits, rounded.
Uint32 MixLanes(Uint32 a, Uint32 b, Uint32 weight) {
  return (((a * (256 - weight) + b * weight) + 0x00800080u) >> 8) & kLanes;
}

// The blur and the doubling work on the bytes of the pixels, all four channels alike, so their
// loops run straight along a row and the compiler can do many channels at once.
const Uint8* BytesOf(const Uint32* argb) { return reinterpret_cast<const Uint8*>(argb); }
Uint8* BytesOf(Uint32* argb) { return reinterpret_cast<Uint8*>(argb); }

// The rows a filter reads: the CPU copy of a picture or a screen when it has one, else the
// pixels read from the renderer. A screen that is not the draw target keeps what was read as its
// copy, since nothing can draw on it without making it the target (which drops the copy): the
// next filter that reads or writes it needs no trip through the renderer. The draw target's
// pixels go to `scratch`, as drawing on it goes on behind any copy's back.
struct Source {
  const Uint32* argb = nullptr;
  int width = 0;
  int height = 0;
};

bool ReadSource(Handle handle, detail::PixelBuffer* scratch, Source* out) {
  Picture* picture = detail::FindPicture(handle);
  if (picture == nullptr) return false;
  if (picture->cpu.empty() && picture->screen && handle != core().target) {
    // Read into the memory kept from the last frame.
    if (!detail::ReadShown(handle, &picture->cpu)) {
      picture->cpu.clear();
      return false;
    }
  }
  if (!picture->cpu.empty()) {
    *out = Source{picture->cpu.data(), picture->rect.w, picture->rect.h};
    return true;
  }
  const bool read = detail::ReadShown(handle, scratch);
  *out = Source{scratch->data(), picture->rect.w, picture->rect.h};
  return read;
}

// The screen a filter writes, with its CPU copy ready (holding its current pixels, since a
// filter may cover only part of it).
Picture* OpenDest(Handle dest) {
  auto& c = core();
  detail::FlushTurned();
  Picture* picture = detail::FindPicture(dest);
  if (!c.started || picture == nullptr || !picture->screen || picture->texture == nullptr) {
    return nullptr;
  }
  if (picture->cpu.empty() && !detail::ReadShown(dest, &picture->cpu)) {
    picture->cpu.clear();
    return nullptr;
  }
  return picture;
}

// Marks the copy as newer than the texture. The current draw target is updated at once and
// loses its copy, since drawing goes on there without looking at it.
int CloseDest(Handle dest, Picture* picture) {
  picture->texture_stale = true;
  if (dest != core().target) return 0;
  detail::DropCpuCopy(dest);
  return picture->texture_stale ? -1 : 0;
}

// A source that is also the destination is read from a copy.
bool Distinct(Handle source, Handle dest, Source* from, detail::PixelBuffer* scratch) {
  if (source != dest) return true;
  scratch->assign(from->argb, from->argb + static_cast<size_t>(from->width) * from->height);
  from->argb = scratch->data();
  return true;
}

// The blur's kernel: weights for the distances 0 .. radius, the same on both sides, summing to
// kKernelTotal so that a row of sums of 8-bit values fits in 16 bits.
struct Kernel {
  int radius = 0;
  Uint16 weights[kMaxBlurRadius + 1] = {kKernelTotal};
};

Kernel MakeKernel(int width, int strength) {
  Kernel kernel;
  const double sigma = std::max(width, 0) / 4.0 * std::max(strength, 0) / 100.0;
  kernel.radius = sigma > 0 ? std::clamp(width / 2, 0, kMaxBlurRadius) : 0;
  if (kernel.radius == 0) return kernel;
  double exact[kMaxBlurRadius + 1];
  double total = 0;
  for (int k = 0; k <= kernel.radius; ++k) {
    exact[k] = std::exp(-k * k / (2 * sigma * sigma));
    total += k == 0 ? exact[k] : 2 * exact[k];
  }
  int sides = 0;
  for (int k = 1; k <= kernel.radius; ++k) {
    exact[k] *= kKernelTotal / total;
    kernel.weights[k] = static_cast<Uint16>(std::lround(exact[k]));
    sides += 2 * kernel.weights[k];
  }
  // Rounding up every side weight of a very flat kernel could leave the centre too little; the
  // sides that gained most from their rounding give it back.
  for (int k = kernel.radius; k >= 1 && sides > kKernelTotal - kernel.weights[1]; --k) {
    if (kernel.weights[k] > exact[k]) {
      --kernel.weights[k];
      sides -= 2;
    }
  }
  kernel.weights[0] = static_cast<Uint16>(kKernelTotal - sides);
  // A blur too faint to reach the next pixel leaves the picture as it is.
  if (sides == 0) kernel.radius = 0;
  return kernel;
}

// One row across: `sums` (4 per pixel) gets the weighted sums of `row` (w pixels), ends repeating
// their border pixels. The sums are exact, at kKernelTotal times the blurred value; 16-bit
// arithmetic wraps in between, but every final sum fits.
KIT_WIDE_LOOPS void BlurAcross(const Uint32* row, int w, const Kernel& kernel,
                               std::vector<Uint32>* padded, Uint16* sums) {
  const int r = kernel.radius;
  padded->resize(static_cast<size_t>(w) + 2 * r);
  Uint32* pad = padded->data();
  std::fill(pad, pad + r, row[0]);
  std::copy(row, row + w, pad + r);
  std::fill(pad + r + w, pad + 2 * r + w, row[w - 1]);
  const Uint8* centre = BytesOf(pad + r);
  const int n = kChannels * w;
  const Uint16 w0 = kernel.weights[0];
  for (int i = 0; i < n; ++i) sums[i] = static_cast<Uint16>(w0 * centre[i]);
  for (int k = 1; k <= r; ++k) {
    const Uint8* left = centre - kChannels * k;
    const Uint8* right = centre + kChannels * k;
    const Uint16 weight = kernel.weights[k];
    for (int i = 0; i < n; ++i) {
      sums[i] = static_cast<Uint16>(sums[i] + weight * static_cast<Uint16>(left[i] + right[i]));
    }
  }
}

// One output row down the columns of the row sums (`rows` runs from -radius to +radius): each
// sum times a weight, of which only the high 16 bits are kept, so the work stays in 16-bit
// lanes; the result is rounded to 8 bits. `acc` holds n running sums.
KIT_WIDE_LOOPS void BlurDown(const Uint16* const* rows, const Kernel& kernel, int n, Uint16* acc,
                             Uint8* out) {
  const int r = kernel.radius;
  auto high = [](Uint16 sum, Uint16 weight) {
    return static_cast<Uint16>((Uint32(sum) * weight) >> 16);
  };
  // The weights are scaled by 256 on top of kKernelTotal: a high half of (sum x weight) then
  // comes back at kKernelTotal times the value. With a radius, no weight reaches 256.
  const Uint16* middle = rows[r];
  const auto w0 = static_cast<Uint16>(kernel.weights[0] << 8);
  for (int i = 0; i < n; ++i) acc[i] = high(middle[i], w0);
  for (int k = 1; k <= r; ++k) {
    const Uint16* above = rows[r - k];
    const Uint16* below = rows[r + k];
    const auto weight = static_cast<Uint16>(kernel.weights[k] << 8);
    for (int i = 0; i < n; ++i) {
      acc[i] = static_cast<Uint16>(acc[i] + high(above[i], weight) + high(below[i], weight));
    }
  }
  // Every high half dropped its fraction, on average half a step each.
  const auto bias = static_cast<Uint16>(kKernelTotal / 2 + r);
  for (int i = 0; i < n; ++i) out[i] = static_cast<Uint8>((acc[i] + bias) >> 8);
}

Uint32 MixPixels(Uint32 weight, Uint32 a, Uint32 b) {
  return Join(MixLanes(Rb(a), Rb(b), weight), MixLanes(Ag(a), Ag(b), weight));
}

// Adds `times` the light `add` (whose alpha is not used) to a pixel, keeping its alpha.
Uint32 AddLight(Uint32 px, Uint32 add, Uint32 times) {
  const Uint32 rb = Rb(add) * times;
  const Uint32 g = (Ag(add) & 0xFFFFu) * times;
  return Join(SaturateLanes(Rb(px) + rb), SaturateLanes(Ag(px) + g));
}

// The rows of an exact doubling, as the glow's half-size light is, byte by byte: every output
// pixel takes a quarter and three quarters of two neighbouring source pixels, so there is
// nothing to look up and every loop runs straight along its row.
//
// `out` = `a` mixed with `weight` / 256 of `b`, rounded; n bytes.
KIT_WIDE_LOOPS void MixBytes(const Uint8* a, const Uint8* b, Uint16 weight, int n, Uint8* out) {
  const auto keep = static_cast<Uint16>(256 - weight);
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<Uint8>((a[i] * keep + b[i] * weight + 128) >> 8);
  }
}

// Adds `times` the light of `mixed` (source_width pixels, with room for one more at each end),
// doubled across, to the colours of `row`, saturating; alphas are left alone. Each output pair
// takes a quarter of its outer neighbour and three quarters of its own pixel, rounded, in one
// pass: mixed, scaled, interleaved and added four source pixels at a time.
KIT_WIDE_LOOPS void AddDoubledRow(Uint32* mixed, int source_width, Uint16 times, Uint32* row) {
  mixed[-1] = mixed[0];
  mixed[source_width] = mixed[source_width - 1];
  const __m128i zero = _mm_setzero_si128();
  const __m128i near = _mm_set1_epi16(192);
  const __m128i far = _mm_set1_epi16(64);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i scale = _mm_set1_epi16(static_cast<short>(times));
  const __m128i full = _mm_set1_epi16(255);
  // The alpha lanes of the light are 0, so a pixel's alpha gains nothing.
  const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  // (a * 64 + b * 192 + 128) >> 8 per lane, then times `times`, stopping at 255.
  const auto light = [&](__m128i outer, __m128i own) {
    const __m128i mixed_lanes = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(outer, far), _mm_mullo_epi16(own, near)), half),
        8);
    const __m128i lit = _mm_mullo_epi16(mixed_lanes, scale);
    return _mm_and_si128(_mm_sub_epi16(lit, _mm_subs_epu16(lit, full)), colours);
  };
  int k = 0;
  for (; k + 4 <= source_width; k += 4) {
    const __m128i left =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + k - 1));  // k-1 .. k+2
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + k));
    const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + k + 1));
    for (int part = 0; part < 2; ++part) {
      // Two source pixels, k + 2 * part and the next, in 16-bit lanes.
      const __m128i l = part == 0 ? _mm_unpacklo_epi8(left, zero) : _mm_unpackhi_epi8(left, zero);
      const __m128i o = part == 0 ? _mm_unpacklo_epi8(own, zero) : _mm_unpackhi_epi8(own, zero);
      const __m128i r = part == 0 ? _mm_unpacklo_epi8(right, zero) : _mm_unpackhi_epi8(right, zero);
      const __m128i even = light(l, o);
      const __m128i odd = light(r, o);
      // Output pixels 2j, 2j + 1, 2j + 2, 2j + 3 for the two source pixels j, j + 1.
      const __m128i lit =
          _mm_packus_epi16(_mm_unpacklo_epi64(even, odd), _mm_unpackhi_epi64(even, odd));
      auto* to = reinterpret_cast<__m128i*>(row + 2 * (k + 2 * part));
      _mm_storeu_si128(to, _mm_adds_epu8(_mm_loadu_si128(to), lit));
    }
  }
  for (; k < source_width; ++k) {
    const Uint8* outer_left = BytesOf(mixed + k - 1);
    const Uint8* own = BytesOf(mixed + k);
    const Uint8* outer_right = BytesOf(mixed + k + 1);
    Uint8* even = BytesOf(row + 2 * k);
    Uint8* odd = BytesOf(row + 2 * k + 1);
    for (int ch = 0; ch < kChannels - 1; ++ch) {
      const int e = (outer_left[ch] * 64 + own[ch] * 192 + 128) >> 8;
      const int o = (own[ch] * 192 + outer_right[ch] * 64 + 128) >> 8;
      even[ch] = static_cast<Uint8>(std::min(even[ch] + std::min(e * times, 255), 255));
      odd[ch] = static_cast<Uint8>(std::min(odd[ch] + std::min(o * times, 255), 255));
    }
  }
}

// Where one axis of a bilinear stretch samples: the two source indexes and the weight (0..256)
// of the second, for every destination index; pixel centres line up as in a stretched draw.
struct Taps {
  std::vector<int> first, second, weight;
};

void MakeTaps(int source_size, int dest_size, Taps* taps) {
  taps->first.resize(dest_size);
  taps->second.resize(dest_size);
  taps->weight.resize(dest_size);
  const double step = static_cast<double>(source_size) / dest_size;
  for (int i = 0; i < dest_size; ++i) {
    const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, source_size - 1.0);
    const int first = static_cast<int>(at);
    taps->first[i] = first;
    taps->second[i] = std::min(first + 1, source_size - 1);
    taps->weight[i] = static_cast<int>(std::lround((at - first) * 256));
  }
}

}  // namespace

namespace {

// The bright clip of one pixel: below `limit` (brightness in thousandths, so the comparison
// needs no rounding) it becomes `filled`.
struct Clip {
  int limit;
  Uint32 filled;
  Uint32 operator()(Uint32 px) const {
    const int brightness = Channel(px, 2) * 299 + Channel(px, 1) * 587 + Channel(px, 0) * 114;
    return brightness < limit ? filled : px;
  }
};

Clip MakeClip(int level, Color fill, int fill_alpha) {
  return Clip{level * 1000, (static_cast<Uint32>(std::clamp(fill_alpha, 0, 255)) << 24) |
                                (static_cast<Uint32>(fill) & 0xFFFFFFu)};
}

struct Unchanged {
  Uint32 operator()(Uint32 px) const { return px; }
};

// The filters' passes over rows run in bands on the drawing's worker threads; fewer rows than
// this to a band cost more to hand out than to filter.
constexpr int kBandRows = 8;

// Working rows for a band, each thread's own, kept between frames.
std::vector<Uint32>& BandRows(int which) {
  thread_local std::vector<Uint32> rows[3];
  return rows[which];
}
std::vector<Uint16>& BandSums() {
  thread_local std::vector<Uint16> sums;
  return sums;
}

// One row of a halving: every 2 x 2 block of the rows `top` and `bottom` becomes one pixel of
// their average, rounded.
KIT_WIDE_LOOPS void HalveRow(const Uint32* top, const Uint32* bottom, int w, Uint32* dst) {
  for (int x = 0; x < w; ++x) {
    const Uint32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
    const Uint32 rb = (Rb(a) + Rb(b) + Rb(c) + Rb(d) + 0x00020002u) >> 2;
    const Uint32 ag = (Ag(a) + Ag(b) + Ag(c) + Ag(d) + 0x00020002u) >> 2;
    dst[x] = Join(rb, ag);
  }
}

KIT_WIDE_LOOPS void ClipRow(const Uint32* src, int n, const Clip& clip, Uint32* dst) {
  const Clip local = clip;  // a copy the compiler knows nothing writes to
  for (int x = 0; x < n; ++x) dst[x] = local(src[x]);
}

// Every `factor` x `factor` block of `from`, each pixel passed through `pixel` first, becomes
// one pixel of their average in `to`.
template <typename PixelOf>
void Shrink(const Source& from, Picture* to, int factor, PixelOf pixel) {
  const int w = std::min(from.width / factor, to->rect.w);
  const int h = std::min(from.height / factor, to->rect.h);
  const Uint32 count = static_cast<Uint32>(factor * factor);
  for (int y = 0; y < h; ++y) {
    Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
    for (int x = 0; x < w; ++x) {
      Uint32 sum[kChannels] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const Uint32* src = from.argb + static_cast<size_t>(y * factor + dy) * from.width;
        for (int dx = 0; dx < factor; ++dx) {
          const Uint32 px = pixel(src[x * factor + dx]);
          for (int ch = 0; ch < kChannels; ++ch) sum[ch] += Channel(px, ch);
        }
      }
      Uint32 value = 0;
      for (int ch = 0; ch < kChannels; ++ch) value |= ((sum[ch] + count / 2) / count) << (8 * ch);
      dst[x] = value;
    }
  }
}

// Halving, the glow's case, a pair of rows at a time; `clip` (when given) first.
void Halve(const Source& from, Picture* to, const Clip* clip) {
  const int w = std::min(from.width / 2, to->rect.w);
  const int h = std::min(from.height / 2, to->rect.h);
  detail::RunInBands(h, kBandRows, [&](int first, int last) {
    std::vector<Uint32>& rows = BandRows(0);
    if (clip != nullptr) rows.resize(4 * static_cast<size_t>(w));
    for (int y = first; y < last; ++y) {
      const Uint32* top = from.argb + static_cast<size_t>(2 * y) * from.width;
      const Uint32* bottom = top + from.width;
      if (clip != nullptr) {
        ClipRow(top, 2 * w, *clip, rows.data());
        ClipRow(bottom, 2 * w, *clip, rows.data() + 2 * w);
        top = rows.data();
        bottom = top + 2 * w;
      }
      HalveRow(top, bottom, w, to->cpu.data() + static_cast<size_t>(y) * to->rect.w);
    }
  });
}

}  // namespace

int BrightClip(Handle source, Handle dest, int level, Color fill, int fill_alpha) {
  auto& scratch = core().filter_rows[0];
  Source from;
  Picture* to = OpenDest(dest);
  if (to == nullptr || !ReadSource(source, &scratch, &from)) return -1;
  Distinct(source, dest, &from, &scratch);
  const Clip clip = MakeClip(level, fill, fill_alpha);
  const int w = std::min(from.width, to->rect.w);
  const int h = std::min(from.height, to->rect.h);
  for (int y = 0; y < h; ++y) {
    const Uint32* src = from.argb + static_cast<size_t>(y) * from.width;
    Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
    for (int x = 0; x < w; ++x) dst[x] = clip(src[x]);
  }
  return CloseDest(dest, to);
}

int Downscale(Handle source, Handle dest, int factor) {
  auto& scratch = core().filter_rows[0];
  Source from;
  Picture* to = OpenDest(dest);
  if (factor < 1 || to == nullptr || !ReadSource(source, &scratch, &from)) return -1;
  Distinct(source, dest, &from, &scratch);
  if (factor == 2) {
    Halve(from, to, nullptr);
  } else {
    Shrink(from, to, factor, Unchanged{});
  }
  return CloseDest(dest, to);
}

int BrightClipDownscale(Handle source, Handle dest, int level, Color fill, int fill_alpha,
                        int factor) {
  auto& scratch = core().filter_rows[0];
  Source from;
  Picture* to = OpenDest(dest);
  if (factor < 1 || to == nullptr || !ReadSource(source, &scratch, &from)) return -1;
  Distinct(source, dest, &from, &scratch);
  const Clip clip = MakeClip(level, fill, fill_alpha);
  if (factor == 2) {
    Halve(from, to, &clip);
  } else {
    Shrink(from, to, factor, clip);
  }
  return CloseDest(dest, to);
}

int GaussBlur(Handle source, Handle dest, int width, int strength) {
  auto& c = core();
  Source from;
  Picture* to = OpenDest(dest);
  if (to == nullptr || !ReadSource(source, &c.filter_rows[0], &from)) return -1;
  const int w = std::min(from.width, to->rect.w);
  const int h = std::min(from.height, to->rect.h);
  if (w <= 0 || h <= 0) return CloseDest(dest, to);
  const Kernel kernel = MakeKernel(width, strength);
  if (kernel.radius == 0) {
    for (int y = 0; y < h; ++y) {
      std::memmove(to->cpu.data() + static_cast<size_t>(y) * to->rect.w,
                   from.argb + static_cast<size_t>(y) * from.width, sizeof(Uint32) * w);
    }
    return CloseDest(dest, to);
  }
  const int n = kChannels * w;
  // The row sums of the whole picture first, so that the source (which may be `dest`) has been
  // read before anything is written.
  std::vector<Uint16>& sums = c.filter_sums;
  sums.resize(static_cast<size_t>(n) * h);
  detail::RunInBands(h, kBandRows, [&](int first, int last) {
    std::vector<Uint32>& padded = BandRows(1);
    for (int y = first; y < last; ++y) {
      BlurAcross(from.argb + static_cast<size_t>(y) * from.width, w, kernel, &padded,
                 sums.data() + static_cast<size_t>(y) * n);
    }
  });
  detail::RunInBands(h, kBandRows, [&](int first, int last) {
    std::vector<Uint16>& acc = BandSums();
    acc.resize(static_cast<size_t>(n));
    const Uint16* rows[2 * kMaxBlurRadius + 1];
    for (int y = first; y < last; ++y) {
      for (int k = -kernel.radius; k <= kernel.radius; ++k) {
        rows[k + kernel.radius] =
            sums.data() + static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * n;
      }
      BlurDown(rows, kernel, n, acc.data(),
               BytesOf(to->cpu.data() + static_cast<size_t>(y) * to->rect.w));
    }
  });
  return CloseDest(dest, to);
}

int AddStretched(Handle picture, Handle dest, int copies) {
  auto& c = core();
  Source from;
  Picture* to = OpenDest(dest);
  if (copies < 0 || copies > 255 || to == nullptr ||
      !ReadSource(picture, &c.filter_rows[0], &from)) {
    return -1;
  }
  Distinct(picture, dest, &from, &c.filter_rows[0]);
  const int w = to->rect.w;
  const int h = to->rect.h;
  if (from.width <= 0 || from.height <= 0 || copies == 0) return CloseDest(dest, to);
  static Taps across, down;
  MakeTaps(from.width, w, &across);
  MakeTaps(from.height, h, &down);
  const Uint32 times = static_cast<Uint32>(copies);
  const bool doubled = w == 2 * from.width;
  detail::RunInBands(h, kBandRows, [&](int first, int last) {
    // One source row blended vertically, with room for a repeated pixel at each end.
    std::vector<Uint32>& padded = BandRows(1);
    padded.resize(static_cast<size_t>(from.width) + 2);
    Uint32* mixed = padded.data() + 1;
    for (int y = first; y < last; ++y) {
      const Uint32* top = from.argb + static_cast<size_t>(down.first[y]) * from.width;
      const Uint32* bottom = from.argb + static_cast<size_t>(down.second[y]) * from.width;
      const Uint32 weight = static_cast<Uint32>(down.weight[y]);
      Uint32* row = to->cpu.data() + static_cast<size_t>(y) * w;
      if (doubled) {
        MixBytes(BytesOf(top), BytesOf(bottom), static_cast<Uint16>(weight), kChannels * from.width,
                 BytesOf(mixed));
        AddDoubledRow(mixed, from.width, static_cast<Uint16>(times), row);
        continue;
      }
      for (int x = 0; x < from.width; ++x) mixed[x] = MixPixels(weight, top[x], bottom[x]);
      for (int x = 0; x < w; ++x) {
        const Uint32 light = MixPixels(static_cast<Uint32>(across.weight[x]),
                                       mixed[across.first[x]], mixed[across.second[x]]);
        row[x] = AddLight(row[x], light, times);
      }
    }
  });
  return CloseDest(dest, to);
}

}  // namespace kit::screen
