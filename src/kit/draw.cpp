/*
 * Turns the current draw settings (target, filter, blend mode, brightness) into SDL state and runs
 * drawing through it. The setters only record values in the shared core, except SetTarget, which
 * switches SDL at once; DrawBlended applies them for each drawing and then calls the draw function
 * it was given. With the software renderer, turned pictures and quads go to a blitter that may
 * queue them. Code that needs the plain renderer must take it from Core::Renderer, so that the
 * queue is drawn first.
 */
#include "kit/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/draw_workers.h"
#include "kit/internal.h"
#include "kit/testing.h"

namespace kit {
namespace detail {
namespace {

// Pixels a turned picture may reach beyond its turned corners: the renderer cuts its place to
// whole pixels and rounds the turned picture's extent outwards.
constexpr double kTurnedReachMargin = 4.0;

int Clamp255(int value) { return std::clamp(value, 0, 255); }

// A tint of 255 leaves the channel as it is and 0 makes it black; 200 under a tint of 128 gives
// 25600 / 255, cut to 100.
Uint8 Modulate(int channel, int tint) { return static_cast<Uint8>(channel * tint / 255); }

// Destination minus source, per channel, stopping at 0; the destination keeps its alpha.
SDL_BlendMode SubtractMode() {
  // The source is scaled by its alpha first, so the blend parameter sets how much is taken away.
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// The whole pixels that `bounds` may touch, with one more on each side for the renderer's
// rounding, cut to the target. From x 10.4 and width 5.2 it gives 9 up to 17, a width of 8. Bounds
// wholly outside give a width or height of 0.
SDL_Rect PixelArea(const SDL_FRect& bounds, int width, int height) {
  const int x1 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1);
  const int y1 = std::max(0, static_cast<int>(std::floor(bounds.y)) - 1);
  const int x2 = std::min(width, static_cast<int>(std::ceil(bounds.x + bounds.w)) + 1);
  const int y2 = std::min(height, static_cast<int>(std::ceil(bounds.y + bounds.h)) + 1);
  return SDL_Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

std::vector<Uint32> ReadArea(SDL_Texture* target, const SDL_Rect& area) {
  auto& c = core();
  std::vector<Uint32> pixels(static_cast<size_t>(area.w) * area.h);
  // The texture stays selected as render target afterwards, so the order of calls to this function
  // decides where later drawing goes. A failed read returns no pixels.
  SDL_SetRenderTarget(c.Renderer(), target);
  if (SDL_RenderReadPixels(c.Renderer(), &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           area.w * 4) != 0) {
    pixels.clear();
  }
  return pixels;
}

// Renderers without custom blend modes (the software one) subtract here: the drawing is made
// additively on a cleared scratch target, which leaves exactly the colour to take away, and the
// affected rectangle of the real target is then updated on the CPU.
int SubtractOnCpu(SDL_Texture* texture, const SDL_FRect& bounds, const std::function<int()>& draw) {
  auto& c = core();
  SDL_Texture* target = TargetTexture(c.target);
  int width = 0;
  int height = 0;
  if (target == nullptr || !TargetSize(c.target, &width, &height)) return -1;
  const SDL_Rect area = PixelArea(bounds, width, height);
  if (area.w == 0 || area.h == 0) return 0;

  int scratch_w = 0;
  int scratch_h = 0;
  if (c.scratch != nullptr) SDL_QueryTexture(c.scratch, nullptr, nullptr, &scratch_w, &scratch_h);
  // The scratch target only grows, each side on its own: after 800 x 600, a target of 256 x 1024
  // makes it 800 x 1024. Switching between the two then needs no new texture.
  if (c.scratch == nullptr || scratch_w < width || scratch_h < height) {
    if (c.scratch != nullptr) SDL_DestroyTexture(c.scratch);
    c.scratch = SDL_CreateTexture(c.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  std::max(width, scratch_w), std::max(height, scratch_h));
    if (c.scratch == nullptr) return -1;
  }
  SDL_SetRenderTarget(c.Renderer(), c.scratch);
  // Without blending, the fill really writes zeros; blended at alpha 0 it would leave the last
  // drawing's pixels in place.
  SDL_SetRenderDrawBlendMode(c.Renderer(), SDL_BLENDMODE_NONE);
  Uint8 r, g, b, a;
  // DrawBlended has already put the shape's colour here and draw() still needs it, so it is kept
  // across the clearing.
  SDL_GetRenderDrawColor(c.Renderer(), &r, &g, &b, &a);
  SDL_SetRenderDrawColor(c.Renderer(), 0, 0, 0, 0);
  SDL_RenderFillRect(c.Renderer(), &area);
  SDL_SetRenderDrawColor(c.Renderer(), r, g, b, a);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
  } else {
    SDL_SetRenderDrawBlendMode(c.Renderer(), SDL_BLENDMODE_ADD);
  }
  const int result = draw();
  const std::vector<Uint32> taken = ReadArea(c.scratch, area);
  // Read second on purpose: this selects the real target again after the scratch one.
  std::vector<Uint32> pixels = ReadArea(target, area);
  if (taken.empty() || pixels.empty()) return -1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    Uint32 out = pixels[i] & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      // Worked out as signed int so that a negative result can stop at 0: 200 less 50 leaves 150,
      // but 30 less 50 leaves 0 instead of wrapping round.
      const int left = static_cast<int>((pixels[i] >> shift) & 0xFF) -
                       static_cast<int>((taken[i] >> shift) & 0xFF);
      out |= static_cast<Uint32>(std::max(0, left)) << shift;
    }
    pixels[i] = out;
  }
  return SDL_UpdateTexture(target, &area, pixels.data(), area.w * 4) == 0 ? result : -1;
}

}  // namespace

