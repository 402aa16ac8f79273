/*
 * Keeps an object's place in two forms, world (x, y) and angle and radius (t, r), and converts
 * between them. Without a planet t is x and r is -y, so a growing r still means up. Gravity
 * changes vr, IntegrateMotion turns the velocities into a new (t, r) and then derives x and y from
 * it. The automatic movers write only (t, r), so the world position follows when
 * PlaceFromPlanetCoordinates next runs.
 */
#include "world/object.h"

#include <cmath>

#include "base/turn.h"
#include "world/auto_move.h"
#include "world/planet.h"

namespace {

constexpr double kGravityConstant = 0.0002;
// Mass pulling objects that have no planet.
constexpr double kMassWithoutPlanet = 1000.0;
// The pull does not weaken with height: the distance enters to the power 0.
constexpr double kGravityDistancePower = 0.0;
constexpr double kDegreesPerRadian = 180.0 / M_PI;

}  // namespace

Object::Object(double mass, double friction, int group)
    : mass_(mass), friction_(friction), group_(group) {}

Object::~Object() = default;

bool Object::ReceiveMessage(const std::string& /*name*/, double /*value*/) { return false; }

void Object::PlaceFromPlanetCoordinates() {
  if (planet_ != nullptr) {
    const double radians = t / kDegreesPerRadian;
    x = planet_->x + r * std::cos(radians);
    y = planet_->y + r * std::sin(radians);
  } else {
    x = t;
    y = -r;
  }
}

void Object::SetBelongingPlanet(const std::shared_ptr<Planet>& planet) {
  // On a planet (t, r) leads, so x and y are refreshed from the old planet before it is let go.
  // With its centre at (100, 100), t = 90 and r = 50 give (100, 150); leaving for no planet then
  // yields t = 100 and r = -150.
  if (planet_ != nullptr) PlaceFromPlanetCoordinates();
  planet_ = planet;
  UpdatePlanetCoordinates();
}

void Object::UpdatePlanetCoordinates() {
  if (planet_ == nullptr) {
    t = x;
    r = -y;
    return;
  }
  const double dx = x - planet_->x;
  const double dy = y - planet_->y;
  // atan2 answers from -180 to 180 degrees; the added turn and fmod move that to 0 to 360, so -90
  // becomes 270.
  t = std::fmod(std::atan2(dy, dx) + 2 * M_PI, 2 * M_PI) * kDegreesPerRadian;
  if (t >= 360.0) t = 0.0;  // rounding can land exactly on a full turn
  r = std::sqrt(dx * dx + dy * dy);
}

void Object::AddGravity(double factor) {
  const double planet_mass = planet_ != nullptr ? planet_->mass() : kMassWithoutPlanet;
  const double distance = planet_ != nullptr ? r : 1.0;
  // Force G*M*m/d^p on a body of mass m: the mass divides out again.
  const double force =
      kGravityConstant * planet_mass * mass_ / std::pow(distance, kGravityDistancePower) * factor;
  // With a planet of mass 2000 and factor 1, each call takes 0.4 off vr.
  vr -= force / mass_;
}

double Object::GetTargetT() const { return target_ != nullptr ? target_->t : -1; }

double Object::GetTargetR() const { return target_ != nullptr ? target_->r : -1; }

double Object::GetTargetDistance() const {
  if (target_ == nullptr) return -1;
  return std::hypot(target_->x - x, target_->y - y);
}

double Object::TargetTDifference() const {
  double d = GetTargetT() - t;
  // Takes the shorter way round: from t = 350 to a target at 10, -340 becomes 20. Exactly half a
  // turn stays at +180.
  if (planet_ != nullptr) {
    if (d < 0) d += 360;
    if (d > 180) d -= 360;
  }
  return d;
}

double Object::GetTargetTFromMe() const { return TargetTDifference(); }

double Object::GetTargetDirectionByDeg() const {
  const double dr = GetTargetR() - r;
  const double target_r = target_ != nullptr ? target_->r : 0.0;
  // Arc length at the mean of both radii: two objects at r = 200 and 90 degrees apart are about
  // 314 pixels apart along the rim. This puts the sideways distance in the same unit as dr for
  // atan2.
  const double arc = (r + target_r) * (TargetTDifference() / kDegreesPerRadian) * 0.5;
  return std::atan2(dr, arc) * kDegreesPerRadian;
}

void Object::StartLinearMove(const Vector2D<double>& destination, int frames) {
  // The path starts at the present (t, r), its destination is in the same coordinates, and a mover
  // still running is replaced.
  mover_ = std::make_unique<LinearMove>(Vector2D<double>(t, r), destination, frames);
}

void Object::StartHermiteMove(const Vector2D<double>& end, const Vector2D<double>& start_tangent,
                              const Vector2D<double>& end_tangent, int frames) {
  mover_ = std::make_unique<HermiteMove>(Vector2D<double>(t, r), end, start_tangent, end_tangent,
                                         frames);
}

void Object::StartBezierMove(const Vector2D<double>& end,
                             const std::vector<Vector2D<double>>& control_points, int /*frames*/) {
  auto move = std::make_unique<BezierMove>();
  move->AddPoint(Vector2D<double>(t, r));
  for (const auto& point : control_points) move->AddPoint(point);
  move->AddPoint(end);
  mover_ = std::move(move);
}

void Object::UpdateAutoMove() {
  if (mover_ == nullptr) return;
  Vector2D<double> out(t, r);
  // The mover has already written its last position into out, so dropping it here still lets the
  // final step be applied below.
  if (!mover_->Update(out)) mover_.reset();
  if (planet_ != nullptr) {
    t = std::fmod(out.x, 360.0);
    while (t < 0) t += 360.0;
  } else {
    t = out.x;
  }
  r = out.y;
}

void Object::IntegrateMotion() {
  r += vr;
  // r has already moved, so the angle is taken at the new height: vh = 5 at r = 180 turns about
  // 1.59 degrees. At r = 0 the step is skipped, as it would divide by zero.
  if (planet_ != nullptr) {
    // vh runs along the rim, so the angle it makes shrinks with height.
    if (r != 0) t += vh / (r * M_PI / 180.0);
    t = TurnRemainder(t + 360.0);
  } else {
    t += vh;
  }
  rotation = TurnRemainder(rota_vel + rotation + 360.0);
  PlaceFromPlanetCoordinates();
}

double Object::GetDrawAngle() const {
  return TurnRemainder(rotation + (planet_ != nullptr ? t + 90.0 : 0.0));
}
