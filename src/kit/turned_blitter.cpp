#include "kit/turned_blitter.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kit/draw_workers.h"

namespace kit::detail {

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;
// Larger destinations are left to the renderer: they are rare, and the area read back would
// grow with them.
constexpr int kLargestSide = 1024;
// Fixed-point positions in the picture must stay far from overflowing.
constexpr int kLargestPart = 16384;
constexpr int kFractionBits = 16;
constexpr int64_t kOne = int64_t{1} << kFractionBits;

// v rounded to the nearest integer, halves away from zero (as std::llround, which is a call
// into the maths library), for |v| well below 2^52.
inline int64_t Round(double v) {
  const int64_t whole = static_cast<int64_t>(v);  // towards zero
  const double rest = v - static_cast<double>(whole);
  return whole + (rest >= 0.5) - (rest <= -0.5);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Narrows [first, last) to the columns where start + column * step lies in [low, high).
void ClampSpan(int64_t start, int64_t step, int64_t low, int64_t high, int* first, int* last) {
  int64_t from = *first;
  int64_t to = *last;
  if (step == 0) {
    if (start < low || start >= high) to = from;
  } else if (step > 0) {
    from = std::max(from, -FloorDiv(start - low, step));
    to = std::min(to, FloorDiv(high - 1 - start, step) + 1);
  } else {
    from = std::max(from, FloorDiv(start - high, -step) + 1);
    to = std::min(to, FloorDiv(start - low, -step) + 1);
  }
  *first = static_cast<int>(from);
  *last = static_cast<int>(std::max(to, from));
}

// A pixel's four channels in the four low 16-bit lanes (SSE2 is there on every x86-64), where
// the mixing and blending below work on all of them at once.
inline __m128i Unpack(Uint32 pixel) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128());
}
// Back to a pixel; channels above 255 become 255.
inline Uint32 Pack(__m128i lanes) {
  return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}
inline int AlphaOf(__m128i lanes) { return _mm_extract_epi16(lanes, 3); }
inline __m128i Lanes(int value) { return _mm_set1_epi16(static_cast<short>(value)); }

// Mixes four pixels with 8-bit fractions: `fx` across, `fy` down; each step truncates.
inline __m128i Mix(Uint32 p00, Uint32 p10, Uint32 p01, Uint32 p11, int fx, int fy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i left =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)),
                                           _mm_cvtsi32_si128(static_cast<int>(p01))),
                        zero);
  const __m128i right =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p10)),
                                           _mm_cvtsi32_si128(static_cast<int>(p11))),
                        zero);
  // Products stay within 255 * 256, so unsigned 16-bit lanes hold them.
  const __m128i across = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(left, Lanes(256 - fx)), _mm_mullo_epi16(right, Lanes(fx))), 8);
  const __m128i lower = _mm_srli_si128(across, 8);
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(across, Lanes(256 - fy)), _mm_mullo_epi16(lower, Lanes(fy))),
      8);
}

// x / 255 for each lane, exact for x up to 255 * 255.
inline __m128i DivideBy255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, Lanes(1)), _mm_srli_epi16(x, 8)), 8);
}

// The ways a sample lands on the target pixel under it. Each is the renderer's own arithmetic
// for that case, rounding included, so the layer's drawing matches the renderer's.

// Alpha blending with neither colour nor alpha modulation.
struct PlainBlend {
  void operator()(Uint32* target, __m128i sample) const {
    const int a = AlphaOf(sample);
    const __m128i alpha = Lanes(a);
    const __m128i d = Unpack(*target);
    // The sample's alpha counts as full: the target's alpha becomes a + d_alpha * (1 - a).
    const __m128i full_alpha = _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0);
    const __m128i mixed =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_or_si128(sample, full_alpha), alpha), 8),
                      _mm_srli_epi16(_mm_mullo_epi16(d, Lanes(255 - a)), 8));
    // A clear sample leaves the target as it was and an opaque one replaces it, chosen without
    // a branch: both are common and mixed at a picture's rim.
    const __m128i clear = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi16(alpha, Lanes(255));
    const __m128i kept =
        _mm_or_si128(_mm_and_si128(opaque, sample), _mm_andnot_si128(opaque, mixed));
    *target = Pack(_mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, kept)));
  }
};

// Adding without modulation: the colour times its alpha, saturating; the target keeps its
// alpha.
struct PlainAdd {
  void operator()(Uint32* target, __m128i sample) const {
    // Opaque samples come through the arithmetic unchanged and clear ones add nothing.
    sample = DivideBy255(_mm_mullo_epi16(sample, Lanes(AlphaOf(sample))));
    const Uint32 d = *target;
    *target = (Pack(_mm_add_epi16(sample, Unpack(d))) & 0x00FFFFFFu) | (d & 0xFF000000u);
  }
};

// Alpha blending or adding, with the texture's colour and alpha modulation.
struct ModulatedBlend {
  Uint32 mod_r = 255, mod_g = 255, mod_b = 255, mod_a = 255;
  bool add = false;

