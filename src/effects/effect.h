// A short-lived picture in the world (an explosion, a hit flash) that removes itself when it
// has played.
#pragma once

#include "world/object.h"

class EffectManager;

class Effect : public Object {
 public:
  Effect();

  int Init() override = 0;
  int End() override { return 0; }
  void Draw() override = 0;
  void Update() override = 0;

  // Asks the effect's manager to drop this effect at its next refresh.
  void Finish();

  // The manager that made the effect; the game's own until one has.
  EffectManager& manager() const;
  void set_manager(EffectManager* manager) { manager_ = manager; }

 private:
  EffectManager* manager_ = nullptr;
};
