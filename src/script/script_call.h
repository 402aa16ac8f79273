// Calls of Lua globals by name from the game, with typed results. A Lua error becomes a
// ScriptError whose what() is "lua runtime error", a result of the wrong type one whose what()
// is "unable to make cast"; before either is raised the log gets the function's name and what
// went wrong (for a Lua error its message with file and line, and the Lua stack at the fault).
// The state's stack is back at its height after every call, failed or not.
#pragma once

#include <lua.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "script/lua_binding.h"

class Game;

class ScriptError : public std::runtime_error {
 public:
  static constexpr const char* kRuntimeError = "lua runtime error";
  static constexpr const char* kCastFailed = "unable to make cast";
  explicit ScriptError(const char* what) : std::runtime_error(what) {}
};

namespace script_call {

// Puts the stack back at its height when the scope ends, however it ends.
class StackGuard {
 public:
  explicit StackGuard(lua_State* state) : state_(state), top_(lua_gettop(state)) {}
  ~StackGuard() { lua_settop(state_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* state_;
  int top_;
};

// Arguments: a string as a string, an int as a number, a bool as a boolean, a game object as
// the object of its class (null as nil). False when the class is not registered in the state.
inline bool PushArgument(lua_State* state, const std::string& value) {
  lua_pushlstring(state, value.data(), value.size());
  return true;
}
inline bool PushArgument(lua_State* state, const char* value) {
  lua_pushstring(state, value);
  return true;
}
inline bool PushArgument(lua_State* state, int value) {
  lua_pushinteger(state, value);
  return true;
}
inline bool PushArgument(lua_State* state, bool value) {
  lua_pushboolean(state, value ? 1 : 0);
  return true;
}
template <typename T>
bool PushArgument(lua_State* state, const std::shared_ptr<T>& object) {
  return lua_binding::PushShared(state, object);
}
// The game scene sits above the script runtime, which never sees its class: the layer that
// registers "Game" into a state also says how a game is pushed (SetGamePusher). Before that,
// a game cannot be pushed (false, as for any unregistered class); null is still nil.
using GamePusher = bool (*)(lua_State* state, const std::shared_ptr<Game>& game);
void SetGamePusher(GamePusher push);
bool PushArgument(lua_State* state, const std::shared_ptr<Game>& game);
template <typename T>
bool PushArgument(lua_State* state, T* object) {
  return lua_binding::PushBorrowed(state, object);
}

// Pushes the error handler and the function; the handler's stack index.
int PrepareCall(lua_State* state, const char* name);
// Runs the prepared call with `arguments` arguments and one result; raises on a Lua error.
void Run(lua_State* state, const char* name, int handler, int arguments);
// Logs and raises for an argument that could not be pushed.
[[noreturn]] void FailArgument(const char* name);
// The result at the top of the stack; raises "unable to make cast" when it is not a number
// (int) or not a boolean (bool).
int IntResult(lua_State* state, const char* name);
bool BoolResult(lua_State* state, const char* name);

template <typename R = void, typename... A>
R CallGlobal(lua_State* state, const char* name, const A&... arguments) {
  StackGuard guard(state);
  const int handler = PrepareCall(state, name);
  const bool pushed = (PushArgument(state, arguments) && ... && true);
  if (!pushed) FailArgument(name);
  Run(state, name, handler, static_cast<int>(sizeof...(A)));
  if constexpr (std::is_same_v<R, int>) {
    return IntResult(state, name);
  } else if constexpr (std::is_same_v<R, bool>) {
    return BoolResult(state, name);
  } else {
    static_assert(std::is_void_v<R>, "script calls answer int, bool or nothing");
  }
}

}  // namespace script_call