  void operator()(Uint32* target, __m128i lanes) const {
    const Uint32 sample = Pack(lanes);
    Uint32 sa = sample >> 24;
    Uint32 sr = (sample >> 16) & 0xFF;
    Uint32 sg = (sample >> 8) & 0xFF;
    Uint32 sb = sample & 0xFF;
    sr = sr * mod_r / 255;
    sg = sg * mod_g / 255;
    sb = sb * mod_b / 255;
    sa = sa * mod_a / 255;
    if (sa == 0) return;
    if (sa < 255) {
      sr = sr * sa / 255;
      sg = sg * sa / 255;
      sb = sb * sa / 255;
    }
    const Uint32 d = *target;
    Uint32 da = d >> 24;
    Uint32 dr = (d >> 16) & 0xFF;
    Uint32 dg = (d >> 8) & 0xFF;
    Uint32 db = d & 0xFF;
    if (add) {
      dr = std::min<Uint32>(sr + dr, 255);
      dg = std::min<Uint32>(sg + dg, 255);
      db = std::min<Uint32>(sb + db, 255);
    } else {
      const Uint32 keep = 255 - sa;
      dr = sr + keep * dr / 255;
      dg = sg + keep * dg / 255;
      db = sb + keep * db / 255;
      da = sa + keep * da / 255;
    }
    *target = da << 24 | dr << 16 | dg << 8 | db;
  }
};

// Where the target's pixels sample the picture: a target pixel's centre, taken back through
// the turn and the flips, lands at (sx, sy) in the picture's part, and both move by fixed
// steps along a row.
struct Walk {
  const Uint32* source = nullptr;  // the part's top left pixel
  int pitch = 0;                   // of the source, in pixels
  int part_w = 0, part_h = 0;
  // The part of the part that may show, in pixels.
  int region_x1 = 0, region_y1 = 0, region_x2 = 0, region_y2 = 0;
  bool smooth = false;
  // Target pixels covered: [x1, x1 + out_w) x [y1, y1 + out_h).
  int x1 = 0, y1 = 0, out_w = 0, out_h = 0;
  double pivot_x = 0, pivot_y = 0;
  double base_x = 0, base_y = 0;
  double mirror_x = 1, mirror_y = 1;
  double cos_t = 1, sin_t = 0;
  double scale_x = 1, scale_y = 1;
};

// Samples the columns [from, to) of one row, starting at (px, py). `kBorder`: the samples
// may lie within half a pixel of the part's border, where the border pixel stands in for the
// missing neighbours.
template <bool kBorder, typename Put>
void SampleSpan(const Walk& walk, int from, int to, int64_t px, int64_t py, int64_t step_x,
                int64_t step_y, Uint32* out, Put put) {
  const Uint32* source = walk.source;
  const int pitch = walk.pitch;
  for (int col = from; col < to; ++col, px += step_x, py += step_y) {
    if (!walk.smooth) {
      put(&out[col], Unpack(source[static_cast<int>(py >> kFractionBits) * pitch +
                                   static_cast<int>(px >> kFractionBits)]));
      continue;
    }
    // Between the four pixel centres around the sample.
    const int64_t gx = px - kOne / 2;
    const int64_t gy = py - kOne / 2;
    int ax = static_cast<int>(gx >> kFractionBits);  // rounds down, also below 0
    int ay = static_cast<int>(gy >> kFractionBits);
    int bx = ax + 1;
    int by = ay + 1;
    if (kBorder) {
      ax = std::max(ax, 0);
      ay = std::max(ay, 0);
      bx = std::min(bx, walk.part_w - 1);
      by = std::min(by, walk.part_h - 1);
    }
    const int fx = static_cast<int>((gx >> (kFractionBits - 8)) & 0xFF);
    const int fy = static_cast<int>((gy >> (kFractionBits - 8)) & 0xFF);
    const Uint32* upper = source + ay * pitch;
    const Uint32* lower = source + by * pitch;
    const Uint32 p00 = upper[ax];
    const Uint32 p10 = upper[bx];
    const Uint32 p01 = lower[ax];
    const Uint32 p11 = lower[bx];
    // Clear surroundings stay clear without the arithmetic.
    if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;
    put(&out[col], Mix(p00, p10, p01, p11, fx, fy));
  }
}

// Eight smooth samples at once, for the two plain ways of landing, where the processor has
// AVX2 (picked at run time, so that one build runs everywhere). Every lane does the same
// integer arithmetic as Mix and PlainBlend / PlainAdd above, so the bytes are the same.
#if defined(__GNUC__) && defined(__x86_64__)
#define KIT_HAS_WIDE_SAMPLES 1
#define KIT_SPREAD(v) \
  (half == 0 ? _mm256_unpacklo_epi8((v), zero) : _mm256_unpackhi_epi8((v), zero))

std::atomic<bool> wide_samples_allowed{true};

bool WideSamples() {
  static const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has_avx2 && wide_samples_allowed.load(std::memory_order_relaxed);
}

