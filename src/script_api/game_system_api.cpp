// "GameSystem": printing to the log and the screen, in every state.
#include "script/lua_binding.h"
#include "script/utility_funcs_for_lua.h"
#include "script_api/script_api.h"

namespace script_api {

void RegisterGameSystem(lua_State* state) {
  namespace U = UtilityFuncsForLua;
  lua_binding::TableBuilder(state, "GameSystem")
      .Function<&U::PrintToConsole>("PrintToConsole")
      .Function<&U::PrintToScreen>("PrintToScreen")
      .Function<&U::PrintToConsoleAndScreen>("PrintToConsoleAndScreen");
}

}  // namespace script_api