SDL_Texture* TargetTexture(Handle target) {
  auto& c = core();
  // The back buffer is no entry of `pictures`, so it is answered before the index check.
  if (target == kBackBuffer) return c.back_buffer;
  if (target < 0 || static_cast<size_t>(target) >= c.pictures.size()) return nullptr;
  const Picture& picture = c.pictures[target];
  // Only a live picture made as a screen can be drawn to; for others the null makes SetTarget
  // fail.
  return picture.alive && picture.screen ? picture.texture : nullptr;
}

bool TargetSize(Handle target, int* width, int* height) {
  SDL_Texture* texture = TargetTexture(target);
  return texture != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, width, height) == 0;
}

void ResetView() {
  auto& c = core();
  int width = 0;
  int height = 0;
  if (!TargetSize(c.target, &width, &height)) {
    c.view = View{};
    return;
  }
  c.view.valid = true;
  // The view is centred on the target: 800 x 600 puts its centre at 400, 300, at scale 1 and
  // unturned.
  c.view.half_w = width * 0.5;
  c.view.half_h = height * 0.5;
  c.view.cx = c.view.half_w;
  c.view.cy = c.view.half_h;
  c.view.scale = 1;
  c.view.cos = 1;
  c.view.sin = 0;
}

int DrawBlended(SDL_Texture* texture, bool use_alpha, Color color, const SDL_FRect& bounds,
                SDL_Color* modulation, const std::function<int()>& draw) {
  auto& c = core();
  if (!c.started) return -1;
  const int mode = c.blend_mode;
  Uint8 alpha = static_cast<Uint8>(Clamp255(c.blend_param));
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  switch (mode) {
    case draw::kBlendNone:
      // The blend parameter is ignored here. A picture's own transparency still counts when
      // `use_alpha` is set, while shapes overwrite what is under them.
      blend = use_alpha && texture != nullptr ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
      alpha = 255;
      break;
    case draw::kBlendAdd:
    case draw::kBlendFlash:
      blend = SDL_BLENDMODE_ADD;
      break;
    case draw::kBlendSubtract:
      blend = SubtractMode();
      break;
    // Other modes, unknown ones included, blend by alpha with the parameter as opacity.
    default:
      break;
  }
  SDL_Color mod{255, 255, 255, alpha};
  if (texture != nullptr) {
    mod.r = Modulate(255, c.tint_r);
    mod.g = Modulate(255, c.tint_g);
    mod.b = Modulate(255, c.tint_b);
  } else {
    mod.r = Modulate((color >> 16) & 0xFF, c.tint_r);
    mod.g = Modulate((color >> 8) & 0xFF, c.tint_g);
    mod.b = Modulate(color & 0xFF, c.tint_b);
  }
  // Filled in before draw() runs, so the draw function can already read it.
  if (modulation != nullptr) *modulation = mod;
  bool ready = false;
  if (texture != nullptr) {
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    const SDL_ScaleMode scale =
        c.filter == draw::kNearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    // Starts as the wanted mode, so a failed query counts as no change and causes no flush.
    SDL_ScaleMode was = scale;
    SDL_GetTextureScaleMode(texture, &was);
    // The renderer's queued copies read the scale mode only when they run, so they must run
    // first; the turned pictures queued here took theirs when they were queued (and the
    // renderer's queue holds only what was drawn before them).
    if (was != scale) SDL_RenderFlush(c.sdl_renderer);
    SDL_SetTextureScaleMode(texture, scale);
    ready = SDL_SetTextureBlendMode(texture, blend) == 0;
  } else {
    SDL_SetRenderDrawColor(c.Renderer(), mod.r, mod.g, mod.b, mod.a);
    ready = SDL_SetRenderDrawBlendMode(c.Renderer(), blend) == 0;
  }
  if (ready) return draw();
  // Subtraction is the one mode with a fallback when the renderer refuses it; any other refused
  // mode draws nothing and returns -1.
  if (mode == draw::kBlendSubtract) return SubtractOnCpu(texture, bounds, draw);
  return -1;
}

