// The registration routines of the game's Lua states: each makes a new state with the
// standard libraries and the part of the script API its scripts use. The caller owns it.
#pragma once

#include <lua.h>

namespace script_states {

// The state of the enemy movers.
lua_State* CreateMoverState();

}  // namespace script_states
