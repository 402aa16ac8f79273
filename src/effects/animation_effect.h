// Plays one animation once at a place in the world, then removes itself: hits, explosions,
// deaths.
#pragma once

#include <memory>
#include <string>

#include "effects/effect.h"
#include "resources/animation.h"

class AnimationEffect : public Effect {
 public:
  explicit AnimationEffect(std::string animation_name);

  int Init() override;
  void Update() override;
  void Draw() override;

 private:
  std::unique_ptr<AnimLib::Animation> player_;
  std::string animation_name_;
};
