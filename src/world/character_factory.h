// Makes characters by category (player, enemy, bullet, item) and init id, through one creator
// per category.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "world/creator_template.h"
#include "world/character_base.h"

class CharacterFactory {
 public:
  using Creator = CreatorTemplate<CharacterBase>;
  static constexpr int kCategoryCount = 4;

  static CharacterFactory& GetInstance();
  CharacterFactory();
  ~CharacterFactory();
  CharacterFactory(const CharacterFactory&) = delete;
  CharacterFactory& operator=(const CharacterFactory&) = delete;

  // Makes the creator of every category the game has and initialises each (their results are
  // ignored: a creator whose list failed simply knows fewer ids). Always 0.
  int Init();
  // Null for a category without a creator, an id its creator does not know, or a character
  // whose action set does not exist (logged).
  std::shared_ptr<CharacterBase> Create(int category, const std::string& init_id);

  // Installs or replaces the creator of a category.
  void SetCreator(int category, std::unique_ptr<Creator> creator);
  Creator* GetCreator(int category) const;

 private:
  std::array<std::unique_ptr<Creator>, kCategoryCount> creators_;
};
