#include "kit/turned_blitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit::detail {

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;
// Larger destinations are left to the renderer: they are rare, and the staging texture would
// have to grow with them.
constexpr int kLargestSide = 1024;
constexpr int kSmallestStage = 64;
// Fixed-point positions in the picture must stay far from overflowing.
constexpr int kLargestPart = 16384;
constexpr int kFractionBits = 16;
constexpr int64_t kOne = int64_t{1} << kFractionBits;

// Narrows [first, last) to the columns where start + column * step may lie in [0, size),
// with a column to spare at each end.
void ClampSpan(double start, double step, int size, int* first, int* last) {
  if (step == 0) {
    if (!(start >= 0 && start < size)) *last = *first;
    return;
  }
  double low = (0 - start) / step;
  double high = (size - start) / step;
  if (low > high) std::swap(low, high);
  if (low > *first) *first = static_cast<int>(std::min<double>(low, *last)) - 1;
  if (high < *last) *last = static_cast<int>(std::max<double>(high, *first)) + 2;
  *first = std::max(*first, 0);
  *last = std::max(*last, *first);
}

// The two channels of a pixel at bits 0-7 and 16-23, each weighed by `weight` (0 to 256) and
// left at bits 8-15 and 24-31.
inline Uint32 Weigh(Uint32 lanes, Uint32 weight) { return (lanes & 0x00FF00FFu) * weight; }

