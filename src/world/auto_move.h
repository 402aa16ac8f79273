// The three automatic movers of Object: straight, Hermite curve and Bezier curve in (t, r).
#pragma once

#include <vector>

#include "world/key_frame.h"
#include "world/object.h"

class Object::LinearMove : public Object::AutoMove {
 public:
  LinearMove(const Vector2D<double>& start, const Vector2D<double>& destination, int frames);
  bool Update(Vector2D<double>& out) override;

 private:
  otd::Track<Vector2D<double>, double, double> track_;
  otd::LinearInterpolite<Vector2D<double>, double, double> strategy_;
  otd::Cursor<Vector2D<double>, double, double> cursor_;
};

class Object::HermiteMove : public Object::AutoMove {
 public:
  // Tangents are in (t, r) units per whole move.
  HermiteMove(const Vector2D<double>& p0, const Vector2D<double>& p1, const Vector2D<double>& m0,
              const Vector2D<double>& m1, int frames);
  bool Update(Vector2D<double>& out) override;

 private:
  Vector2D<double> p0_, p1_, m0_, m1_;
  int frames_;
  int step_ = 0;
};

class Object::BezierMove : public Object::AutoMove {
 public:
  static constexpr int kFrames = 60;

  BezierMove() = default;
  void AddPoint(const Vector2D<double>& point);
  bool Update(Vector2D<double>& out) override;

 private:
  std::vector<Vector2D<double>> points_;
  std::vector<double> binomials_;  // the row of Pascal's triangle for the point count
  int step_ = 0;
};
