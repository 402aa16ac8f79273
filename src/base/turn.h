// Angles in degrees brought back into one turn. The world wraps angles for every character in
// every frame, and nearly always the angle is inside the turn already or one turn past it.
#pragma once

#include <cmath>

// Exactly std::fmod(degrees, 360.0), sign and all, with the common cases kept off the library
// call. One turn past: a difference of two numbers within a factor of two of each other is
// exact, so subtracting the turn gives the same bits as the remainder.
inline double TurnRemainder(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
  return std::fmod(degrees, 360.0);
}
