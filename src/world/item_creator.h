// Makes items (category 3) from their one built-in kind, "DropedEnergyBall".
#pragma once

#include <memory>
#include <set>
#include <string>

#include "world/creator_template.h"
#include "world/character_base.h"

class ItemCreator : public CreatorTemplate<CharacterBase> {
 public:
  static constexpr const char* kEnergyBallId = "DropedEnergyBall";

  // Builds the record; 0.
  int Init() override;
  // An energy ball for "DropedEnergyBall"; null for any other id, and before Init.
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override;
  bool Has(const std::string& init_id) override { return table_.count(init_id) != 0; }

 private:
  // The item kinds this creator knows; an energy ball needs nothing beyond its name.
  std::set<std::string> table_;
};
