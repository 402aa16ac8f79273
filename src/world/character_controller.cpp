/*
 * Keeps a list of script-made characters beside the CharacterManager's registry, so that they can
 * be given a planet and a target and be counted. The list holds weak pointers and so keeps nobody
 * alive, while the named players are held strongly and survive leaving the game. Both ways of
 * adding a character end in Adopt; ChangePlayer later re-aims the whole list, and Tick prunes it
 * through Cleanup.
 */
#include "world/character_controller.h"

#include <algorithm>

#include "world/character_manager.h"
#include "world/planet.h"

CharacterController& CharacterController::GetInstance() {
  static CharacterController instance;
  return instance;
}

// Drops only this class's own references; characters already registered stay with the
// CharacterManager, which has its own Reset.
int CharacterController::Reset() {
  created_count_ = 0;
  frame_count_ = 0;
  characters_.clear();
  players_.clear();
  current_player_name_ = kNoPlayer;
  planet_.reset();
  return 0;
}

std::shared_ptr<Character> CharacterController::current_player() const {
  const auto found = players_.find(current_player_name_);
  return found != players_.end() ? found->second : nullptr;
}

// Runs after the manager's Create has called Init, so a character made by CreateCharacter gets its
// planet and target only once Init is over. Without a current player the target waits for
// ChangePlayer.
void CharacterController::Adopt(const std::shared_ptr<CharacterBase>& character) {
  if (planet_ != nullptr) character->SetBelongingPlanet(planet_);
  characters_.push_back(character);
  if (auto player = current_player()) character->SetTarget(player);
}

std::shared_ptr<CharacterBase> CharacterController::CreateCharacter(int category,
                                                                    const std::string& init_id) {
  auto character = CharacterManager::GetInstance().CreateAndRegister(category, init_id);
  if (character == nullptr) return nullptr;
  ++created_count_;
  Adopt(character);
  return character;
}

std::shared_ptr<CharacterBase> CharacterController::RegisterCharacter(
    const std::shared_ptr<CharacterBase>& character) {
  if (character == nullptr) return nullptr;
  CharacterManager::GetInstance().Register(character);
  Adopt(character);
  return character;
}

int CharacterController::AddPlayer(const std::string& name,
                                   const std::shared_ptr<Character>& player) {
  return players_.emplace(name, player).second ? 0 : -1;
}

int CharacterController::ChangePlayer(const std::string& name) {
  const auto found = players_.find(name);
  if (found == players_.end()) return -1;
  CharacterManager& manager = CharacterManager::GetInstance();
  const std::shared_ptr<Character>& next = found->second;
  auto current = current_player();
  // Choosing the player already in play again must not take it out of the game.
  if (current != nullptr && current != next) manager.RequestRemove(current->id());
  // Does nothing when the player is already registered; otherwise it gives a first-time player its
  // ID.
  manager.Register(next);
  Cleanup();
  for (const auto& weak : characters_) {
    if (auto character = weak.lock()) character->SetTarget(next);
  }
  // Set last, because current_player() above had to find the old player by the old name.
  current_player_name_ = name;
  return 0;
}

void CharacterController::Cleanup() {
  const CharacterManager& manager = CharacterManager::GetInstance();
  characters_.erase(std::remove_if(characters_.begin(), characters_.end(),
                                   [&manager](const std::weak_ptr<CharacterBase>& weak) {
                                     auto character = weak.lock();
                                     // The ID test is needed as well: a replaced player is
                                     // unregistered yet still alive through players_. Characters
                                     // registered this frame count as registered, so they are
                                     // kept.
                                     return character == nullptr ||
                                            !manager.IsRegistered(character->id());
                                   }),
                    characters_.end());
}

void CharacterController::Tick() {
  if (frame_count_ % kCleanupInterval == 0) Cleanup();
  ++frame_count_;
}

int CharacterController::LivingEnemyCount() const {
  const CharacterManager& manager = CharacterManager::GetInstance();
  int count = 0;
  for (const auto& weak : characters_) {
    auto character = weak.lock();
    if (character == nullptr || character->kind() != CharacterBase::kEnemy) continue;
    // An enemy removed for flying out of range may still have hit points, so hp alone does not
    // settle it.
    if (character->hp() > 0 && manager.IsRegistered(character->id())) ++count;
  }
  return count;
}
