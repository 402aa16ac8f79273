/*
 * Sizes a clone's life from its charge, then presses its shot key before each player update and
 * takes a hit point after it.
 */
#include "world/player_clone.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kActionSet = "Player";
constexpr double kCloneFriction = 1.0;
constexpr double kCloneMaxSpeed = 0.0;
constexpr double kHpPerRootCharge = 5.0;
constexpr double kBaseHp = 120.0;

}  // namespace

int PlayerClone::MaxHpForCharge(int charge) {
  // A charge of 100 gives 10 * 5 + 120 = 170; negative charges count as 0.
  return static_cast<int>(std::sqrt(std::max(charge, 0)) * kHpPerRootCharge + kBaseHp);
}

PlayerClone::PlayerClone(int charge, int matchless_time)
    : PlayerB(MaxHpForCharge(charge), matchless_time, kActionSet, kCloneFriction, kCloneMaxSpeed) {}

void PlayerClone::UpdateNormal() {
  SetInput(kShot);
  Player::UpdateNormal();
  set_hp(hp() - 1);
  if (hp() <= 0) ToDead();
}
