#include "script/creation_limits.h"

#include "base/log.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"

namespace creation_limits {

namespace {

bool Allow(size_t alive, int most, const char* what, const char* method, long* refused) {
  if (alive < static_cast<size_t>(most)) return true;
  // The 1st, 10th, 100th... refusal: a script that keeps asking every frame does not bury the
  // log, and the count still shows how hard it asks.
  ++*refused;
  long power = 1;
  while (power * 10 <= *refused) power *= 10;
  if (*refused == power) {
    Log("スクリプトによる%sの作成を拒否しました。上限(%d)に達しています。(%s,拒否%ld回目)\n", what,
        most, method, *refused);
  }
  return false;
}

}  // namespace

bool MayCreateCharacter(const char* method) {
  static long refused = 0;
  const CharacterManager& characters = CharacterManager::GetInstance();
  return Allow(characters.characters().size() + characters.pending_count(), kMostCharacters,
               "キャラクター", method, &refused);
}

bool MayCreateLaser(const char* method) {
  static long refused = 0;
  const LaserManager& lasers = LaserManager::GetInstance();
  return Allow(lasers.active().size() + lasers.pending_count(), kMostLasers, "レーザー", method,
               &refused);
}

}  // namespace creation_limits
