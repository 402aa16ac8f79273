/*
 * Runs an animation player as an effect. Init loads the data and starts the first motion, Update
 * advances it and asks for removal once it has stopped, and Draw shows the current picture at the
 * effect's position.
 */
#include "effects/animation_effect.h"

#include <cmath>
#include <vector>

#include "base/log.h"
#include "world/world_draw.h"

AnimationEffect::AnimationEffect(std::string animation_name)
    : player_(std::make_unique<AnimLib::Animation>()), animation_name_(std::move(animation_name)) {}

int AnimationEffect::Init() {
  if (!player_) return -1;
  const int reason = player_->SetAnimationData(animation_name_);
  if (reason < 0) {
    Log("AnimationEffect::Init アニメデータのセットに失敗しました。(reason:%d,name:%s)\n", reason,
        animation_name_.c_str());
    return -2;
  }
  std::vector<std::string> motions;
  player_->GetAnimationNames(motions);
  // Checked first because front() of an empty list is undefined.
  if (motions.empty()) return -1;
  player_->SetAnimation(motions.front());
  return 0;
}

void AnimationEffect::Update() {
  player_->Update();
  if (!player_->IsPlaying()) Finish();
}

void AnimationEffect::Draw() {
  // On a planet the picture follows its angle: with no rotation of its own, t = 300 gives 390,
  // which fmod brings to 30.
  const double turn = rotation + (GetBelongingPlanet() ? t + 90.0 : 0.0);
  const double degrees = std::fmod(turn, 360.0);
  DrawWorldGraph(player_->GetCurrentGraph(), static_cast<int>(x), static_cast<int>(y), 1.0,
                 degrees * M_PI / 180.0, false);
}
