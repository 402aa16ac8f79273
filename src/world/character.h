// Players and enemies: characters that fight. A hit makes them invincible for a while (they
// blink), freezes them for a moment (hit stop), and can kill them; a dead character leaves an
// effect and asks to be removed.
#pragma once

#include <string>

#include "world/character_base.h"

class Character : public CharacterBase {
 public:
  // Modes of "ChangeMode".
  static constexpr int kStandAlone = 0;  // acts by itself
  static constexpr int kControl = 1;     // only moved, by events
  enum State : int { kDamaged = 0, kNormal = 1, kDead = 2 };

  Character(int max_hp, int matchless_time, int group, const std::string& action_set,
            double friction);

  void Update() override;
  bool ReceiveMessage(const std::string& name, double value) override;
  bool BuildCollisionRecord(CollisionRecord& record) override;
  void ProcessGroundContacts() override;
  void ProcessHitReports() override;

  virtual void UpdateNormal() {}
  virtual void UpdateDamaged();
  virtual void UpdateDead();
  virtual void Damage(int amount);
  virtual void ToNormal() { state_ = kNormal; }
  virtual void ToDead() { state_ = kDead; }

  void ChangeMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }
  int state() const { return state_; }
  bool ground() const { return ground_; }
  int hit_stop() const { return hit_stop_; }
  void set_hit_stop(int frames) { hit_stop_ = frames; }
  int matchless_time() const { return matchless_time_; }
  void set_matchless_time(int frames) { matchless_time_ = frames; }
  int since_hit() const { return since_hit_; }
  bool muteki() const { return muteki_; }
  bool invincible() const { return since_hit_ < matchless_time_; }

 protected:
  void set_state(int state) { state_ = state; }
  void set_since_hit(int frames) { since_hit_ = frames; }
  void set_ground(bool on) { ground_ = on; }

 private:
  int mode_ = kStandAlone;
  int matchless_time_;
  int since_hit_;
  bool ground_ = false;
  int hit_stop_ = 0;
  bool muteki_ = false;
  int state_ = kNormal;
};
