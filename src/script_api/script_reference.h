// The script reference (docs/script-api.md): every class, method, property, constant and free
// function the four kinds of state offer, with their arguments and results and the states
// that see each, and the Lua library the sandbox leaves them. It is written from what the
// registrations register while the four states are made, so it is as current as the game.
#pragma once

#include <string>

namespace script_api {

// The reference as Markdown. Installs the state APIs itself.
std::string GenerateScriptReference();

}  // namespace script_api
