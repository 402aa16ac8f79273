/*
 * Computes the camera's centre, zoom and rotation once per Update. SetWanted derives the ideal
 * view from the target, its planet and the mode; Update blends that with what is left of a running
 * transition, limits it, adds the shake and writes the result to the Camera2D. Requests such as
 * ChangeMode and SetTarget only store state, so they show at the next Update. The target is held
 * weakly, and once it is gone the last wanted view stays.
 */
#include "game/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "game/camera2d.h"
#include "kit/system.h"
#include "resources/accessibility.h"
#include "world/object.h"
#include "world/planet.h"

namespace {

// How far the view's centre sits from the planet's centre when following the target.
constexpr double kNormalOffset = 300.0;
constexpr double kWideZoom = 0.5;
constexpr double kZoomZoom = 2.0;
// In the zoomed framing the view's centre sits this fraction of the screen above the target.
constexpr int kZoomOffsetDivisor = 8;
constexpr int kShakeSteps = 10000;

double Radians(double degrees) { return degrees / 180.0 * M_PI; }

// Adds a share of the difference to the base: factor 1 gives the full difference, 0 the base
// alone. With base zoom 1, difference 1 and factor 0.25 the zoom is 1.25.
CameraController::View Blend(const CameraController::View& base,
                             const CameraController::View& difference, double factor) {
  return CameraController::View{base.x + difference.x * factor, base.y + difference.y * factor,
                                base.offset + difference.offset * factor,
                                base.angle + difference.angle * factor,
                                base.zoom + difference.zoom * factor};
}

}  // namespace

CameraController& CameraController::GetInstance() {
  static CameraController instance(Camera2D::GetInstance());
  return instance;
}

CameraController::CameraController(Camera2D& camera) : camera_(camera) {
  Log("CameraControllerのインスタンスが作成されました。\n");
}

CameraController::~CameraController() { Log("CameraControllerのインスタンスが破棄されました。\n"); }

int CameraController::Reset() {
  target_.reset();
  vibration_ = 0;
  rotating_ = true;
  ease_ = false;
  ease_count_ = 0;
  mode_ = kNormal;
  wanted_ = View{};
  shown_ = View{};
  remaining_ = View{};
  area_x_ = area_y_ = area_w_ = area_h_ = -1;
  return 0;
}

// The square makes the start quick and the end gentle. At count 15 the sine is about 0.707, so the
// factor is about 0.086 and over nine tenths of the way is already done.
double CameraController::EaseFactor(int count) {
  const double rest = 1.0 - std::sin(static_cast<double>(count) / kEaseFrames * M_PI / 2);
  return rest * rest;
}

int CameraController::ChangeMode(const std::string& name, bool smooth) {
  int mode = -1;
  // The overview has no name here; it is reached only through NextDebugMode.
  if (name == "Normal") mode = kNormal;
  if (name == "Wide") mode = kWide;
  if (name == "Zoom") mode = kZoom;
  if (name == "Free") mode = kFree;
  if (mode < 0) return -1;
  mode_ = mode;
  ease_ = smooth;
  return 0;
}

void CameraController::SetTarget(const std::shared_ptr<Object>& target, bool smooth) {
  target_ = target;
  ease_ = smooth;
}

void CameraController::SetViewArea(int x, int y, int width, int height) {
  area_x_ = x;
  area_y_ = y;
  area_w_ = width;
  area_h_ = height;
}

void CameraController::NextDebugMode() {
  if (mode_ == kFree) return;
  // kFree is 4 and doubles as the number of modes in the cycle, so 3 (the overview) wraps to 0. A
  // new mode for the cycle must be numbered below kFree.
  mode_ = (mode_ + 1) % kFree;
  ease_ = true;
}

