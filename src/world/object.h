// The base of everything in the world: a position both on the screen and around the planet it
// belongs to, velocities, rotation, a target, and an optional automatic mover.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/vector2d.h"

class Planet;

// Where the collision pass found an object standing on the rim.
struct GroundContact {
  double t = 0;
  double r = 0;
  int damage = 0;
};

// One hit between this object and another, as the collision pass reports it.
struct HitReport {
  Vector2D<double> push_out;  // the way this object would have to move to leave the other
  int other_kind = 0;
  int dealt_damage = 0;
  int received_damage = 0;
  int other_id = -1;  // -1 for lasers
  int matchless_time = 0;
};

class Object {
 public:
  // Drives (t, r) along a path, one frame per Update.
  class AutoMove {
   public:
    virtual ~AutoMove() = default;
    // Writes this frame's (t, r); false when this was the last frame.
    virtual bool Update(Vector2D<double>& out) = 0;
  };
  class LinearMove;
  class HermiteMove;
  class BezierMove;

  Object(double mass, double friction, int group);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual int Init() { return 0; }
  // Asks the object to finish.
  virtual int End() { return 0; }
  virtual void Draw() {}
  virtual void Update() = 0;
  // False: not handled.
  virtual bool ReceiveMessage(const std::string& name, double value);
  virtual void ProcessCollisionResult() {}

  // Changes the planet while keeping the world position.
  void SetBelongingPlanet(const std::shared_ptr<Planet>& planet);
  const std::shared_ptr<Planet>& GetBelongingPlanet() const { return planet_; }
  void UpdatePlanetCoordinates();
  const std::shared_ptr<Object>& GetTarget() const { return target_; }
  void SetTarget(const std::shared_ptr<Object>& target) { target_ = target; }

  void AddGravity(double factor);
  double GetTargetT() const;
  double GetTargetR() const;
  double GetTargetDistance() const;
  double GetTargetTFromMe() const;
  double GetTargetDirectionByDeg() const;

  bool IsAutoMoving() const { return mover_ != nullptr; }
  void StartLinearMove(const Vector2D<double>& destination, int frames);
  void StartHermiteMove(const Vector2D<double>& end, const Vector2D<double>& start_tangent,
                        const Vector2D<double>& end_tangent, int frames);
  // Always lasts 60 frames; `frames` is accepted for the scripts' sake and not used.
  void StartBezierMove(const Vector2D<double>& end,
                       const std::vector<Vector2D<double>>& control_points, int frames);
  // One frame of the running mover; applies the (t, r) it writes but leaves x and y alone.
  void UpdateAutoMove();

  // Steps 1 to 4 of the movement of every moving object: radius, angle, rotation, and the
  // world position that follows from them.
  void IntegrateMotion();

  // Degrees; on a planet the object's up points away from the centre.
  double GetDrawAngle() const;
  // Recomputes x and y from (t, r) and the planet.
  void PlaceFromPlanetCoordinates();

  double mass() const { return mass_; }
  double friction() const { return friction_; }
  int group() const { return group_; }
  // A shooter hands its side to its bullets; a collected item leaves every collision.
  void set_group(int group) { group_ = group; }
  bool visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  std::vector<GroundContact>& ground_contacts() { return ground_contacts_; }
  std::vector<HitReport>& hit_reports() { return hit_reports_; }

  double x = 0;
  double y = 0;
  double rotation = 0;  // degrees
  double rota_vel = 0;  // degrees per frame
  double t = 0;         // planet angle, degrees
  double vh = 0;        // along the rim, pixels per frame
  double r = 0;         // distance from the planet's centre
  double vr = 0;        // outwards, pixels per frame

 protected:
  bool visible_ = true;

 private:
  double TargetTDifference() const;

  double mass_;
  double friction_;
  int group_;
  std::shared_ptr<Object> target_;
  std::shared_ptr<Planet> planet_;
  std::vector<GroundContact> ground_contacts_;
  std::vector<HitReport> hit_reports_;
  std::unique_ptr<AutoMove> mover_;
};
