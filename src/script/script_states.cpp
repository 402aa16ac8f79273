#include "script/script_states.h"

#include "script/script_api.h"
#include "script/script_sandbox.h"

namespace script_states {

namespace {

using script_api::StateKind;

// Movers and events are coroutines: the sandbox keeps the coroutine library with the strings,
// tables and maths the scripts use.
lua_State* NewState(const char* name) { return script_sandbox::NewState(name); }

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
  lua_State* state = NewState("mover");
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
  lua_State* state = NewState("trigger");
  script_api::RegisterGame(state, StateKind::kTrigger);
  script_api::RegisterGameSystem(state);
  return state;
}

lua_State* CreateEventState() {
  lua_State* state = NewState("event");
  RegisterStageClasses(state, StateKind::kEvent);
  return state;
}

lua_State* CreateInitializerState() {
  lua_State* state = NewState("initializer");
  RegisterStageClasses(state, StateKind::kInitializer);
  return state;
}

}  // namespace script_states
