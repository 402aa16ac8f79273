// The registration routines of the game's Lua states: each makes a new state in the script
// sandbox (script_sandbox.h) with the part of the script API its scripts use. The caller owns
// it.
#pragma once

#include <lua.h>

namespace script_states {

// The state of the enemy movers.
lua_State* CreateMoverState();
// The state that decides triggers: it may only ask the game questions and print.
lua_State* CreateTriggerState();
// The state in which events run.
lua_State* CreateEventState();
// The state of the stage initializers.
lua_State* CreateInitializerState();

}  // namespace script_states
