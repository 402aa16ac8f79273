#include "kit/draw.h"

#include "kit/internal.h"

namespace kit {
namespace detail {

SDL_Texture* TargetTexture(Handle target) {
  if (target == kBackBuffer) return core().back_buffer;
  return nullptr;
}

}  // namespace detail

namespace draw {

using detail::core;

int SetTarget(Handle target) {
  auto& c = core();
  if (!c.started) return -1;
  SDL_Texture* texture = detail::TargetTexture(target);
  if (texture == nullptr) return -1;
  if (SDL_SetRenderTarget(c.renderer, texture) != 0) return -1;
  c.target = target;
  return 0;
}

Handle Target() { return core().target; }

int ClearTarget() {
  auto& c = core();
  if (!c.started) return -1;
  SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
  return SDL_RenderClear(c.renderer) == 0 ? 0 : -1;
}

int SetFilter(int mode) {
  core().filter = mode;
  return 0;
}

int Filter() { return core().filter; }

}  // namespace draw
}  // namespace kit
