// Draw targets and draw state.
#pragma once

#include "kit/kit.h"

namespace kit::draw {

// Filter modes for stretched and rotated drawing.
constexpr int kNearest = 0;
constexpr int kBilinear = 1;

// Chooses the target of later drawing; 0 or -1.
int SetTarget(Handle target);
Handle Target();
// Clears the whole current target to black; 0 or -1.
int ClearTarget();

// Any value is kept and handed back by Filter; values other than kNearest filter bilinearly.
int SetFilter(int mode);
int Filter();

}  // namespace kit::draw
