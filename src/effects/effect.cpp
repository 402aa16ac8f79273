#include "effects/effect.h"

#include "effects/effect_manager.h"

namespace {

// Effects are pictures only: they weigh nothing and meet nothing.
constexpr double kMass = 1.0;
constexpr double kFriction = 0.0;
constexpr int kNoCollisionGroup = 3;

}  // namespace

Effect::Effect() : Object(kMass, kFriction, kNoCollisionGroup) {}

void Effect::Finish() { manager().MarkFinished(this); }

EffectManager& Effect::manager() const {
  return manager_ != nullptr ? *manager_ : EffectManager::GetInstance();
}
