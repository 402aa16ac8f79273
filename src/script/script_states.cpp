#include "script/script_states.h"

#include <lauxlib.h>
#include <lualib.h>

#include "script/script_api.h"

namespace script_states {

lua_State* CreateMoverState() {
  using script_api::StateKind;
  lua_State* state = luaL_newstate();
  // Movers are coroutines: the scripts need the coroutine library with the others.
  luaL_openlibs(state);
  script_api::RegisterVector2D(state);
  script_api::RegisterVectorList(state, "vector");
  script_api::RegisterObject(state, StateKind::kMover);
  script_api::RegisterEnemy(state);
  script_api::RegisterSoundManager(state);
  script_api::RegisterGameSound(state, StateKind::kMover);
  script_api::RegisterGameSystem(state);
  return state;
}

}  // namespace script_states