void CameraController::SetWanted() {
  const std::shared_ptr<Object> target = target_.lock();
  if (target == nullptr || mode_ == kFree) return;
  const std::shared_ptr<Planet>& planet = target->GetBelongingPlanet();
  if (planet == nullptr) {
    // With no planet there is no centre to turn about, so Update leaves the offset out and the
    // target itself becomes the centre. Wide keeps the previous wanted view.
    rotating_ = false;
    if (mode_ == kWide) return;
    wanted_.x = target->x;
    wanted_.y = target->y;
    wanted_.zoom = mode_ == kZoom ? kZoomZoom : 1.0;
    return;
  }
  rotating_ = true;
  wanted_.x = planet->x;
  wanted_.y = planet->y;
  switch (mode_) {
    case kNormal:
      wanted_.offset = kNormalOffset;
      // t is in degrees. At t = -90 the angle is 0 and the picture stands upright; Update takes
      // the quarter turn off again, so the offset points from the planet towards the target.
      wanted_.angle = Radians(target->t + 90);
      wanted_.zoom = 1.0;
      break;
    case kWide:
      wanted_.offset = 0;
      wanted_.angle = 0;
      wanted_.zoom = kWideZoom;
      break;
    case kZoom:
      wanted_.offset = camera_.height / kZoomOffsetDivisor + target->r;
      wanted_.angle = Radians(target->t + 90);
      wanted_.zoom = kZoomZoom;
      break;
    default:  // the overview
      wanted_.offset = 0;
      wanted_.angle = 0;
      wanted_.zoom = 1.0;
      break;
  }
}

void CameraController::LimitToViewArea() {
  if (area_w_ < 0 || area_h_ < 0) return;
  // Without a zoom nothing is visible, so there is nothing to keep inside.
  if (!(camera_.zoom > 0)) return;
  const double visible_w = std::trunc(camera_.width / camera_.zoom);
  const double visible_h = std::trunc(camera_.height / camera_.zoom);
  // When the area is narrower than the view, its near edge wins.
  const auto limit = [](double value, double low, double high) {
    return std::max(low, std::min(value, high));
  };
  // The centre must stay half a view away from each edge. For an area from 0 with width 1600 and a
  // visible width of 800, x is kept between 400 and 1199.
  shown_.x = limit(shown_.x, area_x_ + visible_w * 0.5, area_x_ + area_w_ - 1 - visible_w * 0.5);
  shown_.y = limit(shown_.y, area_y_ + visible_h * 0.5, area_y_ + area_h_ - 1 - visible_h * 0.5);
}

void CameraController::Update() {
  double shake_x = 0;
  double shake_y = 0;
  if (vibration_ > 0) {
    const double amount = kit::sys::CosmeticRand(kShakeSteps) / double(kShakeSteps) * vibration_;
    const double direction = kit::sys::CosmeticRand(kShakeSteps) / double(kShakeSteps) * 2 * M_PI;
    shake_x = amount * std::cos(direction);
    shake_y = amount * std::sin(direction);
  }
  // The transition's present state must be worked out before SetWanted overwrites wanted_. It
  // comes from wanted_ and remaining_, not from shown_, which also carries the limit and the
  // shake.
  View held;
  if (ease_) {
    const double factor = ease_count_ >= kEaseFrames ? 0.0 : EaseFactor(ease_count_);
    held = Blend(wanted_, remaining_, factor);
  }
  SetWanted();
  if (ease_) {
    // What separates the held view from the new goal. At count 0 the factor is 1, so the blend
    // gives the held view again and the picture does not jump, even when one transition interrupts
    // another.
    remaining_ = View{held.x - wanted_.x, held.y - wanted_.y, held.offset - wanted_.offset,
                      held.angle - wanted_.angle, held.zoom - wanted_.zoom};
    // Turn the short way round.
    double turn = std::fmod(remaining_.angle + 2 * M_PI, 2 * M_PI);
    // Going from 350 to 10 degrees leaves 340, which becomes -20: the view starts at -10, the same
    // direction as 350, and turns 20 degrees instead of 340.
    if (turn > M_PI) turn -= 2 * M_PI;
    remaining_.angle = turn;
    ease_count_ = 0;
    ease_ = false;
  }
  if (ease_count_ >= kEaseFrames) {
    shown_ = wanted_;
  } else {
    // Only the difference fades; wanted_ is fresh each frame, so the transition still ends on a
    // target that keeps moving.
    shown_ = Blend(wanted_, remaining_, EaseFactor(ease_count_));
    ++ease_count_;
  }
  LimitToViewArea();
  // The shake is drawn smaller for players who ask for a calmer picture; the random numbers
  // are drawn all the same, so nothing else moves.
  const double shake = Accessibility::Current().shake_percent / 100.0;
  shown_.x += shake_x * shake;
  shown_.y += shake_y * shake;

  camera_.zoom = shown_.zoom;
  camera_.x = shown_.x;
  camera_.y = shown_.y;
  if (rotating_) {
    camera_.x += shown_.offset * std::cos(shown_.angle - M_PI / 2);
    camera_.y += shown_.offset * std::sin(shown_.angle - M_PI / 2);
  }
  camera_.rotation = shown_.angle;
}
