/*
 * Works out the (t, r) positions of Object's automatic moves. An Update steps first, then writes
 * the position, and returns false at the end of the move, so the final position comes together
 * with that false and must still be used.
 */
#include "world/auto_move.h"

#include <algorithm>
#include <cmath>

Object::LinearMove::LinearMove(const Vector2D<double>& start, const Vector2D<double>& destination,
                               int frames)
    : track_(), strategy_(), cursor_(track_, strategy_) {
  track_.Append(0.0, start);
  track_.Append(static_cast<double>(frames), destination);
  // The cursor was first made on an empty track, so it is made anew once both keys are in.
  cursor_ = otd::Cursor<Vector2D<double>, double, double>(track_, strategy_);
}

bool Object::LinearMove::Update(Vector2D<double>& out) {
  cursor_.Advance();
  out = cursor_.value();
  return !cursor_.AtEnd();
}

Object::HermiteMove::HermiteMove(const Vector2D<double>& p0, const Vector2D<double>& p1,
                                 const Vector2D<double>& m0, const Vector2D<double>& m1, int frames)
    // A move needs at least one frame; fewer would divide by zero.
    : p0_(p0), p1_(p1), m0_(m0), m1_(m1), frames_(std::max(frames, 1)) {}

bool Object::HermiteMove::Update(Vector2D<double>& out) {
  step_ = std::clamp(step_ + 1, 0, frames_);
  const double f = static_cast<double>(step_) / frames_;
  const double f2 = f * f;
  const double f3 = f2 * f;
  // The Hermite form sorted by powers of f: at f = 0 only p0 is left, at f = 1 the tangents cancel
  // and p1 remains.
  out = (p0_ * 2.0 - p1_ * 2.0 + m0_ + m1_) * f3 + (p0_ * -3.0 + p1_ * 3.0 - m0_ * 2.0 - m1_) * f2 +
        m0_ * f + p0_;
  return step_ != frames_;
}

void Object::BezierMove::AddPoint(const Vector2D<double>& point) {
  points_.push_back(point);
  // The next row of Pascal's triangle, built in place from the right.
  binomials_.push_back(1.0);
  // Each entry must add its left neighbour's old value: 1 2 1 with a 1 appended becomes 1 3 3 1.
  for (int i = static_cast<int>(binomials_.size()) - 2; i > 0; --i) {
    binomials_[i] += binomials_[i - 1];
  }
}

bool Object::BezierMove::Update(Vector2D<double>& out) {
  step_ = std::clamp(step_ + 1, 0, kFrames);
  const double f = static_cast<double>(step_) / kFrames;
  const int degree = static_cast<int>(points_.size()) - 1;
  Vector2D<double> point;
  for (int i = 0; i <= degree; ++i) {
    // Since pow(0, 0) is 1, the curve ends exactly on the last point.
    point += points_[i] * (binomials_[i] * std::pow(f, i) * std::pow(1.0 - f, degree - i));
  }
  out = point;
  return step_ != kFrames;
}