// Called for its side effect: asking for the renderer draws the queued turned pictures.
void FlushTurned() { core().Renderer(); }

int TurnedCopy(SDL_Texture* texture, const PixelRows& pixels, const SDL_Rect& part,
               const SDL_Rect& content, const SDL_FRect& dst, double degrees,
               const SDL_FPoint& center, SDL_RendererFlip flip) {
  auto& c = core();
  int width = 0;
  int height = 0;
  if (c.software_renderer && c.turn_here && TargetSize(c.target, &width, &height)) {
    // The renderer would turn the whole picture before cutting it to the target.
    const double half_w = std::max<double>(center.x, dst.w - center.x);
    const double half_h = std::max<double>(center.y, dst.h - center.y);
    // The radius of a circle round the turning point that holds the picture at any angle. A 64 x
    // 48 picture turned about its middle has halves 32 and 24, so 40, and 44 with the margin.
    const double reach = std::hypot(half_w, half_h) + kTurnedReachMargin;
    const double x = dst.x + center.x;
    const double y = dst.y + center.y;
    // Wholly off the target: there is nothing to draw, which counts as success.
    if (x + reach < 0 || y + reach < 0 || x - reach > width || y - reach > height) return 0;
    // Whole turns such as 360 or -720 count as unturned and go to SDL; a flipped picture goes to
    // the blitter even at 0 degrees.
    const bool unturned = flip == SDL_FLIP_NONE && std::fmod(degrees, 360.0) == 0.0;
    if (!unturned) {
      if (c.turned_blitter == nullptr) c.turned_blitter = std::make_unique<TurnedBlitter>();
      // Takes the raw `sdl_renderer`, since Renderer() would flush the queue at every picture.
      switch (c.turned_blitter->Copy(c.sdl_renderer, texture, pixels, part, content, dst, degrees,
                                     center, flip, width, height)) {
        case TurnedBlitter::Result::kDrawn:
          ++c.turned_in_layer;
          return 0;
        case TurnedBlitter::Result::kFailed:
          return -1;
        case TurnedBlitter::Result::kNotHandled:
          break;
      }
    }
  }
  // Renderer() draws the queued pictures first, so this one lands on top of them.
  return SDL_RenderCopyExF(c.Renderer(), texture, &part, &dst, degrees, &center, flip);
}

