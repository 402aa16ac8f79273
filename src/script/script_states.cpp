#include "script/script_states.h"

#include <lauxlib.h>
#include <lualib.h>

#include "base/log.h"

namespace script_states {

namespace {

StateApis& Installed() {
  static StateApis apis;
  return apis;
}

lua_State* NewState() {
  lua_State* state = luaL_newstate();
  // Movers and events are coroutines: the scripts need the coroutine library with the others.
  luaL_openlibs(state);
  return state;
}

lua_State* MakeState(void (*registration)(lua_State*), const char* kind) {
  lua_State* state = NewState();
  if (registration != nullptr) {
    registration(state);
  } else {
    Log("script_states: the script API of the %s state is not installed\n", kind);
  }
  return state;
}

}  // namespace

void InstallApis(const StateApis& apis) { Installed() = apis; }

lua_State* CreateMoverState() { return MakeState(Installed().mover, "mover"); }

lua_State* CreateTriggerState() { return MakeState(Installed().trigger, "trigger"); }

lua_State* CreateEventState() { return MakeState(Installed().event, "event"); }

lua_State* CreateInitializerState() { return MakeState(Installed().initializer, "initializer"); }

}  // namespace script_states
