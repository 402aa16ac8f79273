#include "kit/screen.h"

#include <SDL_image.h>

#include "kit/internal.h"

namespace kit::screen {

using detail::core;

int SavePng(Handle target, const char* path) {
  auto& c = core();
  SDL_Texture* texture = detail::TargetTexture(target);
  if (!c.started || texture == nullptr || path == nullptr) return -1;
  int width = 0;
  int height = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return -1;
  SDL_Surface* pixels =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (pixels == nullptr) return -1;
  SDL_SetRenderTarget(c.renderer, texture);
  int result = SDL_RenderReadPixels(c.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch);
  SDL_SetRenderTarget(c.renderer, detail::TargetTexture(c.target));
  if (result == 0 && target == kBackBuffer) {
    // The drawing surface has no alpha of its own: the picture is opaque.
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    auto* row = static_cast<Uint8*>(pixels->pixels);
    for (int y = 0; y < height; ++y, row += pixels->pitch) {
      auto* px = reinterpret_cast<Uint32*>(row);
      for (int x = 0; x < width; ++x) px[x] |= 0xFF000000u;
    }
  }
  if (result == 0) result = IMG_SavePNG(pixels, path);
  if (result != 0) detail::Diagnose("kit: %s could not be written: %s", path, SDL_GetError());
  SDL_FreeSurface(pixels);
  return result == 0 ? 0 : -1;
}

}  // namespace kit::screen
