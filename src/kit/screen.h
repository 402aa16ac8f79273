// Whole-surface operations: writing a target out as a picture file.
#pragma once

#include "kit/kit.h"

namespace kit::screen {

// Writes the pixels of a draw target (kBackBuffer for the drawing surface) to a PNG file.
// 0 or -1.
int SavePng(Handle target, const char* path);

}  // namespace kit::screen
