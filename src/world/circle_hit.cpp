/*
 * Stateless geometry: the segment test picks end-point or perpendicular distance by projection,
 * the circle test compares squared distances and derives a push.
 */
#include "world/circle_hit.h"

bool CircleSegmentHit(const Vector2D<double>& center, const Vector2D<double>& a,
                      const Vector2D<double>& b, double radius) {
  const Vector2D<double> ab = b - a;
  const double d1 = Dot(center - a, ab);
  const double d2 = Dot(center - b, ab);
  // Same signs mean outside: for a (0,0), b (10,0), center (12,1) the products are 120 and 20.
  if (d1 * d2 > 0) {
    // The foot of the perpendicular lies beyond an end: only the end points can be inside.
    return radius > (center - a).Length() || radius > (center - b).Length();
  }
  const double length = ab.Length();
  // Equal ends make both products 0 and land here, before the division by length.
  if (length == 0) return radius > (center - a).Length();  // a point, not a segment
  return radius > std::abs(Cross(center - a, ab)) / length;
}

bool CircleCircleHit(Vector2D<double>* push_out, const Vector2D<double>& center1, double radius1,
                     const Vector2D<double>& center2, double radius2) {
  const Vector2D<double> d = center1 - center2;
  const double reach = radius1 + radius2;
  const double distance_sq = d.x * d.x + d.y * d.y;
  Vector2D<double> out;
  const bool hit = distance_sq <= reach * reach;
  // Radii 2 and 2 with centres 3 apart push by 1; touching circles hit with a zero push.
  if (hit && (d.x != 0 || d.y != 0)) out = d.Unit() * (reach - d.Length());
  if (push_out != nullptr) *push_out = out;
  return hit;
}
