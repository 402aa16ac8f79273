#include "kit/screen.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "kit/internal.h"
#include "kit/testing.h"

namespace kit {
namespace detail {

// The pointer leads into a vector, so it must not be kept across an Add, which may move the
// entries. kBackBuffer is negative and gives null too, as it has no entry here.
Picture* FindPicture(Handle handle) {
  auto& pictures = core().pictures;
  if (handle < 0 || static_cast<size_t>(handle) >= pictures.size()) return nullptr;
  Picture& picture = pictures[handle];
  return picture.alive ? &picture : nullptr;
}

bool SyncTexture(Picture& picture) {
  if (!picture.texture_stale) return true;
  auto& c = core();
  if (!c.started || picture.texture == nullptr) return false;
  // Queued drawing must not land on top of the pixels written now.
  SDL_RenderFlush(c.Renderer());
  if (SDL_UpdateTexture(picture.texture, nullptr, picture.cpu.data(), picture.rect.w * 4) != 0) {
    return false;
  }
  picture.texture_stale = false;
  return true;
}

void DropCpuCopy(Handle handle) {
  Picture* picture = FindPicture(handle);
  if (picture == nullptr) return;
  FlushTurned();
  SyncTexture(*picture);
  // The memory stays for the next filter that writes this screen.
  picture->cpu.clear();
}

namespace {

Picture* Find(Handle handle) { return FindPicture(handle); }

// The smallest rectangle of `part` holding every pixel that is not wholly transparent,
// relative to `part`.
SDL_Rect ContentOf(const SDL_Surface* pixels, const SDL_Rect& part) {
  // The edges start inside out so that the first visible pixel sets all four. Visible pixels at
  // (2, 1) and (5, 3) give a 4x3 rectangle at (2, 1), and with none `right` stays -1.
  int left = part.w, top = part.h, right = -1, bottom = -1;
  for (int y = 0; y < part.h; ++y) {
    // The pitch counts bytes, so the row is found on a byte pointer before part.x is added in
    // whole pixels.
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                        (part.y + y) * pixels->pitch) +
                        part.x;
    for (int x = 0; x < part.w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

void Release(Picture& picture) {
  FlushTurned();
  if (picture.texture != nullptr && picture.source == kInvalidHandle) {
    SDL_DestroyTexture(picture.texture);
  }
  if (picture.pixels != nullptr) SDL_FreeSurface(picture.pixels);
  picture = Picture{};
}

// Handles are never reused, so a stale handle kept by some object can never reach a picture
// made later.
Handle Add(const Picture& picture) {
  // The copy in the table takes over the surface and texture pointers, so the caller must not free
  // them afterwards.
  auto& pictures = core().pictures;
  pictures.push_back(picture);
  pictures.back().alive = true;
  return static_cast<Handle>(pictures.size() - 1);
}

}  // namespace

bool ResolvePicture(Handle handle, SDL_Texture** texture, SDL_Rect* part, PixelRows* pixels,
                    SDL_Rect* content) {
  Picture* picture = Find(handle);
  if (picture == nullptr) return false;
  *part = picture->rect;
  Picture* root = picture;
  if (picture->source != kInvalidHandle) root = Find(picture->source);
  if (root == nullptr || !SyncTexture(*root)) return false;
  if (root->texture == nullptr) {
    auto& c = core();
    if (!c.started || root->pixels == nullptr) return false;
    root->texture = SDL_CreateTextureFromSurface(c.Renderer(), root->pixels);
    if (root->texture == nullptr) {
      Diagnose("kit: a picture could not be made a texture: %s", SDL_GetError());
      return false;
    }
  }
  *texture = root->texture;
  if (pixels != nullptr) *pixels = PixelRows{};
  // A screen with alpha that a filter wrote (a hit flash's copy) shows its CPU copy, which
  // stays true to it until it next becomes a draw target.
  if (root->screen) {
    if (pixels != nullptr && root->alpha && !root->cpu.empty()) {
      *pixels = PixelRows{root->cpu.data(), root->rect.w};
      if (content != nullptr) *content = SDL_Rect{0, 0, part->w, part->h};
    }
    return true;
  }
  if (pixels != nullptr && root->pixels != nullptr &&
      root->pixels->format->format == SDL_PIXELFORMAT_ARGB8888) {
    *pixels = PixelRows{static_cast<const Uint32*>(root->pixels->pixels), root->pixels->pitch / 4};
  }
  if (content != nullptr && root->pixels != nullptr) {
    if (!picture->content_known) {
      picture->content = ContentOf(root->pixels, picture->rect);
      picture->content_known = true;
    }
    *content = picture->content;
  }
  return true;
}

void ReleaseTextures() {
  auto& c = core();
  c.turned_blitter.reset();  // what it still holds will never be shown
  for (Picture& picture : c.pictures) {
    if (picture.alive) Release(picture);
  }
  if (c.scratch != nullptr) SDL_DestroyTexture(c.scratch);
  c.scratch = nullptr;
}

}  // namespace detail

namespace screen {

using detail::core;
using detail::Picture;

Handle FromPixels(const Pixels& pixels) {
  // The pixel count must match exactly, or the copy below would read past the end. The cast makes
  // the product a size_t, so it cannot overflow an int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.argb.size() != static_cast<size_t>(pixels.width) * pixels.height) {
    return kInvalidHandle;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return kInvalidHandle;
  auto* row = static_cast<Uint8*>(surface->pixels);
  // Copied row by row because a surface may pad its rows beyond width * 4 bytes.
  for (int y = 0; y < pixels.height; ++y, row += surface->pitch) {
    std::memcpy(row, &pixels.argb[static_cast<size_t>(y) * pixels.width], pixels.width * 4);
  }
  // SDL_CreateTextureFromSurface passes the surface's blend mode on to the texture it makes.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  Picture picture;
  picture.pixels = surface;
  picture.rect = SDL_Rect{0, 0, pixels.width, pixels.height};
  return detail::Add(picture);
}

namespace {

// Takes over a decoded image: converted to the table's pixel layout and added.
Handle AddDecoded(SDL_Surface* decoded, const char* what) {
  // Both loaders pass on the decoder's result unchecked, so a failed load arrives here as null.
  if (decoded == nullptr) {
    detail::Diagnose("kit: a picture could not be decoded (%s): %s", what, IMG_GetError());
    return kInvalidHandle;
  }
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before the result is tested, so the decoded image does not leak when the conversion
  // fails.
  SDL_FreeSurface(decoded);
  if (surface == nullptr) return kInvalidHandle;
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  Picture picture;
  picture.pixels = surface;
  picture.rect = SDL_Rect{0, 0, surface->w, surface->h};
  return detail::Add(picture);
}

}  // namespace

Handle FromMemory(const void* bytes, int size) {
  if (bytes == nullptr || size <= 0) return kInvalidHandle;
  // The 1 given to IMG_Load_RW makes it close this stream, also when decoding fails, so nothing is
  // freed here.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, size);
  if (stream == nullptr) return kInvalidHandle;
  // IMG_Load_RW decodes everything at once, so the caller may free the bytes afterwards.
  return AddDecoded(IMG_Load_RW(stream, 1), "memory");
}

Handle FromFile(const char* path) {
  if (path == nullptr || *path == '\0') return kInvalidHandle;
  return AddDecoded(IMG_Load(path), path);
}

Handle Sub(Handle source, int x, int y, int width, int height) {
  const Picture* parent = detail::Find(source);
  // Measured wide: a far edge past the int range lies outside any picture.
  if (parent == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      static_cast<long long>(x) + width > parent->rect.w ||
      static_cast<long long>(y) + height > parent->rect.h) {
    return kInvalidHandle;
  }
  Picture picture;
  picture.alpha = parent->alpha;
  picture.source = parent->source != kInvalidHandle ? parent->source : source;
  picture.rect = SDL_Rect{parent->rect.x + x, parent->rect.y + y, width, height};
  return detail::Add(picture);
}

Handle NewScreen(int width, int height, bool alpha) {
  auto& c = core();
  if (!c.started || width <= 0 || height <= 0) return kInvalidHandle;
  // Nothing queued can land on or be drawn from a screen not yet made, so the turned
  // pictures queued for the current target stay queued (a hit flash makes its screen in the
  // middle of the world's drawing).
  SDL_Renderer* renderer = c.sdl_renderer;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                        SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture == nullptr) {
    detail::Diagnose("kit: no screen of %dx%d: %s", width, height, SDL_GetError());
    return kInvalidHandle;
  }
  SDL_SetRenderTarget(renderer, texture);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, detail::TargetTexture(c.target));
  Picture picture;
  picture.screen = true;
  picture.alpha = alpha;
  picture.texture = texture;
  picture.rect = SDL_Rect{0, 0, width, height};
  return detail::Add(picture);
}

int Size(Handle handle, int* width, int* height) {
  const Picture* picture = detail::Find(handle);
  if (picture == nullptr) return -1;
  if (width != nullptr) *width = picture->rect.w;
  if (height != nullptr) *height = picture->rect.h;
  return 0;
}

int Free(Handle handle) {
  Picture* picture = detail::Find(handle);
  if (picture == nullptr) return -1;
  auto& c = core();
  if (handle == c.target) {
    // Drawing goes back to the surface rather than into a freed screen.
    c.target = kBackBuffer;
    if (c.started) SDL_SetRenderTarget(c.Renderer(), c.back_buffer);
    detail::ResetView();
  }
  detail::Release(*picture);
  return 0;
}

void FreeAll() {
  auto& c = core();
  // Goes through Free and not Release, so that drawing moves back to the surface if the current
  // target is among the freed. Free only empties slots, so the indexes hold during the loop.
  for (size_t i = 0; i < c.pictures.size(); ++i) {
    if (c.pictures[i].alive) Free(static_cast<Handle>(i));
  }
}

int ReadPixels(Handle target, Pixels* out) {
  auto& c = core();
  SDL_Texture* texture = detail::TargetTexture(target);
  int width = 0;
  int height = 0;
  if (!c.started || texture == nullptr || out == nullptr ||
      !detail::TargetSize(target, &width, &height)) {
    return -1;
  }
  if (target != kBackBuffer && !detail::SyncTexture(*detail::FindPicture(target))) return -1;
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.argb.resize(static_cast<size_t>(width) * height);
  SDL_SetRenderTarget(c.Renderer(), texture);
  const int result = SDL_RenderReadPixels(c.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          pixels.argb.data(), width * 4);
  SDL_SetRenderTarget(c.Renderer(), detail::TargetTexture(c.target));
  if (result != 0) return -1;
  if (target == kBackBuffer) {
    for (uint32_t& px : pixels.argb) px |= 0xFF000000u;  // the surface has no alpha of its own
  }
  *out = std::move(pixels);
  return 0;
}

}  // namespace screen

namespace detail {

namespace {

// The pixels `handle` shows, written to `out` (a row of the picture's width after another).
bool ReadShownRows(Handle handle, int* width, int* height,
                   const std::function<Uint32*(size_t)>& room) {
  auto& c = core();
  const Picture* picture = detail::Find(handle);
  if (picture == nullptr) return false;
  const Picture* root = picture->source != kInvalidHandle ? detail::Find(picture->source) : picture;
  if (root == nullptr) return false;
  const SDL_Rect& part = picture->rect;
  *width = part.w;
  *height = part.h;
  const size_t count = static_cast<size_t>(part.w) * part.h;
  // Looked at before the room is made: the room may be the memory of the copy itself.
  const bool from_copy = !root->cpu.empty();
  Uint32* out = room(count);
  if (root->pixels != nullptr) {
    const auto* base = static_cast<const Uint8*>(root->pixels->pixels);
    for (int y = 0; y < part.h; ++y) {
      std::memcpy(&out[static_cast<size_t>(y) * part.w],
                  base + static_cast<size_t>(part.y + y) * root->pixels->pitch + part.x * 4,
                  static_cast<size_t>(part.w) * 4);
    }
    return true;
  }
  if (!c.started || root->texture == nullptr) return false;
  int result = 0;
  if (from_copy) {
    for (int y = 0; y < part.h; ++y) {
      std::memcpy(&out[static_cast<size_t>(y) * part.w],
                  &root->cpu[static_cast<size_t>(part.y + y) * root->rect.w + part.x],
                  static_cast<size_t>(part.w) * 4);
    }
  } else {
    // An opaque screen is read in its own layout, which the renderer copies as it is instead of
    // converting every pixel; its alpha is made opaque below, as the conversion would.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    Uint32 own = 0;
    if (!root->alpha && SDL_QueryTexture(root->texture, &own, nullptr, nullptr, nullptr) == 0 &&
        own == SDL_PIXELFORMAT_RGB888) {
      format = own;
    }
    SDL_SetRenderTarget(c.Renderer(), root->texture);
    result = SDL_RenderReadPixels(c.Renderer(), &part, format, out, part.w * 4);
    SDL_SetRenderTarget(c.Renderer(), detail::TargetTexture(c.target));
  }
  if (!root->alpha) {
    for (size_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
  }
  return result == 0;
}

}  // namespace

bool ReadShown(Handle handle, screen::Pixels* out) {
  return ReadShownRows(handle, &out->width, &out->height, [&](size_t count) {
    out->argb.resize(count);
    return out->argb.data();
  });
}

bool ReadShown(Handle handle, PixelBuffer* out) {
  int width = 0;
  int height = 0;
  return ReadShownRows(handle, &width, &height, [&](size_t count) {
    out->resize(count);  // not zeroed: every pixel is written
    return out->data();
  });
}

}  // namespace detail

namespace screen {

int CopyInverted(Handle source, Handle screen) {
  detail::Record("copy_inverted", {double(source), double(screen)}, 0);
  auto& c = core();
  Picture* target = detail::Find(screen);
  if (!c.started || target == nullptr || !target->screen || target->texture == nullptr) return -1;
  // A picture's own pixels are read where they are; anything else is copied out first.
  const Picture* shown_picture = detail::Find(source);
  const Picture* shown_root = shown_picture == nullptr || shown_picture->source == kInvalidHandle
                                  ? shown_picture
                                  : detail::Find(shown_picture->source);
  detail::PixelBuffer& copied = c.filter_rows[0];
  const Uint32* shown = nullptr;
  int shown_pitch = 0;
  int shown_w = 0;
  int shown_h = 0;
  if (shown_root != nullptr && shown_root->pixels != nullptr) {
    const SDL_Surface* pixels = shown_root->pixels;
    shown_pitch = pixels->pitch / 4;
    shown = static_cast<const Uint32*>(pixels->pixels) +
            static_cast<size_t>(shown_picture->rect.y) * shown_pitch + shown_picture->rect.x;
  } else {
    if (shown_picture == nullptr || !detail::ReadShown(source, &copied)) return -1;
    shown = copied.data();
    shown_pitch = shown_picture->rect.w;
  }
  if (shown_picture != nullptr) {
    shown_w = shown_picture->rect.w;
    shown_h = shown_picture->rect.h;
  }
  // The turned pictures queued so far wait unless they land on this screen or are drawn from
  // its pixels, which change now: characters copy and draw their hit flashes one after another
  // in the middle of the world's drawing.
  if (c.turned_blitter != nullptr &&
      c.turned_blitter->Uses(target->texture, target->cpu.data(), target->cpu.size())) {
    detail::FlushTurned();
  }
  detail::SyncTexture(*target);
  // The screen's pixels are all written below, so its copy's memory is reused.
  detail::PixelBuffer inverted;
  inverted.swap(target->cpu);
  const int width = target->rect.w;
  const int height = target->rect.h;
  inverted.resize(static_cast<size_t>(width) * height);
  const int covered_w = std::min(width, shown_w);
  for (int y = 0; y < height; ++y) {
    Uint32* row = inverted.data() + static_cast<size_t>(y) * width;
    int x = 0;
    if (y < shown_h) {
      const Uint32* from = shown + static_cast<size_t>(y) * shown_pitch;
      for (; x < covered_w; ++x) row[x] = (from[x] & 0xFF000000u) | (~from[x] & 0x00FFFFFFu);
    }
    std::fill(row + x, row + width, 0u);
  }
  if (SDL_UpdateTexture(target->texture, nullptr, inverted.data(), width * 4) != 0) {
    inverted.clear();
    target->cpu.swap(inverted);
    return -1;
  }
  // The copy stays true to the screen until it next becomes a draw target, and lets the screen
  // be turned from its pixels (as a hit flash is).
  if (screen != c.target) {
    target->cpu.swap(inverted);
  } else {
    inverted.clear();
    target->cpu.swap(inverted);  // the memory stays for the next copy
  }
  return 0;
}

int SavePng(Handle target, const char* path) {
  Pixels pixels;
  if (path == nullptr || ReadPixels(target, &pixels) != 0) return -1;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.argb.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return -1;
  // Written through a file of our own, so that an error that shows only when the last bytes
  // go out (a full disk) fails the picture too.
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    detail::Diagnose("kit: %s could not be written: %s", path, std::strerror(errno));
    SDL_FreeSurface(surface);
    return -1;
  }
  SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
  int result = out != nullptr ? IMG_SavePNG_RW(surface, out, 1) : -1;
  const char* why = result != 0 ? SDL_GetError() : nullptr;
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    result = -1;
    why = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && result == 0) {
    result = -1;
    why = std::strerror(errno);
  }
  if (result != 0) {
    detail::Diagnose("kit: %s could not be written: %s", path, why);
    // No half picture is left behind (a device such as /dev/full is no file to remove).
    struct stat status {};
    if (::stat(path, &status) == 0 && S_ISREG(status.st_mode)) std::remove(path);
  }
  SDL_FreeSurface(surface);
  return result == 0 ? 0 : -1;
}

}  // namespace screen
}  // namespace kit

namespace kit::test {

int LivePictures() {
  int count = 0;
  // Counts live entries of every kind, so screens and derived pictures are included.
  for (const detail::Picture& picture : detail::core().pictures) count += picture.alive ? 1 : 0;
  return count;
}

void ForgetDeadPictures() {
  // Only dead entries at the end are dropped, as those before a live one hold its index in place:
  // live, dead, live, dead shrinks to three. Add then gives out the dropped numbers again, so no
  // old handle to them may still be in use.
  auto& pictures = detail::core().pictures;
  while (!pictures.empty() && !pictures.back().alive) pictures.pop_back();
}

}  // namespace kit::test