// Samples the columns [from, to) of one row, eight at a time, the last group masked. The
// neighbours are held to the part as SampleSpan<true> holds them, which changes nothing for
// samples clear of the border, so one loop serves the whole row.
template <bool kAdd>
__attribute__((target("avx2"))) void SampleSmoothSpanWide(const Walk& walk, int from, int to,
                                                          int64_t px, int64_t py, int64_t step_x,
                                                          int64_t step_y, Uint32* out) {
  const int* source = reinterpret_cast<const int*>(walk.source);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Every sample of the row lies in the part, so its position fits 32 bits; the lanes'
  // positions are worked out with wrapping 32-bit steps, which land on the same values.
  const __m256i lane_step_x = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(step_x)));
  const __m256i lane_step_y = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(step_y)));
  const __m256i pitches = _mm256_set1_epi32(walk.pitch);
  const __m256i last_x = _mm256_set1_epi32(walk.part_w - 1);
  const __m256i last_y = _mm256_set1_epi32(walk.part_h - 1);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w256 = _mm256_set1_epi16(256);
  const __m256i w255 = _mm256_set1_epi16(255);
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i full_alpha = _mm256_set1_epi64x(int64_t{255} << 48);
  for (int col = from; col < to; col += 8, px += 8 * step_x, py += 8 * step_y) {
    const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(to - col), lane);
    const __m256i gx = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(px - kOne / 2))), lane_step_x);
    const __m256i gy = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(py - kOne / 2))), lane_step_y);
    const __m256i ax = _mm256_srai_epi32(gx, kFractionBits);  // rounds down, also below 0
    const __m256i ay = _mm256_srai_epi32(gy, kFractionBits);
    const __m256i left = _mm256_max_epi32(ax, zero);
    const __m256i right = _mm256_min_epi32(_mm256_add_epi32(ax, one), last_x);
    const __m256i upper = _mm256_mullo_epi32(_mm256_max_epi32(ay, zero), pitches);
    const __m256i lower =
        _mm256_mullo_epi32(_mm256_min_epi32(_mm256_add_epi32(ay, one), last_y), pitches);
    const __m256i p00 =
        _mm256_mask_i32gather_epi32(zero, source, _mm256_add_epi32(upper, left), live, 4);
    const __m256i p10 =
        _mm256_mask_i32gather_epi32(zero, source, _mm256_add_epi32(upper, right), live, 4);
    const __m256i p01 =
        _mm256_mask_i32gather_epi32(zero, source, _mm256_add_epi32(lower, left), live, 4);
    const __m256i p11 =
        _mm256_mask_i32gather_epi32(zero, source, _mm256_add_epi32(lower, right), live, 4);
    // Clear surroundings leave the target as it was (and masked lanes gathered nothing).
    const __m256i any = _mm256_or_si256(_mm256_or_si256(p00, p10), _mm256_or_si256(p01, p11));
    if (_mm256_testz_si256(any, alpha_bits)) continue;
    // Each pixel's fractions in the 16-bit lanes of its four channels.
    const __m256i fx32 = _mm256_and_si256(_mm256_srli_epi32(gx, kFractionBits - 8), byte);
    const __m256i fy32 = _mm256_and_si256(_mm256_srli_epi32(gy, kFractionBits - 8), byte);
    const __m256i fx2 = _mm256_or_si256(fx32, _mm256_slli_epi32(fx32, 16));
    const __m256i fy2 = _mm256_or_si256(fy32, _mm256_slli_epi32(fy32, 16));
    int* target = reinterpret_cast<int*>(out + col);
    const __m256i d = _mm256_maskload_epi32(target, live);
    __m256i halves[2];
    for (int half = 0; half < 2; ++half) {
      const __m256i fx =
          half == 0 ? _mm256_unpacklo_epi32(fx2, fx2) : _mm256_unpackhi_epi32(fx2, fx2);
      const __m256i fy =
          half == 0 ? _mm256_unpacklo_epi32(fy2, fy2) : _mm256_unpackhi_epi32(fy2, fy2);
      const __m256i ifx = _mm256_sub_epi16(w256, fx);
      const __m256i ify = _mm256_sub_epi16(w256, fy);
      const __m256i top =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(KIT_SPREAD(p00), ifx),
                                             _mm256_mullo_epi16(KIT_SPREAD(p10), fx)),
                            8);
      const __m256i bottom =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(KIT_SPREAD(p01), ifx),
                                             _mm256_mullo_epi16(KIT_SPREAD(p11), fx)),
                            8);
      const __m256i sample = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(top, ify), _mm256_mullo_epi16(bottom, fy)), 8);
      const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sample, 0xFF), 0xFF);
      const __m256i dd = KIT_SPREAD(d);
      if (kAdd) {
        const __m256i x = _mm256_mullo_epi16(sample, alpha);
        const __m256i lit = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)),
            8);
        halves[half] = _mm256_add_epi16(lit, dd);
      } else {
        const __m256i mixed = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_or_si256(sample, full_alpha), alpha), 8),
            _mm256_srli_epi16(_mm256_mullo_epi16(dd, _mm256_sub_epi16(w255, alpha)), 8));
        const __m256i clear = _mm256_cmpeq_epi16(alpha, zero);
        const __m256i opaque = _mm256_cmpeq_epi16(alpha, w255);
        const __m256i kept = _mm256_blendv_epi8(mixed, sample, opaque);
        halves[half] = _mm256_blendv_epi8(kept, dd, clear);
      }
    }
    __m256i result = _mm256_packus_epi16(halves[0], halves[1]);
    if (kAdd) result = _mm256_blendv_epi8(result, d, alpha_bits);
    _mm256_maskstore_epi32(target, live, result);
  }
}
#undef KIT_SPREAD
#endif

