#include "script/script_call.h"

#include "base/log.h"
#include "script/call_observer.h"
#include "script/script_sandbox.h"

namespace script_call {

namespace {

constexpr int kTracebackDepth = 20;

CallObserver call_observer = nullptr;
GamePusher game_pusher = nullptr;

// The error handler: the message with the Lua stack at the fault, gathered before the stack
// unwinds.
int Traceback(lua_State* state) {
  std::string text = script_sandbox::DescribeError(state, 1);
  text += "\nstack traceback:";
  lua_Debug frame;
  for (int level = 1; level <= kTracebackDepth && lua_getstack(state, level, &frame); ++level) {
    lua_getinfo(state, "Sln", &frame);
    text += "\n\t";
    if (std::string(frame.what) == "tail") {
      text += "(tail call)";
      continue;
    }
    text += frame.short_src;
    if (frame.currentline > 0) text += ":" + std::to_string(frame.currentline);
    if (frame.name != nullptr && *frame.name != '\0') {
      text += std::string(" in function '") + frame.name + "'";
    } else if (*frame.what == 'm') {
      text += " in main chunk";
    } else if (*frame.what == 'C') {
      text += " in C function";
    } else {
      text += " in function <" + std::string(frame.short_src) + ":" +
              std::to_string(frame.linedefined) + ">";
    }
  }
  lua_pushlstring(state, text.data(), text.size());
  return 1;
}

// Where each state keeps its error handler: made once, since a fresh closure for every call
// would hand the collector garbage from every mover in every frame.
const char kTracebackKey = 0;

void PushTraceback(lua_State* state) {
  lua_pushlightuserdata(state, const_cast<char*>(&kTracebackKey));
  lua_rawget(state, LUA_REGISTRYINDEX);
  // The first call in a state reads nil here, which gives a null function pointer, and goes on to
  // store the handler. Both paths leave exactly one value on the stack.
  if (lua_tocfunction(state, -1) == &Traceback) return;
  lua_pop(state, 1);
  lua_pushcfunction(state, &Traceback);
  lua_pushlightuserdata(state, const_cast<char*>(&kTracebackKey));
  lua_pushvalue(state, -2);
  lua_rawset(state, LUA_REGISTRYINDEX);
}

[[noreturn]] void FailCast(lua_State* state, const char* name, const char* wanted) {
  Log("Luaの関数\"%s\"の戻り値を変換できません。(%sが必要ですが、%sが返されました。)\n", name,
      wanted, luaL_typename(state, -1));
  throw ScriptError(ScriptError::kCastFailed);
}

}  // namespace

void SetGamePusher(GamePusher push) { game_pusher = push; }

bool PushArgument(lua_State* state, const std::shared_ptr<Game>& game) {
  if (game != nullptr && game_pusher != nullptr) return game_pusher(state, game);
  lua_pushnil(state);
  return game == nullptr;
}

int PrepareCall(lua_State* state, const char* name) {
  PushTraceback(state);
  const int handler = lua_gettop(state);
  // Raw: a metatable a script gave the globals would run script code here, outside any
  // protected call, where its error could not be caught.
  lua_pushstring(state, name);
  lua_rawget(state, LUA_GLOBALSINDEX);
  return handler;
}

void SetCallObserver(CallObserver observer) { call_observer = observer; }

void Run(lua_State* state, const char* name, int handler, int arguments) {
  const CallObserver observer = call_observer;
  if (observer != nullptr) observer(true);
  int status = 0;
  {
    script_sandbox::Entry entry(state, name);
    status = lua_pcall(state, arguments, 1, handler);
  }
  if (observer != nullptr) observer(false);
  lua_binding::RaiseNotedTamper();
  if (status == 0) return;
  const std::string message = script_sandbox::DescribeError(state, -1);
  Log("Luaの関数\"%s\"の実行中にエラーが発生しました。\n%s\n", name, message.c_str());
  throw ScriptError(ScriptError::kRuntimeError);
}

void FailArgument(const char* name) {
  Log("Luaの関数\"%s\"に引数を渡せませんでした。\n", name);
  throw ScriptError(ScriptError::kRuntimeError);
}

int IntResult(lua_State* state, const char* name) {
  // The exact type is tested because lua_tointeger would also accept a numeric string such as "5".
  if (lua_type(state, -1) != LUA_TNUMBER) FailCast(state, name, "number");
  return static_cast<int>(lua_tointeger(state, -1));
}

bool BoolResult(lua_State* state, const char* name) {
  // A function that returns nothing yields nil, which is refused here instead of being read as
  // false.
  if (lua_type(state, -1) != LUA_TBOOLEAN) FailCast(state, name, "boolean");
  return lua_toboolean(state, -1) != 0;
}

}  // namespace script_call