// Mixes four pixels with 8-bit fractions: `fx` across, `fy` down.
inline Uint32 Mix(Uint32 p00, Uint32 p10, Uint32 p01, Uint32 p11, Uint32 fx, Uint32 fy) {
  const Uint32 gx = 256 - fx;
  const Uint32 gy = 256 - fy;
  const Uint32 top_rb = ((Weigh(p00, gx) + Weigh(p10, fx)) >> 8) & 0x00FF00FFu;
  const Uint32 top_ag = ((Weigh(p00 >> 8, gx) + Weigh(p10 >> 8, fx)) >> 8) & 0x00FF00FFu;
  const Uint32 low_rb = ((Weigh(p01, gx) + Weigh(p11, fx)) >> 8) & 0x00FF00FFu;
  const Uint32 low_ag = ((Weigh(p01 >> 8, gx) + Weigh(p11 >> 8, fx)) >> 8) & 0x00FF00FFu;
  const Uint32 rb = ((Weigh(top_rb, gy) + Weigh(low_rb, fy)) >> 8) & 0x00FF00FFu;
  const Uint32 ag = (Weigh(top_ag, gy) + Weigh(low_ag, fy)) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

TurnedBlitter::~TurnedBlitter() { Release(); }

void TurnedBlitter::Release() {
  if (stage_ != nullptr) SDL_DestroyTexture(stage_);
  stage_ = nullptr;
  stage_w_ = stage_h_ = 0;
}

bool TurnedBlitter::EnsureStage(SDL_Renderer* renderer, int width, int height) {
  if (stage_ != nullptr && stage_w_ >= width && stage_h_ >= height) return true;
  Release();
  int w = kSmallestStage;
  int h = kSmallestStage;
  while (w < width) w *= 2;
  while (h < height) h *= 2;
  stage_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (stage_ == nullptr) return false;
  stage_w_ = w;
  stage_h_ = h;
  return true;
}

TurnedBlitter::Result TurnedBlitter::Copy(SDL_Renderer* renderer, SDL_Texture* texture,
                                          const SDL_Surface* pixels, const SDL_Rect& part,
                                          const SDL_Rect& content, const SDL_FRect& dst,
                                          double degrees, const SDL_FPoint& center,
                                          SDL_RendererFlip flip, int target_w, int target_h) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
  if (pixels == nullptr || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_GetTextureBlendMode(texture, &blend) != 0 ||
      (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) ||
      SDL_GetTextureScaleMode(texture, &scale_mode) != 0 || !(dst.w >= 1) || !(dst.h >= 1) ||
      !(dst.w <= kLargestSide) || !(dst.h <= kLargestSide) || !(std::abs(dst.x) < 1e6f) ||
      !(std::abs(dst.y) < 1e6f) || !(std::abs(center.x) < 1e6f) || !(std::abs(center.y) < 1e6f) ||
      !std::isfinite(degrees) || part.w < 1 || part.h < 1 || part.w > kLargestPart ||
      part.h > kLargestPart) {
    return Result::kNotHandled;
  }
  const bool smooth = scale_mode != SDL_ScaleModeNearest;
  // Only the picture's visible pixels can change the target; a smooth sample reaches one
  // pixel beyond them.
  const int reach = smooth ? 1 : 0;
  const int region_x1 = std::max(content.x - reach, 0);
  const int region_y1 = std::max(content.y - reach, 0);
  const int region_x2 = std::min(content.x + content.w + reach, part.w);
  const int region_y2 = std::min(content.y + content.h + reach, part.h);
  if (content.w <= 0 || content.h <= 0 || region_x2 <= region_x1 || region_y2 <= region_y1) {
    return Result::kDrawn;
  }

  // The renderer cuts the destination to whole pixels and turns about the pivot from there.
  const int w = static_cast<int>(dst.w);
  const int h = static_cast<int>(dst.h);
  const double pivot_x = static_cast<int>(dst.x) + double(center.x);
  const double pivot_y = static_cast<int>(dst.y) + double(center.y);
  const double turn = degrees * kRadiansPerDegree;
  const double cos_t = std::cos(turn);
  const double sin_t = std::sin(turn);
  const double scale_x = double(part.w) / w;
  const double scale_y = double(part.h) / h;
  const bool flip_x = (flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool flip_y = (flip & SDL_FLIP_VERTICAL) != 0;

  // The target pixels the turned region can reach, cut to the target.
  double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
  for (const auto& [x, y] : {std::pair<int, int>{region_x1, region_y1},
                             {region_x2, region_y1},
                             {region_x1, region_y2},
                             {region_x2, region_y2}}) {
    const double local_x = flip_x ? w - x / scale_x : x / scale_x;
    const double local_y = flip_y ? h - y / scale_y : y / scale_y;
    const double dx = local_x - center.x;
    const double dy = local_y - center.y;
    const double tx = pivot_x + dx * cos_t - dy * sin_t;
    const double ty = pivot_y + dx * sin_t + dy * cos_t;
    left = std::min(left, tx);
    right = std::max(right, tx);
    top = std::min(top, ty);
    bottom = std::max(bottom, ty);
  }
  const int x1 = std::max(0, static_cast<int>(std::floor(left)));
  const int y1 = std::max(0, static_cast<int>(std::floor(top)));
  const int x2 = std::min(target_w, static_cast<int>(std::ceil(right)));
  const int y2 = std::min(target_h, static_cast<int>(std::ceil(bottom)));
  if (x2 <= x1 || y2 <= y1) return Result::kDrawn;
  const int out_w = x2 - x1;
  const int out_h = y2 - y1;
  turned_.assign(static_cast<size_t>(out_w) * out_h, 0);

  // A target pixel's centre, taken back through the turn and the flips, lands at (sx, sy) in
  // the picture's part; both move by fixed steps along a row.
  const double mirror_x = flip_x ? -1.0 : 1.0;
  const double mirror_y = flip_y ? -1.0 : 1.0;
  const double base_x = flip_x ? w - double(center.x) : center.x;
  const double base_y = flip_y ? h - double(center.y) : center.y;
  const double step_x = cos_t * mirror_x * scale_x;
  const double step_y = -sin_t * mirror_y * scale_y;
  const int pitch = pixels->pitch / 4;
  const Uint32* source = static_cast<const Uint32*>(pixels->pixels) + part.y * pitch + part.x;
  // Positions in the part as fixed point with 16 fraction bits.
  const auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * kOne)); };
  const int64_t low_x = int64_t{region_x1} << kFractionBits;
  const int64_t low_y = int64_t{region_y1} << kFractionBits;
  const int64_t high_x = int64_t{region_x2} << kFractionBits;
  const int64_t high_y = int64_t{region_y2} << kFractionBits;
  const int64_t step_fx = fixed(step_x);
  const int64_t step_fy = fixed(step_y);

  for (int row = 0; row < out_h; ++row) {
    const double ty = y1 + row + 0.5 - pivot_y;
    const double tx = x1 + 0.5 - pivot_x;
    const double sx = (base_x + mirror_x * (tx * cos_t + ty * sin_t)) * scale_x;
    const double sy = (base_y + mirror_y * (-tx * sin_t + ty * cos_t)) * scale_y;
    // The columns whose samples can fall inside the region; the test below settles the ends.
    int first = 0;
    int last = out_w;
    ClampSpan(sx - region_x1, step_x, region_x2 - region_x1, &first, &last);
    ClampSpan(sy - region_y1, step_y, region_y2 - region_y1, &first, &last);
    int64_t px = fixed(sx) + step_fx * first;
    int64_t py = fixed(sy) + step_fy * first;
    Uint32* out = &turned_[static_cast<size_t>(row) * out_w];
    for (int col = first; col < last; ++col, px += step_fx, py += step_fy) {
      if (px < low_x || px >= high_x || py < low_y || py >= high_y) continue;
      if (!smooth) {
        out[col] = source[static_cast<int>(py >> kFractionBits) * pitch +
                          static_cast<int>(px >> kFractionBits)];
        continue;
      }
      // Between the four pixel centres around the sample; at the border the border pixel
      // stands in for the missing ones.
      const int64_t gx = px - kOne / 2;
      const int64_t gy = py - kOne / 2;
      const int ix = static_cast<int>(gx >> kFractionBits);  // rounds down, also below 0
      const int iy = static_cast<int>(gy >> kFractionBits);
      const Uint32 fx = static_cast<Uint32>((gx >> (kFractionBits - 8)) & 0xFF);
      const Uint32 fy = static_cast<Uint32>((gy >> (kFractionBits - 8)) & 0xFF);
      const int ax = std::max(ix, 0);
      const int bx = std::min(ix + 1, part.w - 1);
      const int ay = std::max(iy, 0) * pitch;
      const int by = std::min(iy + 1, part.h - 1) * pitch;
      const Uint32 p00 = source[ay + ax];
      const Uint32 p10 = source[ay + bx];
      const Uint32 p01 = source[by + ax];
      const Uint32 p11 = source[by + bx];
      // Clear surroundings stay clear and flat ones stay flat, without the arithmetic.
      if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;
      out[col] = p00 == p10 && p00 == p01 && p00 == p11 ? p00 : Mix(p00, p10, p01, p11, fx, fy);
    }
  }

  if (!EnsureStage(renderer, out_w, out_h)) return Result::kNotHandled;
  const SDL_Rect area{0, 0, out_w, out_h};
  if (SDL_UpdateTexture(stage_, &area, turned_.data(), out_w * 4) != 0) return Result::kFailed;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureColorMod(stage_, r, g, b);
  SDL_SetTextureAlphaMod(stage_, a);
  SDL_SetTextureBlendMode(stage_, blend);
  const SDL_Rect place{x1, y1, out_w, out_h};
  return SDL_RenderCopy(renderer, stage_, &area, &place) == 0 ? Result::kDrawn : Result::kFailed;
}

}  // namespace kit::detail