// Samples the rows [row_first, row_last) of the walk's place into `area`, which holds the
// place's top left pixel and is `area_pitch` pixels wide.
template <typename Put>
void SampleRows(const Walk& walk, Uint32* area, int area_pitch, int row_first, int row_last,
                Put put) {
  const auto fixed = [](double v) { return Round(v * kOne); };
  const double step_x = walk.cos_t * walk.mirror_x * walk.scale_x;
  const double step_y = -walk.sin_t * walk.mirror_y * walk.scale_y;
  // Positions in the part as fixed point with 16 fraction bits.
  const int64_t low_x = int64_t{walk.region_x1} << kFractionBits;
  const int64_t low_y = int64_t{walk.region_y1} << kFractionBits;
  const int64_t high_x = int64_t{walk.region_x2} << kFractionBits;
  const int64_t high_y = int64_t{walk.region_y2} << kFractionBits;
  // Smooth samples from here to there have all four neighbours inside the part.
  const int64_t inner_low = walk.smooth ? kOne / 2 : 0;
  const int64_t inner_high_x = walk.smooth ? (int64_t{walk.part_w} << kFractionBits) - kOne / 2
                                           : int64_t{walk.part_w} << kFractionBits;
  const int64_t inner_high_y = walk.smooth ? (int64_t{walk.part_h} << kFractionBits) - kOne / 2
                                           : int64_t{walk.part_h} << kFractionBits;
  const int64_t step_fx = fixed(step_x);
  const int64_t step_fy = fixed(step_y);

  for (int row = row_first; row < row_last; ++row) {
    const double ty = walk.y1 + row + 0.5 - walk.pivot_y;
    const double tx = walk.x1 + 0.5 - walk.pivot_x;
    const double sx =
        (walk.base_x + walk.mirror_x * (tx * walk.cos_t + ty * walk.sin_t)) * walk.scale_x;
    const double sy =
        (walk.base_y + walk.mirror_y * (-tx * walk.sin_t + ty * walk.cos_t)) * walk.scale_y;
    const int64_t start_x = fixed(sx);
    const int64_t start_y = fixed(sy);
    // The columns whose samples fall inside the region, and of those the ones clear of the
    // part's border.
    int first = 0;
    int last = walk.out_w;
    ClampSpan(start_x, step_fx, low_x, high_x, &first, &last);
    ClampSpan(start_y, step_fy, low_y, high_y, &first, &last);
    Uint32* out = area + static_cast<ptrdiff_t>(row) * area_pitch;
    const auto at_x = [&](int col) { return start_x + step_fx * col; };
    const auto at_y = [&](int col) { return start_y + step_fy * col; };
#ifdef KIT_HAS_WIDE_SAMPLES
    if constexpr (std::is_same_v<Put, PlainBlend> || std::is_same_v<Put, PlainAdd>) {
      if (walk.smooth && WideSamples()) {
        if (first < last) {
          SampleSmoothSpanWide<std::is_same_v<Put, PlainAdd>>(walk, first, last, at_x(first),
                                                              at_y(first), step_fx, step_fy, out);
        }
        continue;
      }
    }
#endif
    int inner_first = first;
    int inner_last = last;
    ClampSpan(start_x, step_fx, inner_low, inner_high_x, &inner_first, &inner_last);
    ClampSpan(start_y, step_fy, inner_low, inner_high_y, &inner_first, &inner_last);
    if (inner_first >= inner_last) {
      SampleSpan<true>(walk, first, last, at_x(first), at_y(first), step_fx, step_fy, out, put);
      continue;
    }
    SampleSpan<true>(walk, first, inner_first, at_x(first), at_y(first), step_fx, step_fy, out,
                     put);
    SampleSpan<false>(walk, inner_first, inner_last, at_x(inner_first), at_y(inner_first), step_fx,
                      step_fy, out, put);
    SampleSpan<true>(walk, inner_last, last, at_x(inner_last), at_y(inner_last), step_fx, step_fy,
                     out, put);
  }
}

// The part of the target whose pixels a pending flush reads, blends into and writes back grows
// with every picture queued; pictures far apart would make it read and write much that none
// of them touches, so the queue is drawn first once the part would hold this many times the
// pixels of the places themselves (and more than a small area).
constexpr long long kLooseBounds = 64;
constexpr long long kSmallArea = 256 * 256;
// The least rows a worker is given, and the least pixels of pictures shared out at all: fewer
// cost more to hand out than to draw.
constexpr int kBandRows = 16;
constexpr long long kWorthSharing = 32 * 1024;

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const int x1 = std::min(a.x, b.x);
  const int y1 = std::min(a.y, b.y);
  const int x2 = std::max(a.x + a.w, b.x + b.w);
  const int y2 = std::max(a.y + a.h, b.y + b.h);
  return SDL_Rect{x1, y1, x2 - x1, y2 - y1};
}

// The corners of a quad's two triangles, as it is drawn.
constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

// The columns [*left, *right) holding every pixel of the target rows [top, bottom) that the
// triangle `corners` of `vertices` can cover. The renderer cuts the corners to whole pixels
// first, which moves them by less than a pixel each way, so a pixel it covers has its centre
// within a pixel of the triangle as given: the triangle is cut to the rows with a pixel to
// spare above and below, and its columns widened by two pixels.
void TriangleColumns(const SDL_Vertex vertices[4], const int corners[3], int top, int bottom,
                     int* left, int* right) {
  const double low = top - 1.0;
  const double high = bottom + 1.0;
  double most_left = 1e30;
  double most_right = -1e30;
  for (int edge = 0; edge < 3; ++edge) {
    const SDL_FPoint& a = vertices[corners[edge]].position;
    const SDL_FPoint& b = vertices[corners[(edge + 1) % 3]].position;
    // The part of the edge between the rows low and high, as a share of it from a to b.
    double from = 0;
    double to = 1;
    if (a.y == b.y) {
      if (a.y < low || a.y > high) continue;
    } else {
      const double at_low = (low - a.y) / (double(b.y) - a.y);
      const double at_high = (high - a.y) / (double(b.y) - a.y);
      from = std::max(from, std::min(at_low, at_high));
      to = std::min(to, std::max(at_low, at_high));
      if (from > to) continue;
    }
    for (const double share : {from, to}) {
      const double x = a.x + share * (double(b.x) - a.x);
      most_left = std::min(most_left, x);
      most_right = std::max(most_right, x);
    }
  }
  if (most_left > most_right) {
    *left = *right = 0;
    return;
  }
  *left = static_cast<int>(std::floor(most_left)) - 2;
  *right = static_cast<int>(std::ceil(most_right)) + 2;
}

