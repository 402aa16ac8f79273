// A standing copy of the player, charged from its experience: it keeps the shot key down, so
// it fires its level's fan at its level's rate, never walks or jumps, loses a hit point every
// frame it stands and fades away when they are gone.
#pragma once

#include "world/player_b.h"

class PlayerClone : public PlayerB {
 public:
  // The clone's hit points (its life in frames) grow with the square root of the charge.
  static int MaxHpForCharge(int charge);

  PlayerClone(int charge, int matchless_time);

  void UpdateNormal() override;
  // Dies like any character, without the player's death cry.
  void UpdateDead() override { Character::UpdateDead(); }
};
