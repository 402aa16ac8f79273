// What each of the game's four Lua states is given of the script API.
#include "script/script_states.h"
#include "script_api/script_api.h"

namespace script_api {

namespace {

// What the event and initializer states share: characters, objects and the values that place
// them. Vector2D and the list come before Object, whose moves take them, and Object before
// Character, its base.
void RegisterStageClasses(lua_State* state, StateKind kind) {
  RegisterVector2D(state);
  RegisterVectorList(state, "std_vector");
  RegisterObject(state, kind);
  RegisterCharacter(state, kind);
  RegisterGame(state, kind);
  RegisterGameSound(state, kind);
  RegisterGameSystem(state);
}

void RegisterMoverApi(lua_State* state) {
  RegisterVector2D(state);
  RegisterVectorList(state, "vector");
  RegisterObject(state, StateKind::kMover);
  RegisterEnemy(state);
  RegisterSoundManager(state);
  RegisterGameSound(state, StateKind::kMover);
  RegisterGameSystem(state);
}

void RegisterTriggerApi(lua_State* state) {
  RegisterGame(state, StateKind::kTrigger);
  RegisterGameSystem(state);
}

void RegisterEventApi(lua_State* state) { RegisterStageClasses(state, StateKind::kEvent); }

void RegisterInitializerApi(lua_State* state) {
  RegisterStageClasses(state, StateKind::kInitializer);
}

}  // namespace

void InstallStateApis() {
  script_states::InstallApis(
      {RegisterMoverApi, RegisterTriggerApi, RegisterEventApi, RegisterInitializerApi});
}

}  // namespace script_api
