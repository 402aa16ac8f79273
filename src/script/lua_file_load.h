// Loading a stage's Lua script files, with the result codes of the other file loads.
#pragma once

#include <lua.h>

#include <string>

#include "resources/file_load_funcs.h"

namespace FileLoadFuncs {

// Loads (does not run) the Lua script `name` as a chunk named after the file.
int LoadLuaBuffer(lua_State* state, const std::string& name);

}  // namespace FileLoadFuncs