int TexturedQuad(SDL_Texture* texture, const PixelRows& pixels, const SDL_Vertex vertices[4]) {
  auto& c = core();
  int width = 0;
  int height = 0;
  if (c.software_renderer && c.turn_here && TargetSize(c.target, &width, &height)) {
    if (c.turned_blitter == nullptr) c.turned_blitter = std::make_unique<TurnedBlitter>();
    switch (c.turned_blitter->Quad(c.sdl_renderer, texture, pixels, vertices, width, height)) {
      case TurnedBlitter::Result::kDrawn:
        ++c.quads_in_layer;
        return 0;
      case TurnedBlitter::Result::kFailed:
        return -1;
      case TurnedBlitter::Result::kNotHandled:
        break;
    }
  }
  // Two triangles that share the diagonal from corner 0 to 2, so the vertices must run round the
  // quad in order.
  static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
  return SDL_RenderGeometry(c.Renderer(), texture, vertices, 4, kCorners, 6);
}

}  // namespace detail

namespace draw {

int SetDrawThreads(int count) {
  if (count < 0) return -1;
  detail::SetDrawThreads(count);
  return 0;
}

int DrawThreads() { return detail::DrawThreads(); }

using detail::core;

int SetTarget(Handle target) {
  auto& c = core();
  if (!c.started) return -1;
  SDL_Texture* texture = detail::TargetTexture(target);
  if (texture == nullptr) return -1;
  // Whatever is drawn from now on goes to the texture, so a filter's CPU copy would go stale.
  if (target != kBackBuffer) detail::DropCpuCopy(target);
  // Renderer() runs before the switch, so queued pictures still land on the old target. The
  // recorded target and view change only once SDL has accepted the new one.
  if (SDL_SetRenderTarget(c.Renderer(), texture) != 0) return -1;
  c.target = target;
  detail::ResetView();
  return 0;
}

Handle Target() { return core().target; }

int ClearTarget() {
  auto& c = core();
  if (!c.started) return -1;
  // Clears to transparent black. The draw colour stays changed, which does no harm to DrawBlended,
  // as it sets its own for each shape.
  SDL_SetRenderDrawColor(c.Renderer(), 0, 0, 0, 0);
  return SDL_RenderClear(c.Renderer()) == 0 ? 0 : -1;
}

int SetFilter(int mode) {
  // Stored unchecked; DrawBlended treats any value but kNearest as linear.
  core().filter = mode;
  return 0;
}

int Filter() { return core().filter; }

int SetBlend(int mode, int param) {
  auto& c = core();
  c.blend_mode = mode;
  c.blend_param = detail::Clamp255(param);
  return 0;
}

void GetBlend(int* mode, int* param) {
  if (mode != nullptr) *mode = core().blend_mode;
  if (param != nullptr) *param = core().blend_param;
}

int SetBrightness(int r, int g, int b) {
  auto& c = core();
  c.tint_r = detail::Clamp255(r);
  c.tint_g = detail::Clamp255(g);
  c.tint_b = detail::Clamp255(b);
  return 0;
}

void GetBrightness(int* r, int* g, int* b) {
  const auto& c = core();
  if (r != nullptr) *r = c.tint_r;
  if (g != nullptr) *g = c.tint_g;
  if (b != nullptr) *b = c.tint_b;
}

Color Rgb(int r, int g, int b) {
  // Packed as 0xRRGGBB, so 255, 140, 0 gives 0xFF8C00. Without the clamp, a green of 256 would
  // spill into red.
  return (detail::Clamp255(r) << 16) | (detail::Clamp255(g) << 8) | detail::Clamp255(b);
}

}  // namespace draw
namespace test {

int FlushDrawing() {
  auto& c = detail::core();
  if (!c.started) return -1;
  // Two queues empty in turn: Renderer() hands the turned pictures over, then SDL runs its own
  // commands.
  return SDL_RenderFlush(c.Renderer()) == 0 ? 0 : -1;
}

// When off, turned pictures and quads go straight to SDL and the two counters below stand still.
void TurnPicturesInLayer(bool on) { detail::core().turn_here = on; }

long long PicturesTurnedInLayer() { return detail::core().turned_in_layer; }

long long QuadsDrawnInLayer() { return detail::core().quads_in_layer; }

}  // namespace test
}  // namespace kit
