// Things that lie about to be picked up. An item only sits down where it lands; what it does
// otherwise is up to its kind.
#pragma once

#include <string>

#include "world/character_base.h"

class Item : public CharacterBase {
 public:
  Item(int max_hp, int group, const std::string& action_set, double friction);

  void Draw() override {}
  void Update() override {}
  // Sits on the rim where it touched it; it keeps its place along the rim.
  void ProcessGroundContacts() override;
};
