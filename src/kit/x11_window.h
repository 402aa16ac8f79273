// What SDL does not tell of an X11 window. Kept apart: the X11 headers define names that
// clash with the layer's own.
#pragma once

#include <SDL.h>

namespace kit::detail {

// Where the X server has the window: the X window's own place and size, which stay as they
// were when no window manager carries out a full-screen request, while SDL already takes the
// window for the desktop's size. False where the window is not an X11 one.
bool X11WindowPlace(SDL_Window* window, SDL_Rect* place);

}  // namespace kit::detail
