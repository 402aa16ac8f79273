// "Enemy": the methods a mover script drives its enemy with.
#include <stdexcept>
#include <string>

#include "script/creation_limits.h"
#include "script/lua_binding.h"
#include "script_api/script_api.h"
#include "world/enemy.h"

namespace script_api {

namespace {

// A beam wider than a few screens, or one that takes longer than hours to swell or shine, is
// a typing error; past these its sums overflow.
constexpr int kMostLaserWidth = 4096;
constexpr int kMostLaserFrames = 1000000;

// Both ends are allowed: a width of 0 or 4096 passes, while 4097 throws with the text "width 4097
// is out of range (0 to 4096)".
void RequireRange(const char* what, int value, int most) {
  if (value >= 0 && value <= most) return;
  throw std::out_of_range(std::string(what) + " " + std::to_string(value) +
                          " is out of range (0 to " + std::to_string(most) + ")");
}

// A free function whose first parameter is the enemy, so that it can be registered like a method
// of Enemy. The limit is asked before the enemy does anything; when it refuses, the script gets -1
// and no bullet is fired.
int FireBullet(Enemy& enemy, const std::string& init_id, double angle, double speed,
               double damage_factor) {
  if (!creation_limits::MayCreateCharacter("Enemy:FireBullet")) return -1;
  return enemy.FireBullet(init_id, angle, speed, damage_factor);
}

int FireRotatingBullet(Enemy& enemy, const std::string& init_id, double angle, double speed,
                       double damage_factor, double rota_vel) {
  if (!creation_limits::MayCreateCharacter("Enemy:FireRotatingBullet")) return -1;
  return enemy.FireRotatingBullet(init_id, angle, speed, damage_factor, rota_vel);
}

// The ranges are checked before the limit is asked, so a bad width, fade or duration throws even
// when no further laser may be made. The colours and the rotation go on to the enemy unchecked
// here.
int FireLaser(Enemy& enemy, int width, int fade, int duration, int red, int green, int blue,
              double rotation) {
  RequireRange("width", width, kMostLaserWidth);
  RequireRange("fade", fade, kMostLaserFrames);
  RequireRange("duration", duration, kMostLaserFrames);
  // Lasers have a question of their own here, apart from the one that bullets and characters
  // share.
  if (!creation_limits::MayCreateLaser("Enemy:FireLaser")) return -1;
  return enemy.FireLaser(width, fade, duration, red, green, blue, rotation);
}

// Answers -1 on refusal, as the bullet functions do, so a script can test the result of each in
// the same way.
int CreateCharacter(Enemy& enemy, const std::string& init_id) {
  if (!creation_limits::MayCreateCharacter("Enemy:CreateCharacter")) return -1;
  return enemy.CreateCharacter(init_id);
}

}  // namespace

// FireBullet, FireRotatingBullet, FireLaser and CreateCharacter are bound to the free functions
// above, not to the Enemy methods of the same names. Writing &Enemy::FireBullet instead would let
// scripts pass by the creation limit. What Enemy does not register itself, a script finds in
// Object, its base.
void RegisterEnemy(lua_State* state) {
  lua_binding::ClassBuilder<Enemy>(state, "Enemy")
      .Base<Object>()
      .Constant("LEFT", CharacterBase::kLeft)
      .Constant("RIGHT", CharacterBase::kRight)
      // The enemy's own gravity takes no argument and hides the Object one.
      .Method<&Enemy::AddGravity>("AddGravity")
      .Method<&CharacterBase::StartAction>("StartAction")
      .Method<&Enemy::StartReverseAction>("StartReverseAction")
      .Method<&Enemy::CheckActionPlaying>("CheckActionPlaying")
      .Method<&FireBullet>("FireBullet")
      .Method<&FireRotatingBullet>("FireRotatingBullet")
      .Method<&FireLaser>("FireLaser")
      .Method<&CreateCharacter>("CreateCharacter")
      .Method<&Enemy::GetTargetDistanceT>("GetTargetDistanceT")
      .Method<&Enemy::GetTargetDistanceR>("GetTargetDistanceR")
      .Method<&CharacterBase::ChangeDirection>("ChangeDirection")
      .Method<&Enemy::AddForceToPlanet>("AddForceToPlanet")
      .Method<&Enemy::Friction>("Friction")
      .Method<&Enemy::GetBelongingPlanetRadius>("GetBelongingPlanetRadius")
      .Method<&Enemy::Landed>("Landed")
      .Method<&Enemy::GetObject>("GetObject")
      .Method<&Enemy::EndObject>("EndObject")
      .Method<&Enemy::GetHPPercentage>("GetHPPercentage")
      .ReadOnly<&Character::ground>("ground")
      .ReadOnly<&CharacterBase::reverse>("reverse");
}

}  // namespace script_api
