#include "script/script_states.h"

#include <lauxlib.h>
#include <lualib.h>

#include "script/script_api.h"

namespace script_states {

namespace {

using script_api::StateKind;

lua_State* NewState() {
  lua_State* state = luaL_newstate();
  // Movers and events are coroutines: the scripts need the coroutine library with the others.
  luaL_openlibs(state);
  return state;
}

// What the event and initializer states share: characters, objects and the values that place
// them. Vector2D and the list come before Object, whose moves take them, and Object before
// Character, its base.
void RegisterStageClasses(lua_State* state, StateKind kind) {
  script_api::RegisterVector2D(state);
  script_api::RegisterVectorList(state, "std_vector");
  script_api::RegisterObject(state, kind);
  script_api::RegisterCharacter(state, kind);
  script_api::RegisterGame(state, kind);
  script_api::RegisterGameSound(state, kind);
  script_api::RegisterGameSystem(state);
}

}  // namespace

lua_State* CreateMoverState() {
  lua_State* state = NewState();
  script_api::RegisterVector2D(state);
  script_api::RegisterVectorList(state, "vector");
  script_api::RegisterObject(state, StateKind::kMover);
  script_api::RegisterEnemy(state);
  script_api::RegisterSoundManager(state);
  script_api::RegisterGameSound(state, StateKind::kMover);
  script_api::RegisterGameSystem(state);
  return state;
}

lua_State* CreateTriggerState() {
  lua_State* state = NewState();
  script_api::RegisterGame(state, StateKind::kTrigger);
  script_api::RegisterGameSystem(state);
  return state;
}

lua_State* CreateEventState() {
  lua_State* state = NewState();
  RegisterStageClasses(state, StateKind::kEvent);
  return state;
}

lua_State* CreateInitializerState() {
  lua_State* state = NewState();
  RegisterStageClasses(state, StateKind::kInitializer);
  return state;
}

}  // namespace script_states
