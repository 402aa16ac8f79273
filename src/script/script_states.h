// The game's Lua states: each is a new state in the script sandbox (script_sandbox.h: only the
// libraries stage scripts need, a watchdog, a memory cap) with the part of the script API its
// scripts use. The caller owns it.
//
// The script API binds the game's objects, which sit above this layer, so the layer that binds
// them installs what each kind of state is given (script_api::InstallStateApis) before the
// first state is made; until then a state has the sandbox's libraries alone.
#pragma once

#include <lua.h>

namespace script_states {

// What each kind of state registers into a new state.
struct StateApis {
  void (*mover)(lua_State* state) = nullptr;
  void (*trigger)(lua_State* state) = nullptr;
  void (*event)(lua_State* state) = nullptr;
  void (*initializer)(lua_State* state) = nullptr;
};
void InstallApis(const StateApis& apis);

// The state of the enemy movers.
lua_State* CreateMoverState();
// The state that decides triggers: it may only ask the game questions and print.
lua_State* CreateTriggerState();
// The state in which events run.
lua_State* CreateEventState();
// The state of the stage initializers.
lua_State* CreateInitializerState();

}  // namespace script_states
