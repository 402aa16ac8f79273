// Drawing in world coordinates through an orthographic view: one world unit is one target
// pixel at scale 1, y grows downwards, and the view can be turned. The view belongs to the
// current target and is reset to the target's own pixels whenever the target changes.
//
// With the view centred on c, turned by rho and showing `view_height` world units over the
// target's height Ht (scale s = Ht / view_height), a world point p lands on
//   x = Wt/2 + s * ( dx*cos(rho) + dy*sin(rho))
//   y = Ht/2 + s * (-dx*sin(rho) + dy*cos(rho))      with d = p - c,
// so the world appears turned by -rho and the world direction (sin rho, -cos rho) is up.
#pragma once

#include "kit/kit.h"

namespace kit::world {

// `up` is the world direction shown upwards; it need not have length 1. A view height that is
// not positive and finite, or a zero up vector, leaves the view empty: world drawing then draws
// nothing until the next SetView. 0, or -1 for an empty view.
int SetView(double cx, double cy, double view_height, double up_x, double up_y);
// Target pixels per world unit; 0 for an empty view.
double Scale();
// Where a world point lands on the target; false (and nothing written) for an empty view.
bool ToScreen(double x, double y, double* sx, double* sy);

// A picture centred on (x, y), `world_width` units wide with its aspect kept, turned by
// `angle` radians clockwise in the world (so it turns by angle - rho on the target), mirrored
// left to right first on request. Drawn with the picture's alpha.
int Sprite(Handle picture, double x, double y, double world_width, double angle, bool mirror);
// A picture spread over four world corners: top left, top right, bottom right, bottom left
// (x, y pairs). Drawn with the picture's alpha.
int Quad(Handle picture, const double corners[8]);
// A line one target pixel wide.
int Line(double x1, double y1, double x2, double y2, Color color);

}  // namespace kit::world
