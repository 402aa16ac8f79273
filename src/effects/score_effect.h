// A number that shows for a second where it was made (points for a kill, for example).
#pragma once

#include "world/creator_template.h"
#include "effects/effect.h"
#include "kit/kit.h"

class ScoreEffect : public Effect {
 public:
  static constexpr int kDuration = 60;  // frames on screen

  ScoreEffect();
  ~ScoreEffect() override;

  int Init() override { return 0; }
  void Update() override;
  void Draw() override;

  void SetValue(int value) { value_ = value; }

 private:
  int value_ = 0;
  int duration_ = kDuration;
  kit::Color color_;
  kit::Handle font_;
  int count_ = 0;
};

class ScoreEffectCreator : public CreatorTemplate<Effect> {
 public:
  std::shared_ptr<Effect> Create(const std::string& /*init_id*/) override {
    return std::make_shared<ScoreEffect>();
  }
};
