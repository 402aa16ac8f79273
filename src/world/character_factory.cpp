/*
 * Turns a category and an init id into a new character by handing the id to that category's
 * creator. Init fills the creator slots and must come before Create, which otherwise finds them
 * empty. The character comes back without its own Init called and without a manager;
 * CharacterManager::Create does both.
 */
#include "world/character_factory.h"

#include <stdexcept>

#include "base/log.h"
#include "world/bullet_creator.h"
#include "world/enemy_creator.h"
#include "world/item_creator.h"
#include "world/player_creator.h"

namespace {

// The creator of each category. Categories whose characters the game does not have yet make
// none; a new kind of character adds its creator here.
std::unique_ptr<CharacterFactory::Creator> MakeCreator(int category) {
  switch (category) {
    case CharacterBase::kPlayer:
      return std::make_unique<PlayerCreator>();
    case CharacterBase::kEnemy:
      return std::make_unique<EnemyCreator>();
    case CharacterBase::kBullet:
      return std::make_unique<BulletCreator>();
    case CharacterBase::kItem:
      return std::make_unique<ItemCreator>();
    default:
      return nullptr;
  }
}

}  // namespace

CharacterFactory& CharacterFactory::GetInstance() {
  static CharacterFactory instance;
  return instance;
}

CharacterFactory::CharacterFactory() { Log("CharacterFactoryのインスタンスが作成されました。\n"); }

CharacterFactory::~CharacterFactory() { Log("CharacterFactoryのインスタンスが破棄されました。\n"); }

int CharacterFactory::Init() {
  for (int category = 0; category < kCategoryCount; ++category) {
    if (auto creator = MakeCreator(category)) creators_[category] = std::move(creator);
  }
  // A second loop, so that every creator is in its slot before the first one's Init runs.
  for (auto& creator : creators_) {
    if (creator != nullptr) creator->Init();
  }
  Log("CharacterFactoryが初期化されました。\n");
  return 0;
}

// Belongs after Init, which refills all four slots. The creator is not initialised here, and a
// null one leaves the category making nothing.
void CharacterFactory::SetCreator(int category, std::unique_ptr<Creator> creator) {
  if (category < 0 || category >= kCategoryCount) return;
  creators_[category] = std::move(creator);
}

// The factory keeps ownership; the pointer dies when the slot is replaced.
CharacterFactory::Creator* CharacterFactory::GetCreator(int category) const {
  if (category < 0 || category >= kCategoryCount) return nullptr;
  return creators_[category].get();
}

std::shared_ptr<CharacterBase> CharacterFactory::Create(int category, const std::string& init_id) {
  Creator* creator = GetCreator(category);
  if (creator == nullptr) return nullptr;
  // CharacterBase's constructor looks up the action set and throws when it is missing, so the sets
  // must be loaded before characters are made. Other exception types pass through to the caller.
  try {
    return creator->Create(init_id);
  } catch (const std::out_of_range& e) {
    // The kind's row names an action set that was never loaded.
    Log("CharacterFactory::Create アクションデータが存在しません。(%s:ca=%d,init_id=%s)\n",
        e.what(), category, init_id.c_str());
    return nullptr;
  }
}
