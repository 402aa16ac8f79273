// The game scene's link between the characters its scripts make and the player: each such
// character gets the stage's planet and aims at the current player, and all of them turn to a
// new player when the script switches players.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/character.h"

class Planet;

class CharacterController {
 public:
  static constexpr const char* kNoPlayer = "NULL";

  static CharacterController& GetInstance();
  CharacterController() = default;
  CharacterController(const CharacterController&) = delete;
  CharacterController& operator=(const CharacterController&) = delete;

  // Forgets every character, the players and the planet; 0.
  int Reset();
  // The planet given to characters made from now on (may be null).
  void SetPlanet(const std::shared_ptr<Planet>& planet) { planet_ = planet; }

  // Made and registered by the character manager, placed on the planet and aimed at the
  // current player; null when it could not be made.
  std::shared_ptr<CharacterBase> CreateCharacter(int category, const std::string& init_id);
  // The same for a character made elsewhere; null for none.
  std::shared_ptr<CharacterBase> RegisterCharacter(const std::shared_ptr<CharacterBase>& character);

  // 0, or -1 when the name is taken (the first player keeps it).
  int AddPlayer(const std::string& name, const std::shared_ptr<Character>& player);
  // Makes the named player the current one: the old one leaves the game, the new one joins it
  // and every listed character aims at it. -1 when no player has that name.
  int ChangePlayer(const std::string& name);
  // Forgets characters that are gone or no longer registered with the character manager.
  void Cleanup();
  // The game's once-a-frame tick: the clean-up runs on every 60th frame (the first included),
  // so the list never grows with the dead of a long stage.
  void Tick();

  // Enemies of the list still in play: alive, and registered with the character manager.
  // The list itself keeps the dead until the next clean-up and holds script-made players
  // too, so its size is no count of enemies.
  int LivingEnemyCount() const;

  const std::string& current_player_name() const { return current_player_name_; }
  std::shared_ptr<Character> current_player() const;
  size_t character_count() const { return characters_.size(); }
  int created_count() const { return created_count_; }
  int frame_count() const { return frame_count_; }

 private:
  void Adopt(const std::shared_ptr<CharacterBase>& character);

  static constexpr int kCleanupInterval = 60;

  int created_count_ = 0;
  int frame_count_ = 0;
  std::vector<std::weak_ptr<CharacterBase>> characters_;
  std::map<std::string, std::shared_ptr<Character>> players_;
  std::string current_player_name_ = kNoPlayer;
  std::shared_ptr<Planet> planet_;
};
