// The controllable player: runs along the rim, jumps (higher the longer the key is held, and
// falls slower while Up is held), shoots a fan upwards that widens with the level, fires two
// shots along the rim, raises a barrier that costs experience, squats, heals with experience
// and charges experience into clones of itself.
#pragma once

#include <string>
#include <vector>

#include "world/player.h"

class PlayerB : public Player {
 public:
  // State names.
  static constexpr const char* kNormal = "normal";
  static constexpr const char* kHorizontalShoot = "hshoot";
  static constexpr const char* kBarrierState = "barrier";
  static constexpr const char* kSquatState = "squat";
  static constexpr const char* kCreateClone = "create_clone";
  // A new clone needs this many frames since the last one.
  static constexpr int kCloneInterval = 30;

  PlayerB(int max_hp, int matchless_time, const std::string& action_set, double friction,
          double max_speed);

  void ApplyLevel(int level) override;
  void SetupStates() override;
  // Heals while the heal key is held, and counts the frames since the last clone.
  void EndOfFrame() override;
  // A raised barrier turns every blow away; otherwise the blow hurts, is counted and heard.
  void ProcessHitReports() override;
  void UpdateDead() override;

  // The angles (degrees, 90 straight up) of one volley at a level.
  static std::vector<double> ShotAngles(int level);

  int jump_hold_counter() const { return jump_hold_counter_; }
  bool barrier_on() const { return barrier_on_; }
  int frames_since_clone() const { return frames_since_clone_; }

 private:
  void EnterNormal();
  void UpdateNormalState();
  void EnterHorizontalShoot();
  void UpdateHorizontalShoot();
  void EnterBarrier();
  void UpdateBarrier();
  void ExitBarrier();
  void EnterSquat();
  void UpdateSquat();
  void ExitSquat();
  void EnterCreateClone();
  void UpdateCreateClone();
  void ExitCreateClone();

  // Walking with Left and Right, held to the top speed; true while either is held.
  bool Walk();
  void FireVolley();
  void Jump();
  void PutClone();
  // Spends experience: the cost is cut to a whole number first.
  void Spend(double cost) { AddExp(-static_cast<int>(cost)); }

  int jump_hold_counter_ = 0;
  bool barrier_on_ = false;
  int frames_since_clone_ = kCloneInterval;
};
