/*
 * Holds the player's starting figures in a table filled by Init and builds a new PlayerB from them
 * at each successful Create.
 */
#include "world/player_creator.h"

#include "base/log.h"
#include "world/player_b.h"

namespace {

constexpr int kPlayerMaxHp = 100;
constexpr double kPlayerFriction = 2.0;
constexpr double kPlayerMaxSpeed = 5.0;
constexpr int kPlayerMatchlessTime = 60;
constexpr const char* kPlayerActionSet = "Player";

}  // namespace

int PlayerCreator::Init() {
  // The values follow InitRecord's field order, friction before matchless time; the PlayerB
  // constructor in Create takes them in another order.
  table_[kPlayerId] = InitRecord{kPlayerMaxHp, kPlayerFriction, kPlayerMaxSpeed,
                                 kPlayerMatchlessTime, kPlayerActionSet};
  initialized_ = true;
  Log("PlayerCreatorを初期化しました。\n");
  return 0;
}

std::shared_ptr<CharacterBase> PlayerCreator::Create(const std::string& init_id) {
  auto found = table_.find(init_id);
  if (found == table_.end()) return nullptr;
  const InitRecord& record = found->second;
  return std::make_shared<PlayerB>(record.max_hp, record.matchless_time, record.action_set,
                                   record.friction, record.max_speed);
}
