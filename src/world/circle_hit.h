// The two circle tests that all hit detection rests on.
#pragma once

#include "world/vector2d.h"

// True when the circle of `radius` around `center` reaches the segment a-b (strictly inside).
bool CircleSegmentHit(const Vector2D<double>& center, const Vector2D<double>& a,
                      const Vector2D<double>& b, double radius);

// True when the circles overlap or touch. `push_out` (may be null) receives the way circle 1
// has to move to leave circle 2: (0, 0) when they do not overlap or share their centre.
bool CircleCircleHit(Vector2D<double>* push_out, const Vector2D<double>& center1, double radius1,
                     const Vector2D<double>& center2, double radius2);
