// A hole opens where an enemy is about to appear; the enemy steps out of it.
#pragma once

#include <memory>
#include <string>

#include "world/creator_template.h"
#include "effects/effect.h"

class CharacterBase;

class EnemySpawnEffect : public Effect {
 public:
  explicit EnemySpawnEffect(std::string init_id) : init_id_(std::move(init_id)) {}

  int Init() override;
  void Update() override;
  void Draw() override;

  const std::shared_ptr<CharacterBase>& enemy() const { return enemy_; }
  int count() const { return count_; }

 private:
  // Zero means not chosen yet: Init then takes it from the enemy's first hit circle, so a radius
  // of 50 gives 70 (70.7 cut off).
  int spawn_size_ = 0;
  // Draw picks the stage of the hole from this, and Update releases the enemy by it.
  int count_ = 0;
  int picture_ = -1;
  int picture_width_ = 0;
  int picture_height_ = 0;
  double scale_ = 0;
  // Null until Init has made it; Update checks that before registering it.
  std::shared_ptr<CharacterBase> enemy_;
  std::string init_id_;
};

class EnemySpawnEffectCreator : public CreatorTemplate<Effect> {
 public:
  std::shared_ptr<Effect> Create(const std::string& init_id) override {
    return std::make_shared<EnemySpawnEffect>(init_id);
  }
};
