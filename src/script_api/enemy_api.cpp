// "Enemy": the methods a mover script drives its enemy with.
#include "script/lua_binding.h"
#include "script_api/script_api.h"
#include "world/enemy.h"

namespace script_api {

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
      .Method<&Enemy::FireBullet>("FireBullet")
      .Method<&Enemy::FireRotatingBullet>("FireRotatingBullet")
      .Method<&Enemy::FireLaser>("FireLaser")
      .Method<&Enemy::CreateCharacter>("CreateCharacter")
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
