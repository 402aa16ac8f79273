#include "script/script_states.h"

#include "base/log.h"
#include "script/script_sandbox.h"

namespace script_states {

namespace {

StateApis& Installed() {
  static StateApis apis;
  return apis;
}

// Movers and events are coroutines: the sandbox keeps the coroutine library with the strings,
// tables and maths the scripts use, and names the state in its log lines.
lua_State* NewState(const char* kind) { return script_sandbox::NewState(kind); }

lua_State* MakeState(void (*registration)(lua_State*), const char* kind) {
  lua_State* state = NewState(kind);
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
