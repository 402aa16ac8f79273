// "Character": what the event and initializer scripts may do with an event character.
#include "script/lua_binding.h"
#include "script_api/script_api.h"
#include "world/character.h"

namespace script_api {

void RegisterCharacter(lua_State* state, StateKind kind) {
  lua_binding::ClassBuilder<Character> character(state, "Character");
  character.Base<Object>()
      .Constant("LEFT", CharacterBase::kLeft)
      .Constant("RIGHT", CharacterBase::kRight)
      .Constant("StandAlone", Character::kStandAlone)
      .Constant("Control", Character::kControl)
      .Method<&CharacterBase::StartAction>("StartAction")
      .Method<&Character::ChangeMode>("ChangeMode")
      .Method<&CharacterBase::ChangeDirection>("ChangeDirection");
  // Turning a character round belongs to the story, not to setting the stage up.
  if (kind == StateKind::kEvent) character.Method<&CharacterBase::SetReverse>("SetReverse");
}

}  // namespace script_api
