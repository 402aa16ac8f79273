/*
 * Moves, draws and ends bullets, and launches them from a shooter. Update lets the kind steer,
 * then moves and ages the bullet, which vanishes once its age reaches its life; landing and hits
 * end it too. Boomerang resets its age and replaces both of those handlers to stay in flight.
 * FireBullet takes a new bullet from the character manager and fills in the shooter's data.
 */
#include "world/bullet.h"

#include <cmath>

#include "kit/draw.h"
#include "resources/sound_manager.h"
#include "world/character_manager.h"
#include "world/effect_requests.h"
#include "world/planet.h"

namespace {

constexpr int kBulletMaxHp = 1;
constexpr double kBulletFriction = 0.0;
constexpr int kWhite = 0xFFFFFF;
// A landing bullet pushes the rim in by this much per unit of its mass.
constexpr double kLandingForcePerMass = 15.0;
constexpr const char* kVanishEffect = "BulletDisappear";
constexpr const char* kHitSound = "BulletHit";
constexpr double kDegreesPerRadian = 180.0 / M_PI;
// A homing bullet turns this many degrees per update.
constexpr double kGuidedTurn = 1.0;
// A boomerang's pull towards its target per update, and its spin.
constexpr double kBoomerangPull = 0.2;
constexpr double kBoomerangSpin = 50.0;

}  // namespace

Bullet::Bullet(int blend_mode, int blend_param, int color, const std::string& action_set)
    : CharacterBase(kBulletMaxHp, 0, action_set, kBulletFriction),
      blend_mode_(blend_mode),
      blend_param_(blend_param) {
  set_kind(kBullet);
  // 16744448 splits into red 255, green 128 and blue 0. A negative colour also leaves all three at
  // 255.
  if (color >= 0 && color <= kWhite) {
    red_ = color / 65536;
    green_ = color / 256 % 256;
    blue_ = color % 256;
  }
}

void Bullet::Vanish() {
  RequestRemove();
  RequestNormalEffect(GetBelongingPlanet(), kVanishEffect, t, r);
}

int Bullet::End() {
  Vanish();
  return 0;
}

void Bullet::Update() {
  Steer();
  Move();
  ++age_;
  if (age_ >= life_) Vanish();
}

void Bullet::Draw() {
  if (blend_mode_ != kit::draw::kBlendNone) kit::draw::SetBlend(blend_mode_, blend_param_);
  if (red_ < 255 || green_ < 255 || blue_ < 255) kit::draw::SetBrightness(red_, green_, blue_);
  CharacterBase::Draw();
  // Brightness and blending are drawing state that outlasts this call, so both are put back, or
  // whatever is drawn next would be tinted too.
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
}

void Bullet::ProcessGroundContacts() {
  for (const GroundContact& contact : ground_contacts()) {
    // Without a planet there is no rim to push, and the bullet just vanishes. With one, a mass of
    // 2 pushes with a force of 30.
    if (GetBelongingPlanet() != nullptr) {
      GetBelongingPlanet()->AddForce(contact.t, mass() * kLandingForcePerMass);
    }
    Vanish();
  }
  ground_contacts().clear();
}

void Bullet::ProcessHitReports() {
  // One effect and one sound, however many hits were reported.
  if (!hit_reports().empty()) {
    Vanish();
    SoundManager::GetInstance().PlaySound(kHitSound);
  }
  hit_reports().clear();
}

void GuidedBullet::Steer() {
  if (GetTarget() == nullptr) return;
  const double aim = GetTargetDirectionByDeg();
  // Measured like the launch angle: 0 towards increasing t, 90 away from the planet.
  const double heading = std::atan2(vr, vh) * kDegreesPerRadian;
  const double speed = std::sqrt(vh * vh + vr * vr);
  // Brought into the range -180 to 180 so that the bullet turns the short way: aim 170 and heading
  // -170 give 340, which becomes -20, and the next heading is -171.
  double turn = aim - heading;
  while (turn < -180.0) turn += 360.0;
  if (turn > 360.0) turn = std::fmod(turn, 360.0);
  if (turn > 180.0) turn -= 360.0;
  // Within a degree of the aim the bullet settles a degree past it, then swings around it.
  const double step = turn > 0 ? kGuidedTurn : -kGuidedTurn;
  const double next = step + (std::abs(turn) < kGuidedTurn ? aim : heading);
  // The drawn rotation runs against the heading, as with the 360 - angle in FireBullet.
  rotation = -next;
  vh = std::cos(next / kDegreesPerRadian) * speed;
  vr = std::sin(next / kDegreesPerRadian) * speed;
}

void Boomerang::Steer() {
  if (GetTarget() != nullptr) {
    // The angle difference stays in degrees against a radius difference in pixels: near the
    // target the pull is mostly radial.
    const double dt = GetTargetTFromMe();
    const double phi = std::atan2(GetTarget()->r - r, dt);
    vh += kBoomerangPull * std::cos(phi);
    vr += kBoomerangPull * std::sin(phi);
  }
  // Update adds 1 after this, so the age stays at 1 and a life above 1 is never used up.
  set_age(0);
  rotation += reverse() ? -kBoomerangSpin : kBoomerangSpin;
}

void Boomerang::ProcessGroundContacts() {
  for (const GroundContact& contact : ground_contacts()) {
    // Set back to the contact's radius; only the falling speed is removed, so the sideways motion
    // goes on.
    r = contact.r;
    if (vr < 0) vr = 0;
  }
  ground_contacts().clear();
}

void Boomerang::ProcessHitReports() { hit_reports().clear(); }

std::shared_ptr<Bullet> FireBullet(const Object& shooter, const std::string& init_id, double angle,
                                   double speed, double damage_factor, double rota_vel, int life) {
  // The cast gives null both when nothing was made and when the character is no bullet, so one
  // test covers both.
  auto bullet = std::dynamic_pointer_cast<Bullet>(
      CharacterBase::ManagerOf(shooter).CreateAndRegister(CharacterBase::kBullet, init_id));
  if (bullet == nullptr) return nullptr;
  bullet->set_damage_factor(damage_factor);
  const double theta = angle / kDegreesPerRadian;
  bullet->vr = std::sin(theta) * speed + shooter.vr;
  bullet->vh = std::cos(theta) * speed + shooter.vh;
  bullet->rotation = 360.0 - angle;
  bullet->rota_vel = rota_vel;
  bullet->SetBelongingPlanet(shooter.GetBelongingPlanet());
  bullet->t = shooter.t;
  bullet->r = shooter.r;
  // Comes after planet, t and r are set, as the place is worked out from them.
  bullet->PlaceFromPlanetCoordinates();
  bullet->set_group(shooter.group());
  // Only -1 stands for the default; a life of 0 ends the bullet in its first update.
  bullet->set_life(life == -1 ? Bullet::kDefaultLife : life);
  bullet->SetTarget(shooter.GetTarget());
  return bullet;
}
