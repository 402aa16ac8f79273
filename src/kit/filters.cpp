// The screen filters of kit/screen.h, on the CPU. They work on ARGB rows kept between frames,
// so a filter chain that runs every frame allocates nothing once the sizes have settled.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/internal.h"
#include "kit/screen.h"

namespace kit::screen {

using detail::core;
using detail::Picture;

namespace {

constexpr int kChannels = 4;
constexpr int kBoxPasses = 3;
// Wider blurs would overflow the blur's exact sums; they are held at this standard deviation.
constexpr double kMaxBlurSigma = 8.0;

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

// The rows a filter reads: the screen's own CPU copy when it has one, else a copy read from
// the renderer into `scratch`.
struct Source {
  const Uint32* argb = nullptr;
  int width = 0;
  int height = 0;
};

bool ReadSource(Handle handle, std::vector<Uint32>* scratch, Source* out) {
  const Picture* picture = detail::FindPicture(handle);
  if (picture == nullptr) return false;
  if (!picture->cpu.empty()) {
    *out = Source{picture->cpu.data(), picture->rect.w, picture->rect.h};
    return true;
  }
  Pixels pixels;
  pixels.argb.swap(*scratch);  // reads into the memory kept from the last frame
  const bool read = detail::ReadShown(handle, &pixels);
  scratch->swap(pixels.argb);
  *out = Source{scratch->data(), pixels.width, pixels.height};
  return read;
}

// The screen a filter writes, with its CPU copy ready (holding its current pixels, since a
// filter may cover only part of it).
Picture* OpenDest(Handle dest) {
  auto& c = core();
  Picture* picture = detail::FindPicture(dest);
  if (!c.started || picture == nullptr || !picture->screen || picture->texture == nullptr) {
    return nullptr;
  }
  if (picture->cpu.empty()) {
    Pixels pixels;
    pixels.argb.swap(picture->cpu);
    const bool read = detail::ReadShown(dest, &pixels);
    picture->cpu.swap(pixels.argb);
    if (!read) {
      picture->cpu.clear();
      return nullptr;
    }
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
bool Distinct(Handle source, Handle dest, Source* from, std::vector<Uint32>* scratch) {
  if (source != dest) return true;
  scratch->assign(from->argb, from->argb + static_cast<size_t>(from->width) * from->height);
  from->argb = scratch->data();
  return true;
}

// Box widths whose three passes come closest to a Gaussian of this standard deviation.
void BoxRadii(double sigma, int radii[kBoxPasses]) {
  const double ideal = std::sqrt(12.0 * sigma * sigma / kBoxPasses + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12.0 * sigma * sigma - kBoxPasses * lower * lower - 4.0 * kBoxPasses * lower -
                    3.0 * kBoxPasses) /
                   (-4.0 * lower - 4.0);
  const int lower_count = static_cast<int>(std::lround(m));
  for (int i = 0; i < kBoxPasses; ++i) radii[i] = ((i < lower_count ? lower : upper) - 1) / 2;
}

// The blur keeps every channel in a 32-bit lane of a 64-bit word (red and blue in one plane,
// alpha and green in the other) and never divides between its passes: the sums of sums stay
// exact and small enough for their lanes, and one division at the end scales them back.
using Wide = Uint64;

Wide WideRb(Uint32 px) { return (Wide(px) & 0xFF) | ((Wide(px) & 0xFF0000u) << 16); }
Wide WideAg(Uint32 px) { return (Wide(px >> 8) & 0xFF) | ((Wide(px) & 0xFF000000u) << 8); }

// One running box sum of radius r along every row of `in` into `out` (both w x h); the ends
// repeat their border values. Adding before taking away keeps every lane from going below 0.
void BoxRows(const Wide* in, Wide* out, int w, int h, int r) {
  for (int y = 0; y < h; ++y) {
    const Wide* row = in + static_cast<size_t>(y) * w;
    Wide* dst = out + static_cast<size_t>(y) * w;
    Wide sum = 0;
    for (int i = -r; i <= r; ++i) sum += row[std::clamp(i, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      dst[x] = sum;
      sum = sum + row[std::min(x + r + 1, w - 1)] - row[std::max(x - r, 0)];
    }
  }
}

// The same down every column, a row at a time, so memory is read in order.
void BoxColumns(const Wide* in, Wide* out, int w, int h, int r) {
  auto row = [&](int y) { return in + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w; };
  Wide* sum = out;  // the first output row holds the running sums until it is due
  std::fill(sum, sum + w, 0);
  for (int i = -r; i <= r; ++i) {
    const Wide* src = row(i);
    for (int x = 0; x < w; ++x) sum[x] += src[x];
  }
  for (int y = 1; y < h; ++y) {
    Wide* dst = out + static_cast<size_t>(y) * w;
    const Wide* previous = out + static_cast<size_t>(y - 1) * w;
    const Wide* enter = row(y + r);
    const Wide* leave = row(y - r - 1);
    for (int x = 0; x < w; ++x) dst[x] = previous[x] + enter[x] - leave[x];
  }
}

template <Uint32 kWeight>
Uint32 MixLanesBy(Uint32 a, Uint32 b) {
  return (((a * (256 - kWeight) + b * kWeight) + 0x00800080u) >> 8) & kLanes;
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

// An exact doubling, as the glow's half-size light is: the output pixel pairs take a quarter
// and three quarters of neighbouring source pixels, so there is nothing to look up.
void AddDoubledRow(const Uint32* mixed, int source_width, Uint32 times, Uint32* row) {
  const int last = source_width - 1;
  for (int k = 0; k < source_width; ++k) {
    const Uint32 left = mixed[k == 0 ? 0 : k - 1];
    const Uint32 middle = mixed[k];
    const Uint32 right = mixed[k == last ? last : k + 1];
    const Uint32 even =
        k == 0 ? middle
               : Join(MixLanesBy<192>(Rb(left), Rb(middle)), MixLanesBy<192>(Ag(left), Ag(middle)));
    const Uint32 odd = k == last ? middle
                                 : Join(MixLanesBy<64>(Rb(middle), Rb(right)),
                                        MixLanesBy<64>(Ag(middle), Ag(right)));
    row[2 * k] = AddLight(row[2 * k], even, times);
    row[2 * k + 1] = AddLight(row[2 * k + 1], odd, times);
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

int BrightClip(Handle source, Handle dest, int level, Color fill, int fill_alpha) {
  auto& scratch = core().filter_rows[0];
  Source from;
  Picture* to = OpenDest(dest);
  if (to == nullptr || !ReadSource(source, &scratch, &from)) return -1;
  Distinct(source, dest, &from, &scratch);
  const Uint32 filled = (static_cast<Uint32>(std::clamp(fill_alpha, 0, 255)) << 24) |
                        (static_cast<Uint32>(fill) & 0xFFFFFFu);
  // Integer brightness in thousandths, so the comparison needs no rounding.
  const int limit = level * 1000;
  const int w = std::min(from.width, to->rect.w);
  const int h = std::min(from.height, to->rect.h);
  for (int y = 0; y < h; ++y) {
    const Uint32* src = from.argb + static_cast<size_t>(y) * from.width;
    Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
    for (int x = 0; x < w; ++x) {
      const Uint32 px = src[x];
      const int brightness = Channel(px, 2) * 299 + Channel(px, 1) * 587 + Channel(px, 0) * 114;
      dst[x] = brightness < limit ? filled : px;
    }
  }
  return CloseDest(dest, to);
}

int Downscale(Handle source, Handle dest, int factor) {
  auto& scratch = core().filter_rows[0];
  Source from;
  Picture* to = OpenDest(dest);
  if (factor < 1 || to == nullptr || !ReadSource(source, &scratch, &from)) return -1;
  Distinct(source, dest, &from, &scratch);
  const int w = std::min(from.width / factor, to->rect.w);
  const int h = std::min(from.height / factor, to->rect.h);
  if (factor == 2) {
    for (int y = 0; y < h; ++y) {
      const Uint32* top = from.argb + static_cast<size_t>(2 * y) * from.width;
      const Uint32* bottom = top + from.width;
      Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
      for (int x = 0; x < w; ++x) {
        const Uint32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
        const Uint32 rb = (Rb(a) + Rb(b) + Rb(c) + Rb(d) + 0x00020002u) >> 2;
        const Uint32 ag = (Ag(a) + Ag(b) + Ag(c) + Ag(d) + 0x00020002u) >> 2;
        dst[x] = Join(rb, ag);
      }
    }
    return CloseDest(dest, to);
  }
  const Uint32 count = static_cast<Uint32>(factor * factor);
  for (int y = 0; y < h; ++y) {
    Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
    for (int x = 0; x < w; ++x) {
      Uint32 sum[kChannels] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const Uint32* src = from.argb + static_cast<size_t>(y * factor + dy) * from.width;
        for (int dx = 0; dx < factor; ++dx) {
          for (int ch = 0; ch < kChannels; ++ch) sum[ch] += Channel(src[x * factor + dx], ch);
        }
      }
      Uint32 value = 0;
      for (int ch = 0; ch < kChannels; ++ch) value |= ((sum[ch] + count / 2) / count) << (8 * ch);
      dst[x] = value;
    }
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
  const size_t count = static_cast<size_t>(w) * h;
  // Two planes, each with a second buffer to take turns with; the source is only read.
  std::vector<Wide>* planes = c.filter_wide;
  for (int i = 0; i < 4; ++i) planes[i].resize(count);
  for (int y = 0; y < h; ++y) {
    const Uint32* src = from.argb + static_cast<size_t>(y) * from.width;
    Wide* rb = planes[0].data() + static_cast<size_t>(y) * w;
    Wide* ag = planes[1].data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      rb[x] = WideRb(src[x]);
      ag[x] = WideAg(src[x]);
    }
  }
  // Every pass multiplies the values by its width, across and down.
  Wide divisor = 1;
  const double sigma = std::clamp(width / 4.0 * strength / 100.0, 0.0, kMaxBlurSigma);
  if (sigma > 0) {
    int radii[kBoxPasses];
    BoxRadii(sigma, radii);
    for (int r : radii) {
      if (r <= 0) continue;
      for (int plane = 0; plane < 2; ++plane) {
        BoxRows(planes[plane].data(), planes[plane + 2].data(), w, h, r);
        BoxColumns(planes[plane + 2].data(), planes[plane].data(), w, h, r);
      }
      divisor *= static_cast<Wide>(2 * r + 1) * static_cast<Wide>(2 * r + 1);
    }
  }
  // Lanes stay below 255 x divisor < 2^32, so a 32-bit reciprocal scales them exactly enough.
  const Wide reciprocal = ((Wide(1) << 32) + divisor / 2) / divisor;
  auto scale = [reciprocal](Wide lanes) {
    const Wide low = ((lanes & 0xFFFFFFFFu) * reciprocal + 0x80000000u) >> 32;
    const Wide high = ((lanes >> 32) * reciprocal + 0x80000000u) >> 32;
    return std::min<Wide>(low, 255) | (std::min<Wide>(high, 255) << 16);
  };
  for (int y = 0; y < h; ++y) {
    const Wide* rb = planes[0].data() + static_cast<size_t>(y) * w;
    const Wide* ag = planes[1].data() + static_cast<size_t>(y) * w;
    Uint32* dst = to->cpu.data() + static_cast<size_t>(y) * to->rect.w;
    for (int x = 0; x < w; ++x) {
      dst[x] = Join(static_cast<Uint32>(scale(rb[x])), static_cast<Uint32>(scale(ag[x])));
    }
  }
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
  // One source row blended vertically.
  std::vector<Uint32>& mixed = c.filter_rows[1];
  mixed.resize(static_cast<size_t>(from.width));
  for (int y = 0; y < h; ++y) {
    const Uint32* top = from.argb + static_cast<size_t>(down.first[y]) * from.width;
    const Uint32* bottom = from.argb + static_cast<size_t>(down.second[y]) * from.width;
    const Uint32 weight = static_cast<Uint32>(down.weight[y]);
    for (int x = 0; x < from.width; ++x) mixed[x] = MixPixels(weight, top[x], bottom[x]);
    Uint32* row = to->cpu.data() + static_cast<size_t>(y) * w;
    if (doubled) {
      AddDoubledRow(mixed.data(), from.width, times, row);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const Uint32 light = MixPixels(static_cast<Uint32>(across.weight[x]), mixed[across.first[x]],
                                     mixed[across.second[x]]);
      row[x] = AddLight(row[x], light, times);
    }
  }
  return CloseDest(dest, to);
}

}  // namespace kit::screen
