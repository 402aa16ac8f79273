// The experience a defeated enemy leaves behind. A ball either flies to the player at once or
// lies where it fell until the player or a clone touches it, blinking in its last second and
// fading unpicked after a while.
#pragma once

#include <memory>
#include <vector>

#include "world/item.h"

class DropedEnergyBall : public Item {
 public:
  enum Phase : int { kLying = 0, kLaunch = 1, kFlying = 2 };
  static constexpr int kLife = 300;
  // A ball flies to the player in this many frames.
  static constexpr int kFlightFrames = 30;

  DropedEnergyBall();

  void Draw() override;
  void Update() override;
  // A touch by the player or a clone collects it.
  void ProcessHitReports() override;

  // Takes the ball out of the game; with `give`, its value goes to its target as experience.
  void Vanish(bool give);

  // Drawing scale in sixteenths for a ball of that value: bigger balls carry more.
  static int SizeForValue(int value);

  int value() const { return value_; }
  void set_value(int value) { value_ = value; }
  int life() const { return life_; }
  int size() const { return size_; }
  void set_size(int size) { size_ = size; }
  int phase() const { return phase_; }
  void set_phase(int phase) { phase_ = phase; }

 private:
  void UpdateLying();
  void Launch();
  void UpdateFlying();

  int value_ = 0;
  int life_ = kLife;
  int size_;
  int phase_ = kLying;
};

// Bursts a defeated enemy's `total` experience into balls at its place, flying off in random
// directions; on a plain kill they fly to the player at once, else they must be picked up.
// The balls made, already handed to the character manager.
std::vector<std::shared_ptr<DropedEnergyBall>> DropEnergy(const Object& enemy, int total,
                                                          bool plain_kill);
