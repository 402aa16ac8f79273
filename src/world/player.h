// What every player-like character has: the input bits the game hands it each frame, the
// experience that is both its growth and its currency, the level that follows from it, the
// parameters the level sets, and a small named state machine that runs while it stands
// normally.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/guarded.h"
#include "world/character.h"
#include "world/low_state.h"

class Player : public Character {
 public:
  // Input bits.
  enum : int {
    kSlowFall = 0x1,    // held: gravity halved
    kSquat = 0x2,       // held
    kLeft = 0x4,        // held
    kRight = 0x8,       // held
    kJump = 0x10,       // pressed to jump, held to jump higher
    kShot = 0x20,       // held: the fan of shots
    kMakeClone = 0x40,  // pressed to start charging, held to charge
    kSideShot = 0x80,   // pressed: the two shots along the rim
    kHeal = 0x100,      // held: heal with experience
    kBarrier = 0x200,   // pressed to raise, held to keep
  };
  static constexpr int kCounterCount = 10;
  // Counters: what the current state counts in frames, and the charge of a clone.
  static constexpr int kStateTimer = 0;
  static constexpr int kCloneCharge = 2;
  static constexpr int kExpFactor = 200;

  Player(int max_hp, int matchless_time, const std::string& action_set, double friction,
         double max_speed);

  int Init() override;
  // "AddExp" adds the value (truncated) to the experience; "Muteki" as every character.
  bool ReceiveMessage(const std::string& name, double value) override;
  void UpdateNormal() override;

  // Sets the parameters that depend on the level.
  virtual void ApplyLevel(int /*level*/) {}
  // Builds the state table and enters the first state.
  virtual void SetupStates() {}
  // Runs after the state's update every frame the player stands normally.
  virtual void EndOfFrame() {}

  // The game's entry point, once a frame: the bits of the keys held now. What went down this
  // frame follows from the bits of the frame before.
  void SetInput(int bits);
  // Experience never falls below 0; the level follows it both ways.
  void AddExp(int amount);
  void SetLevel(int level);

  int exp() const { return exp_; }
  int level() const { return level_; }
  int held() const { return held_; }
  int previous_held() const { return previous_held_; }
  int pressed() const { return pressed_; }
  int counter(int index) const { return counters_.at(index); }
  double max_speed() const { return max_speed_; }
  const std::string& state_name() const { return states_.current_name(); }

  int shot_interval() const { return shot_interval_; }
  int bullet_speed() const { return bullet_speed_; }
  double shot_damage_factor() const { return shot_damage_factor_; }
  double hshot_damage_factor() const { return hshot_damage_factor_; }
  int hshot_life() const { return hshot_life_; }
  double acceleration() const { return acceleration_; }
  int jump_hold_limit() const { return jump_hold_limit_; }
  double heal_cost() const { return heal_cost_; }
  double barrier_cost() const { return barrier_cost_; }

  // For tests that tamper with the experience.
  Guarded<int32_t>& ExpHolderForTests() { return exp_; }

 protected:
  bool IsHeld(int bits) const { return (held_ & bits) != 0; }
  bool IsPressed(int bits) const { return (pressed_ & bits) != 0; }
  int& counter_ref(int index) { return counters_.at(index); }
  LowStateTable& states() { return states_; }
  void ChangeState(const std::string& name) { states_.ChangeState(name); }
  int exp_factor() const { return exp_factor_; }

  int shot_interval_ = 0;
  int bullet_speed_ = 0;
  double shot_damage_factor_ = 1.0;
  double hshot_damage_factor_ = 1.0;
  int hshot_life_ = 0;
  double acceleration_ = 0;
  int jump_hold_limit_ = 0;
  double heal_cost_ = 0;
  double barrier_cost_ = 0;

 private:
  double max_speed_;
  Guarded<int32_t> exp_;
  int level_ = 1;
  int exp_factor_ = kExpFactor;
  std::array<int, kCounterCount> counters_{};
  LowStateTable states_;
  int held_ = 0;
  int previous_held_ = 0;
  int pressed_ = 0;
};
