/*
 * Takes a laser through fade-in, full width and fade-out by a frame count, and shortens it where
 * it meets the planet's rim. Update sets the width, moves the laser and then measures the length,
 * so the length fits the new position; Draw and CollisionRecordOf read the results.
 */
#include "world/laser.h"

#include <algorithm>
#include <cmath>

#include "world/world_draw.h"
#include "kit/draw.h"
#include "resources/sound_manager.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace {

constexpr double kMass = 1.0;
constexpr double kFriction = 0.0;
constexpr int kDamage = 1;
constexpr const char* kFireSound = "Laser0";
constexpr double kRadiansPerDegree = M_PI / 180.0;
// The rim is searched in steps of this many radians.
constexpr double kSearchStep = 0.02;
// The bright core drawn over the beam, as a share of its width.
constexpr double kCoreShare = 0.7;

}  // namespace

Laser::Laser() : Object(kMass, kFriction, 0) {}

int Laser::End() {
  // Jumps to the start of the fade-out; the maximum keeps a beam that is already fading from
  // starting over. With fade 10 and duration 60, frame 20 becomes 70 and frame 75 stays.
  frame_ = std::max(frame_, duration_ + fade_);
  return 0;
}

void Laser::SetGraphics(int beam, int beam_width, int beam_height, int spot, int spot_width,
                        int spot_height) {
  beam_ = beam;
  beam_width_ = beam_width;
  beam_height_ = beam_height;
  spot_ = spot;
  spot_width_ = spot_width;
  spot_height_ = spot_height;
}

void Laser::SetColor(int red, int green, int blue) {
  red_ = red;
  green_ = green;
  blue_ = blue;
}

void Laser::Update() {
  if (frame_ == 0) SoundManager::GetInstance().PlaySound(kFireSound);
  UpdateWidth();
  IntegrateMotion();
  UpdateLength();
  ++frame_;
}

// With width 20, fade 10 and duration 60, frame 5 gives 10, frames 10 to 69 give 18 to 22, frame
// 75 gives 10 and frame 80 asks for removal. A fade of 0 skips both dividing branches.
void Laser::UpdateWidth() {
  if (frame_ < fade_) {
    current_width_ = static_cast<int>(static_cast<double>(frame_) / fade_ * width_);
  } else if (frame_ < fade_ + duration_) {
    // At full width the beam flickers by two pixels either way.
    current_width_ = width_ + (frame_ % 3) * 2 - 2;
  } else if (frame_ < duration_ + 2 * fade_) {
    current_width_ =
        static_cast<int>((1.0 - static_cast<double>(frame_ - fade_ - duration_) / fade_) * width_);
  } else if (owner_ != nullptr) {
    owner_->RemoveLaser(this);
  }
}

void Laser::UpdateLength() {
  length_ = kDefaultLength;
  hit_x_ = -1;
  hit_y_ = -1;
  const auto& planet = GetBelongingPlanet();
  if (planet == nullptr) return;
  // The beam's line in polar form around the planet's centre is rho(phi) = d / sin(phi - psi);
  // walk the rim from under the laser towards where the beam points until the rim rises above
  // the line.
  const double phi0 = t * kRadiansPerDegree;
  const double alpha = rotation;
  double psi = (t + alpha - 270.0) * kRadiansPerDegree;
  // The signed distance of the beam's line from the centre. At rotation 90 it is 0, the line runs
  // through the centre and the first step hits.
  const double d = r * std::sin((alpha - 90.0) * kRadiansPerDegree);
  const auto hits = [&](double phi) {
    return planet->GetRadius(phi / kRadiansPerDegree) > d / std::sin(phi - psi);
  };
  double phi = phi0;
  bool found = false;
  if (alpha - 90.0 >= 0) {
    if (phi0 < psi) psi -= 2 * M_PI;
    for (; phi > psi; phi -= kSearchStep) {
      if (hits(phi)) {
        found = true;
        break;
      }
    }
  } else {
    // At rotation 0, psi starts 270 degrees behind phi0; a full turn puts it 90 degrees ahead,
    // without which the loop would not run.
    if (phi0 > psi) psi += 2 * M_PI;
    for (; phi < psi; phi += kSearchStep) {
      if (hits(phi)) {
        found = true;
        break;
      }
    }
  }
  // A beam that misses the rim keeps the default length and the -1 pair, which tells Draw to leave
  // out the end spot.
  if (!found) return;
  const double ground = planet->GetRadius(phi / kRadiansPerDegree);
  hit_x_ = static_cast<int>(planet->x + ground * std::cos(phi));
  hit_y_ = static_cast<int>(planet->y + ground * std::sin(phi));
  length_ = static_cast<int>(std::hypot(hit_x_ - x, hit_y_ - y));
}

void Laser::Draw() {
  if (!visible()) return;
  const double angle = GetDrawAngle() * kRadiansPerDegree;
  const auto draw_pass = [&](double beam_share) {
    if (beam_width_ > 0 && beam_height_ > 0) {
      // The picture's height runs along the beam, its width across it.
      DrawWorldStretchedGraph(beam_, beam_width_ * 0.5, beam_share * current_width_ / beam_width_,
                              static_cast<double>(length_) / beam_height_, angle - M_PI / 2, x, y);
    }
    if (spot_width_ > 0) {
      const double scale = static_cast<double>(current_width_) / spot_width_;
      DrawWorldGraphF(spot_, static_cast<float>(x), static_cast<float>(y), scale, angle, false);
      if (hit_x_ != -1 || hit_y_ != -1) {
        DrawWorldGraphF(spot_, static_cast<float>(hit_x_), static_cast<float>(hit_y_), scale, angle,
                        false);
      }
    }
  };
  kit::draw::SetBrightness(red_, green_, blue_);
  draw_pass(1.0);
  // The second pass adds a narrower beam over the first, in the same colour; the spots keep their
  // size. Brightness and blending are then set back so that they do not carry over into later
  // drawing.
  kit::draw::SetBlend(kit::draw::kBlendAdd, 255);
  draw_pass(kCoreShare);
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
}

LaserCollisionRecord Laser::CollisionRecordOf() const {
  LaserCollisionRecord record;
  record.damage = kDamage;
  record.start = Vector2D<double>(x, y);
  const double angle = GetDrawAngle() * kRadiansPerDegree;
  record.direction = Vector2D<double>(std::cos(angle), std::sin(angle));
  record.length = length_;
  // The full width is used here, so fading and flicker do not change the width reported for
  // collisions.
  record.width = width_;
  record.group = group();
  return record;
}
