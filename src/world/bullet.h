// Bullets: characters that fly with their shooter's planet coordinates, dent the rim where
// they land and vanish with a small effect. Three motions: straight, homing and boomerang.
#pragma once

#include <memory>
#include <string>

#include "world/character_base.h"

class Bullet : public CharacterBase {
 public:
  static constexpr int kDefaultLife = 600;

  // `color` is red * 65536 + green * 256 + blue; values beyond white leave the bullet untinted.
  Bullet(int blend_mode, int blend_param, int color, const std::string& action_set);

  // Vanishes at once: this is how a shooter takes back its shots (a boomerang never grows old,
  // so without it a dead thrower's boomerangs would chase the player for ever).
  int End() override;
  void Update() override;
  void Draw() override;
  void ProcessGroundContacts() override;
  void ProcessHitReports() override;
  // The motion of the kind, once per update before the bullet moves.
  virtual void Steer() = 0;

  int age() const { return age_; }
  int life() const { return life_; }
  void set_life(int life) { life_ = life; }
  int blend_mode() const { return blend_mode_; }
  int blend_param() const { return blend_param_; }
  int red() const { return red_; }
  int green() const { return green_; }
  int blue() const { return blue_; }

 protected:
  void set_age(int age) { age_ = age; }
  // Asks for removal and leaves the small vanishing effect where the bullet is.
  void Vanish();

 private:
  int age_ = 0;
  int life_ = kDefaultLife;
  int blend_mode_;
  int blend_param_;
  int red_ = 255;
  int green_ = 255;
  int blue_ = 255;
};

class StraightBullet : public Bullet {
 public:
  using Bullet::Bullet;
  void Steer() override {}
};

// Turns towards its target by one degree per update, keeping its speed.
class GuidedBullet : public Bullet {
 public:
  using Bullet::Bullet;
  void Steer() override;
};

// Pulled towards its target, spinning; it never grows old, survives its hits and only stops
// falling when it lands. It lives until it leaves the play range.
class Boomerang : public Bullet {
 public:
  using Bullet::Bullet;
  void Steer() override;
  void ProcessGroundContacts() override;
  void ProcessHitReports() override;
};

// Makes a bullet of `init_id` through the character manager and launches it from the shooter:
// `angle` in degrees (90 straight away from the planet, 0 towards increasing t), the shooter's
// velocity added, its planet, position, side and target taken over. A life of -1 means the
// default. Null when the bullet could not be made.
std::shared_ptr<Bullet> FireBullet(const Object& shooter, const std::string& init_id, double angle,
                                   double speed, double damage_factor, double rota_vel,
                                   int life = Bullet::kDefaultLife);
