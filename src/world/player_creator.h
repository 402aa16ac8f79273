// Makes the player (category 0) from its one built-in kind, "Player".
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "world/creator_template.h"
#include "world/character_base.h"

class PlayerCreator : public CreatorTemplate<CharacterBase> {
 public:
  static constexpr const char* kPlayerId = "Player";

  struct InitRecord {
    int max_hp = 0;
    double friction = 0;
    double max_speed = 0;
    int matchless_time = 0;
    std::string action_set;
  };

  // Builds the record; 0.
  int Init() override;
  // A PlayerB for "Player"; null for any other id, and before Init.
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override;
  bool Has(const std::string& init_id) override { return table_.count(init_id) != 0; }

 private:
  std::unordered_map<std::string, InitRecord> table_;
};