// Rows of a quad drawn under one clip: fewer make more calls, more make the renderer visit more
// of the rows' width outside the quad.
constexpr int kQuadStrip = 16;

// Draws the quad's triangles with `renderer` over the target rows [top, bottom) and columns
// [left, right) alone, a strip of rows at a time. The clip only decides which pixels the
// renderer visits, so each triangle's in each strip is cut to the triangle's own columns
// there: a long beam across the target covers few of each row's. The renderer draws the two
// triangles one after the other either way, and they share no pixel. Leaves the clip set;
// false when the renderer fails.
bool DrawQuadInStrips(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex vertices[4],
                      int top, int bottom, int left, int right) {
  bool ok = true;
  for (int strip = top; strip < bottom; strip += kQuadStrip) {
    const int strip_bottom = std::min(bottom, strip + kQuadStrip);
    for (const auto& corners : kTriangles) {
      int from = 0;
      int to = 0;
      TriangleColumns(vertices, corners, strip, strip_bottom, &from, &to);
      from = std::max(from, left);
      to = std::min(to, right);
      if (from >= to) continue;
      const SDL_Rect clip{from, strip, to - from, strip_bottom - strip};
      if (SDL_RenderSetClipRect(renderer, &clip) != 0 ||
          SDL_RenderGeometry(renderer, texture, vertices, 4, corners, 3) != 0) {
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

struct TurnedBlitter::Job {
  enum class Kind { kPlainBlend, kPlainAdd, kModulated, kQuad };
  Walk walk;
  Kind kind = Kind::kPlainBlend;
  ModulatedBlend modulated;
  int quad = 0;  // kQuad: its index in quads_
};

// The renderer draws a quad's two triangles from their corners alone, in integers: the corners
// cut to whole half pixels, which pixels are in (edge functions, the top-left rule) and where
// each one samples the texture are worked out at the pixel's own place, and the clip rectangle
// only decides which pixels it visits. So renderers of the layer's own, each over the same
// pixels with the clip set to one band of rows, draw together exactly what the renderer draws
// alone.
struct TurnedBlitter::QuadJob {
  SDL_Vertex vertices[4];
  int source = 0;  // its picture, in sources_
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // set on the texture, as the renderer's was
  int top = 0, bottom = 0;                   // the target rows it may touch
};

// The pixels a queued quad's texture is made from, again for each renderer.
struct TurnedBlitter::QuadSource {
  const Uint32* pixels = nullptr;
  int pitch = 0;  // in pixels
  int w = 0, h = 0;
};

// A renderer of the layer's own drawing over whole_, for one thread at a time. SDL objects are
// made and freed on the calling thread only; the drawing threads only draw with them.
struct TurnedBlitter::QuadSlot {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;  // one for each of sources_, while a flush runs
  std::atomic<bool> busy{false};

  void DropTextures() {
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    textures.clear();
  }
  ~QuadSlot() {
    DropTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
};

TurnedBlitter::TurnedBlitter() = default;
TurnedBlitter::~TurnedBlitter() = default;

void TurnedBlitter::FreeQuadSlots() { slots_.clear(); }

bool TurnedBlitter::ReadyQuadSlots(int threads) {
  // The renderers draw into whole_ as the target's own pixels, so they are made again when it
  // moves or the target's size or format changes.
  if (!slots_.empty() && (slots_pixels_ != whole_.data() || slots_w_ != target_w_ ||
                          slots_h_ != target_h_ || slots_format_ != target_format_)) {
    FreeQuadSlots();
  }
  slots_pixels_ = whole_.data();
  slots_w_ = target_w_;
  slots_h_ = target_h_;
  slots_format_ = target_format_;
  while (static_cast<int>(slots_.size()) < threads) {
    auto slot = std::make_unique<QuadSlot>();
    slot->surface = SDL_CreateRGBSurfaceWithFormatFrom(whole_.data(), target_w_, target_h_, 32,
                                                       target_w_ * 4, target_format_);
    if (slot->surface == nullptr) return false;
    slot->renderer = SDL_CreateSoftwareRenderer(slot->surface);
    if (slot->renderer == nullptr) return false;
    slots_.push_back(std::move(slot));
  }
  for (int i = 0; i < threads; ++i) {
    QuadSlot& slot = *slots_[i];
    for (const QuadSource& source : sources_) {
      SDL_Texture* texture = SDL_CreateTexture(slot.renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STATIC, source.w, source.h);
      if (texture == nullptr) return false;
      slot.textures.push_back(texture);
      if (SDL_UpdateTexture(texture, nullptr, source.pixels, source.pitch * 4) != 0) return false;
    }
  }
  return true;
}

void TurnedBlitter::Queue(const Job& job, SDL_Texture* target, Uint32 target_format, int target_w,
                          int target_h, const SDL_Rect& place) {
  jobs_.push_back(job);
  target_ = target;
  target_format_ = target_format;
  target_w_ = target_w;
  target_h_ = target_h;
  bounds_ = Union(bounds_, place);
  job_area_ += static_cast<long long>(place.w) * place.h;
}

bool TurnedBlitter::MakeRoom(SDL_Renderer* renderer, SDL_Texture* target, const SDL_Rect& place) {
  if (!jobs_.empty() && target != target_) Flush(renderer);
  const long long area = static_cast<long long>(place.w) * place.h;
  const SDL_Rect grown = Union(bounds_, place);
  const long long grown_area = static_cast<long long>(grown.w) * grown.h;
  if (!jobs_.empty() && grown_area > kSmallArea && grown_area > kLooseBounds * (job_area_ + area)) {
    if (!Flush(renderer)) return false;
  }
  return true;
}

bool TurnedBlitter::Uses(const SDL_Texture* target, const Uint32* pixels, size_t count) const {
  if (jobs_.empty()) return false;
  if (target != nullptr && target == target_) return true;
  if (pixels == nullptr || count == 0) return false;
  // Compared as addresses: the pixels of different pictures are different blocks of memory.
  const auto begin = reinterpret_cast<uintptr_t>(pixels);
  const auto end = reinterpret_cast<uintptr_t>(pixels + count);
  const auto within = [&](const void* pixels) {
    const auto at = reinterpret_cast<uintptr_t>(pixels);
    return at >= begin && at < end;
  };
  return std::any_of(jobs_.begin(), jobs_.end(),
                     [&](const Job& job) {
                       return job.kind != Job::Kind::kQuad && within(job.walk.source);
                     }) ||
         std::any_of(sources_.begin(), sources_.end(),
                     [&](const QuadSource& source) { return within(source.pixels); });
}

bool TurnedBlitter::Flush(SDL_Renderer* renderer) {
  if (jobs_.empty()) return true;
  const SDL_Rect place = bounds_;
  // The pixels under the pictures alone are read into area_, which stays small and warm; the
  // renderers that draw quads need them at their place in pixels the target's size.
  PixelBuffer& pixels = quads_.empty() ? area_ : whole_;
  const int pitch = quads_.empty() ? place.w : target_w_;
  const int origin_x = quads_.empty() ? place.x : 0;
  const int origin_y = quads_.empty() ? place.y : 0;
  pixels.resize(quads_.empty() ? static_cast<size_t>(place.w) * place.h
                               : static_cast<size_t>(target_w_) * target_h_);
  Uint32* const at =
      pixels.data() + static_cast<ptrdiff_t>(place.y - origin_y) * pitch + (place.x - origin_x);
  // Reading the pixels runs the drawing queued before the first picture, so the order of
  // draws is kept.
  bool ok = SDL_GetRenderTarget(renderer) == target_ &&
            SDL_RenderReadPixels(renderer, &place, target_format_, at, pitch * 4) == 0;
  // A few pictures are drawn sooner by this thread than handed out.
  const int band_rows = job_area_ >= kWorthSharing ? kBandRows : place.h;
  // At most this many bands are drawn at once (as RunInBands shares them out).
  const int threads = std::min(DrawThreads(), std::max(1, place.h / band_rows));
  if (ok && !quads_.empty()) ok = ReadyQuadSlots(threads);
  if (ok) {
    std::atomic<bool> quads_drawn{true};
    // Each band draws every picture over its own rows, in the order they were drawn.
    RunInBands(place.h, band_rows, [&](int first, int last) {
      const int band_top = place.y + first;
      const int band_bottom = place.y + last;
      QuadSlot* slot = nullptr;
      for (const Job& job : jobs_) {
        if (job.kind == Job::Kind::kQuad) {
          const QuadJob& quad = quads_[job.quad];
          if (quad.bottom <= band_top || quad.top >= band_bottom) continue;
          if (slot == nullptr) {
            // As many renderers as bands drawn at once: one is free.
            for (size_t i = 0; slot == nullptr; i = (i + 1) % threads) {
              bool idle = false;
              if (slots_[i]->busy.compare_exchange_strong(idle, true)) slot = slots_[i].get();
            }
          }
          SDL_Texture* texture = slot->textures[quad.source];
          SDL_SetTextureBlendMode(texture, quad.blend);
          SDL_SetTextureColorMod(texture, quad.r, quad.g, quad.b);
          SDL_SetTextureAlphaMod(texture, quad.a);
          SDL_SetTextureScaleMode(texture, quad.scale_mode);
          if (!DrawQuadInStrips(slot->renderer, texture, quad.vertices,
                                std::max(band_top, quad.top), std::min(band_bottom, quad.bottom),
                                place.x, place.x + place.w) ||
              SDL_RenderFlush(slot->renderer) != 0) {
            quads_drawn = false;
          }
          continue;
        }
        const Walk& walk = job.walk;
        const int row_first = std::max(0, band_top - walk.y1);
        const int row_last = std::min(walk.out_h, band_bottom - walk.y1);
        if (row_first >= row_last) continue;
        Uint32* area = pixels.data() + static_cast<ptrdiff_t>(walk.y1 - origin_y) * pitch +
                       (walk.x1 - origin_x);
        switch (job.kind) {
          case Job::Kind::kPlainBlend:
            SampleRows(walk, area, pitch, row_first, row_last, PlainBlend{});
            break;
          case Job::Kind::kPlainAdd:
            SampleRows(walk, area, pitch, row_first, row_last, PlainAdd{});
            break;
          case Job::Kind::kModulated:
            SampleRows(walk, area, pitch, row_first, row_last, job.modulated);
            break;
          case Job::Kind::kQuad:
            break;
        }
      }
      if (slot != nullptr) slot->busy.store(false);
    });
    ok = SDL_UpdateTexture(target_, &place, at, pitch * 4) == 0 && quads_drawn;
  }
  for (const auto& slot : slots_) slot->DropTextures();
  jobs_.clear();
  quads_.clear();
  sources_.clear();
  bounds_ = SDL_Rect{0, 0, 0, 0};
  job_area_ = 0;
  target_ = nullptr;
  return ok;
}

TurnedBlitter::Result TurnedBlitter::Copy(SDL_Renderer* renderer, SDL_Texture* texture,
                                          const PixelRows& pixels, const SDL_Rect& part,
                                          const SDL_Rect& content, const SDL_FRect& dst,
                                          double degrees, const SDL_FPoint& center,
                                          SDL_RendererFlip flip, int target_w, int target_h) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
  if (pixels.argb == nullptr || SDL_GetTextureBlendMode(texture, &blend) != 0 ||
      (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) ||
      SDL_GetTextureScaleMode(texture, &scale_mode) != 0 || !(dst.w >= 1) || !(dst.h >= 1) ||
      !(dst.w <= kLargestSide) || !(dst.h <= kLargestSide) || !(std::abs(dst.x) < 1e6f) ||
      !(std::abs(dst.y) < 1e6f) || !(std::abs(center.x) < 1e6f) || !(std::abs(center.y) < 1e6f) ||
      !std::isfinite(degrees) || part.w < 1 || part.h < 1 || part.w > kLargestPart ||
      part.h > kLargestPart) {
    return Result::kNotHandled;
  }
  // The target's pixels are read and written in its own format; both kinds of screen are
  // 32-bit with the colour in the same place.
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  Uint32 target_format = 0;
  if (target == nullptr ||
      SDL_QueryTexture(target, &target_format, nullptr, nullptr, nullptr) != 0 ||
      (target_format != SDL_PIXELFORMAT_ARGB8888 && target_format != SDL_PIXELFORMAT_RGB888)) {
    return Result::kNotHandled;
  }

  Walk walk;
  walk.smooth = scale_mode != SDL_ScaleModeNearest;
  // Only the picture's visible pixels can change the target; a smooth sample reaches one
  // pixel beyond them.
  const int reach = walk.smooth ? 1 : 0;
  walk.region_x1 = std::max(content.x - reach, 0);
  walk.region_y1 = std::max(content.y - reach, 0);
  walk.region_x2 = std::min(content.x + content.w + reach, part.w);
  walk.region_y2 = std::min(content.y + content.h + reach, part.h);
  if (content.w <= 0 || content.h <= 0 || walk.region_x2 <= walk.region_x1 ||
      walk.region_y2 <= walk.region_y1) {
    return Result::kDrawn;
  }

  // The renderer cuts the destination to whole pixels and turns about the pivot from there.
  const int w = static_cast<int>(dst.w);
  const int h = static_cast<int>(dst.h);
  walk.pivot_x = static_cast<int>(dst.x) + double(center.x);
  walk.pivot_y = static_cast<int>(dst.y) + double(center.y);
  const double turn = degrees * kRadiansPerDegree;
  walk.cos_t = std::cos(turn);
  walk.sin_t = std::sin(turn);
  walk.scale_x = double(part.w) / w;
  walk.scale_y = double(part.h) / h;
  const bool flip_x = (flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool flip_y = (flip & SDL_FLIP_VERTICAL) != 0;

  // The target pixels the turned region can reach, cut to the target.
  double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
  for (const auto& [x, y] : {std::pair<int, int>{walk.region_x1, walk.region_y1},
                             {walk.region_x2, walk.region_y1},
                             {walk.region_x1, walk.region_y2},
                             {walk.region_x2, walk.region_y2}}) {
    const double local_x = flip_x ? w - x / walk.scale_x : x / walk.scale_x;
    const double local_y = flip_y ? h - y / walk.scale_y : y / walk.scale_y;
    const double dx = local_x - center.x;
    const double dy = local_y - center.y;
    const double tx = walk.pivot_x + dx * walk.cos_t - dy * walk.sin_t;
    const double ty = walk.pivot_y + dx * walk.sin_t + dy * walk.cos_t;
    left = std::min(left, tx);
    right = std::max(right, tx);
    top = std::min(top, ty);
    bottom = std::max(bottom, ty);
  }
  walk.x1 = std::max(0, static_cast<int>(std::floor(left)));
  walk.y1 = std::max(0, static_cast<int>(std::floor(top)));
  const int x2 = std::min(target_w, static_cast<int>(std::ceil(right)));
  const int y2 = std::min(target_h, static_cast<int>(std::ceil(bottom)));
  if (x2 <= walk.x1 || y2 <= walk.y1) return Result::kDrawn;
  walk.out_w = x2 - walk.x1;
  walk.out_h = y2 - walk.y1;

  walk.mirror_x = flip_x ? -1.0 : 1.0;
  walk.mirror_y = flip_y ? -1.0 : 1.0;
  walk.base_x = flip_x ? w - double(center.x) : center.x;
  walk.base_y = flip_y ? h - double(center.y) : center.y;
  walk.pitch = pixels.pitch;
  walk.source = pixels.argb + part.y * walk.pitch + part.x;
  walk.part_w = part.w;
  walk.part_h = part.h;

  const SDL_Rect place{walk.x1, walk.y1, walk.out_w, walk.out_h};
  if (!MakeRoom(renderer, target, place)) return Result::kFailed;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  Job job;
  job.walk = walk;
  // The renderer blends unmodulated alpha with its own rounding, everything else alike.
  const bool plain = r == 255 && g == 255 && b == 255 && a == 255;
  if (plain) {
    job.kind = blend == SDL_BLENDMODE_BLEND ? Job::Kind::kPlainBlend : Job::Kind::kPlainAdd;
  } else {
    job.kind = Job::Kind::kModulated;
    job.modulated = ModulatedBlend{r, g, b, a, blend == SDL_BLENDMODE_ADD};
  }
  Queue(job, target, target_format, target_w, target_h, place);
  // Alone, this thread gains nothing from the queue, and drawing at once reads and writes
  // back only the pixels under this picture.
  if (DrawThreads() <= 1) return Flush(renderer) ? Result::kDrawn : Result::kFailed;
  return Result::kDrawn;
}

TurnedBlitter::Result TurnedBlitter::Quad(SDL_Renderer* renderer, SDL_Texture* texture,
                                          const PixelRows& pixels, const SDL_Vertex vertices[4],
                                          int target_w, int target_h) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
  Uint32 texture_format = 0;
  int texture_w = 0;
  int texture_h = 0;
  if (SDL_GetTextureBlendMode(texture, &blend) != 0 ||
      (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) ||
      SDL_GetTextureScaleMode(texture, &scale_mode) != 0 ||
      SDL_QueryTexture(texture, &texture_format, nullptr, &texture_w, &texture_h) != 0 ||
      texture_format != SDL_PIXELFORMAT_ARGB8888) {
    return Result::kNotHandled;
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  Uint32 target_format = 0;
  int real_w = 0;
  int real_h = 0;
  if (target == nullptr ||
      SDL_QueryTexture(target, &target_format, nullptr, &real_w, &real_h) != 0 ||
      (target_format != SDL_PIXELFORMAT_ARGB8888 && target_format != SDL_PIXELFORMAT_RGB888) ||
      real_w != target_w || real_h != target_h) {
    return Result::kNotHandled;
  }
  // The layer's renderers draw with neither scale nor viewport nor clip of the target's.
  float scale_x = 0;
  float scale_y = 0;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  if (scale_x != 1.0f || scale_y != 1.0f || viewport.x != 0 || viewport.y != 0 ||
      viewport.w != target_w || viewport.h != target_h || SDL_RenderIsClipEnabled(renderer)) {
    return Result::kNotHandled;
  }
  // Corners this near keep the renderer's edge functions far from overflowing.
  constexpr float kFarthest = 8192;
  float left = kFarthest, right = -kFarthest, top = kFarthest, bottom = -kFarthest;
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint& p = vertices[i].position;
    if (!(std::abs(p.x) < kFarthest) || !(std::abs(p.y) < kFarthest)) return Result::kNotHandled;
    // The renderer copies a quad that forms an upright rectangle as a scaled picture, whose
    // cut to a band is not the cut of the whole.
    for (int j = 0; j < i; ++j) {
      if (p.x == vertices[j].position.x || p.y == vertices[j].position.y) {
        return Result::kNotHandled;
      }
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Every pixel the triangles can cover, with a pixel to spare for cutting the corners.
  const int x1 = std::max(0, static_cast<int>(std::floor(left)) - 1);
  const int y1 = std::max(0, static_cast<int>(std::floor(top)) - 1);
  const int x2 = std::min(target_w, static_cast<int>(std::ceil(right)) + 2);
  const int y2 = std::min(target_h, static_cast<int>(std::ceil(bottom)) + 2);
  if (x2 <= x1 || y2 <= y1) return Result::kDrawn;
  if (DrawThreads() <= 1) {
    // Alone, this thread gains nothing from the queue, and the renderer draws the quad in
    // strips itself, onto the target as it stands.
    if (!jobs_.empty() && !Flush(renderer)) return Result::kFailed;
    const bool drawn = DrawQuadInStrips(renderer, texture, vertices, y1, y2, x1, x2);
    return SDL_RenderSetClipRect(renderer, nullptr) == 0 && drawn ? Result::kDrawn
                                                                  : Result::kFailed;
  }
  if (pixels.argb == nullptr) return Result::kNotHandled;
  const SDL_Rect place{x1, y1, x2 - x1, y2 - y1};
  if (!MakeRoom(renderer, target, place)) return Result::kFailed;

  QuadJob quad;
  std::copy(vertices, vertices + 4, quad.vertices);
  quad.blend = blend;
  quad.scale_mode = scale_mode;
  SDL_GetTextureColorMod(texture, &quad.r, &quad.g, &quad.b);
  SDL_GetTextureAlphaMod(texture, &quad.a);
  quad.top = y1;
  quad.bottom = y2;
  const QuadSource source{pixels.argb, pixels.pitch, texture_w, texture_h};
  const auto same = std::find_if(sources_.begin(), sources_.end(), [&](const QuadSource& known) {
    return known.pixels == source.pixels && known.pitch == source.pitch && known.w == source.w &&
           known.h == source.h;
  });
  quad.source = static_cast<int>(same - sources_.begin());
  if (same == sources_.end()) sources_.push_back(source);
  Job job;
  job.kind = Job::Kind::kQuad;
  job.quad = static_cast<int>(quads_.size());
  quads_.push_back(quad);
  Queue(job, target, target_format, target_w, target_h, place);
  return Result::kDrawn;
}

}  // namespace kit::detail

namespace kit::test {

bool UseWideSamples(bool on) {
#ifdef KIT_HAS_WIDE_SAMPLES
  detail::wide_samples_allowed = true;
  const bool can = detail::WideSamples();
  detail::wide_samples_allowed = on;
  return can;
#else
  (void)on;
  return false;
#endif
}

}  // namespace kit::test
