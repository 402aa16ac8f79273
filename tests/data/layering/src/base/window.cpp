// Base code that talks to SDL itself instead of through the kit.
#include <SDL.h>

#include "kit/window.h"
