#include "world/player.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "resources/sound_manager.h"

namespace {

constexpr const char* kAddExpMessage = "AddExp";
constexpr const char* kLevelUpSound = "PLevelUp";
constexpr int kPlayerGroup = 1;

// A message value beyond what the experience can hold counts as the largest amount it can.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

Player::Player(int max_hp, int matchless_time, const std::string& action_set, double friction,
               double max_speed)
    : Character(max_hp, matchless_time, kPlayerGroup, action_set, friction),
      max_speed_(max_speed),
      exp_(0) {
  set_kind(kPlayer);
}

int Player::Init() {
  counters_.fill(0);
  SetupStates();
  ApplyLevel(1);
  return 0;
}

bool Player::ReceiveMessage(const std::string& name, double value) {
  if (name == kAddExpMessage) {
    AddExp(TruncateToInt(value));
    return true;
  }
  return Character::ReceiveMessage(name, value);
}

void Player::UpdateNormal() {
  states_.Update();
  EndOfFrame();
}

void Player::SetInput(int bits) {
  previous_held_ = held_;
  held_ = bits;
  pressed_ = bits & ~previous_held_;
}

void Player::AddExp(int amount) {
  // Summed wide and held at the top, so a huge gain can never wrap round to nothing.
  const int64_t sum = static_cast<int64_t>(exp_.Get()) + amount;
  exp_ = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT_MAX));
  const int level = static_cast<int>(std::sqrt(exp_.Get() / exp_factor_ + 1));
  if (level != level_) SetLevel(level);
}

void Player::SetLevel(int level) {
  if (level > level_) SoundManager::GetInstance().PlaySound(kLevelUpSound);
  level_ = level;
  ApplyLevel(level);
}
