// The planet: a circular rim of n vertices around a centre. Blows dent it for good; the game's
// planet, Velmora, also sends travelling waves along the rim and draws itself through the
// camera.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "world/object.h"

class Planet : public Object {
 public:
  Planet(int vertex_count, double mass, double friction, double radius);

  int Init() override;
  void Draw() override { DrawRim(); }
  void Update() override {}

  // The height of the ground at angle t (degrees, any value).
  virtual double GetRadius(double t) const;
  // A positive force pushes the rim in around angle t (degrees).
  virtual void AddForce(double t, double force);
  virtual void ResetDents();
  virtual void DrawRim();

  double radius() const { return radius_; }
  int vertex_count() const { return vertex_count_; }
  // The smallest rim height ever reached; the stage is in danger or lost when it sinks far.
  double lowest_radius() const { return lowest_radius_; }
  const std::vector<double>& dents() const { return dents_; }

 protected:
  // Brings an angle in degrees into [0, 360).
  static double Wrap360(double t);
  // Interpolates the rim height from per-vertex offsets; R when the offsets are not sized yet.
  double RadiusFrom(const std::vector<double>& offsets, double t) const;
  bool Sized() const { return static_cast<int>(dents_.size()) == vertex_count_; }

  double radius_;
  int vertex_count_;
  double lowest_radius_;
  std::vector<double> dents_;
};

class Velmora : public Planet {
 public:
  static constexpr double kWaveSpeed = 10.0;  // pixels per frame along the rim

  struct Wave {
    double origin;     // radians
    double age;        // frames
    double length;     // pixels along the rim
    double amplitude;  // signed
  };

  Velmora(int vertex_count, double mass, double friction, double radius);
  // The game's planet (120 rim points, mass 2000, friction 1, radius 180), not yet initialised.
  static std::shared_ptr<Velmora> MakeStandard();

  int Init() override;
  void Update() override;
  double GetRadius(double t) const override;
  void AddForce(double t, double force) override;
  void DrawRim() override;

  int color() const { return color_; }
  const std::list<Wave>& waves() const { return waves_; }
  const std::vector<double>& wave_offsets() const { return wave_offsets_; }

 private:
  void AddWaveForward(const Wave& wave);
  void AddWaveBackward(const Wave& wave);
  double VertexRadius(int i) const;

  int color_ = -1;
  std::vector<double> wave_offsets_;
  std::list<Wave> waves_;
  double wave_speed_ = kWaveSpeed;
};
