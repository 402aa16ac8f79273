/*
 * Init puts the one known id into a set, and Create makes an energy ball for ids found there.
 */
#include "world/item_creator.h"

#include "base/log.h"
#include "world/droped_energy_ball.h"

int ItemCreator::Init() {
  table_.insert(kEnergyBallId);
  initialized_ = true;
  Log("ItemCreatorを初期化しました。\n");
  return 0;
}

std::shared_ptr<CharacterBase> ItemCreator::Create(const std::string& init_id) {
  if (table_.count(init_id) == 0) return nullptr;
  return std::make_shared<DropedEnergyBall>();
}
