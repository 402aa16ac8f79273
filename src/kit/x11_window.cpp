/*
 * Asks the X server itself for a window's place and size, through Xlib functions looked up at run
 * time.
 */
#include "kit/x11_window.h"

#include <SDL_syswm.h>

namespace kit::detail {
namespace {

using GetAttributesFn = Status (*)(Display*, ::Window, XWindowAttributes*);
using SyncFn = int (*)(Display*, Bool);

}  // namespace

bool X11WindowPlace(SDL_Window* window, SDL_Rect* place) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the struct the caller has, so it must be set
  // before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  // SDL has libX11 loaded already when it drives an X11 window; the layer does not link it.
  static void* x11 = SDL_LoadObject("libX11.so.6");
  // The library and both functions are looked up once; a failed lookup is remembered and not tried
  // again.
  if (x11 == nullptr) return false;
  static auto get_attributes =
      reinterpret_cast<GetAttributesFn>(SDL_LoadFunction(x11, "XGetWindowAttributes"));
  static auto sync = reinterpret_cast<SyncFn>(SDL_LoadFunction(x11, "XSync"));
  if (get_attributes == nullptr || sync == nullptr) return false;
  // XSync waits until the server has handled the requests sent so far, so the attributes read next
  // take them into account.
  sync(info.info.x11.display, False);
  XWindowAttributes attributes;
  if (get_attributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
  *place = SDL_Rect{attributes.x, attributes.y, attributes.width, attributes.height};
  return true;
}

}  // namespace kit::detail
