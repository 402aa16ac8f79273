/*
 * Checks calls from C++ to global Lua functions: typed results, Lua errors raised as ScriptError,
 * results that do not fit the requested type, and a cheat_detected thrown beneath a script. The
 * fixture loads a few small functions into a new state, and the tests call them by name. Most
 * tests also check that the stack is empty again afterwards.
 */
#include "script/script_call.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lualib.h>

#include <string>

#include "base/cheat_detected.h"
#include "base/log.h"

namespace {

class ScriptCall : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = luaL_newstate();
    luaL_openlibs(state_);
    const std::string code =
        "function Twice(n) return n * 2 end\n"
        "function Negate(b) return not b end\n"
        "function Nothing() end\n"
        "function Text() return 'seven' end\n"
        "function Fails()\n"
        "  local t = nil\n"
        "  return t.field\n"
        "end\n"
        "function Deeper()\n"
        "  local value = Fails()\n"
        "  return value\n"
        "end\n";
    ASSERT_EQ(luaL_loadbuffer(state_, code.data(), code.size(), "calls.lua"), 0);
    ASSERT_EQ(lua_pcall(state_, 0, 0, 0), 0);
  }
  void TearDown() override { lua_close(state_); }

  // The description of what the call raised, or "" when it raised nothing.
  template <typename R, typename... A>
  std::string Failure(const char* name, const A&... arguments) {
    // Only ScriptError becomes text; a cheat_detected is not turned into a description here.
    try {
      script_call::CallGlobal<R>(state_, name, arguments...);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "";
  }

  lua_State* state_ = nullptr;
};

TEST_F(ScriptCall, ResultsComeBackTyped) {
  EXPECT_EQ(script_call::CallGlobal<int>(state_, "Twice", 21), 42);
  EXPECT_FALSE(script_call::CallGlobal<bool>(state_, "Negate", true));
  script_call::CallGlobal(state_, "Text");  // a result nobody asked for is dropped
  EXPECT_EQ(lua_gettop(state_), 0);
}

TEST_F(ScriptCall, ALuaErrorIsLoggedWithItsLineAndTraceThenRaised) {
  logging::Capture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Failure<int>("Deeper"), "lua runtime error");
    EXPECT_EQ(lua_gettop(state_), 0) << "repeated failures must not grow the stack";
  }
  EXPECT_TRUE(
      log.Contains("Luaの関数\"Deeper\"の実行中にエラーが発生しました。\n"
                   "[string \"calls.lua\"]:7: attempt to index local 't' (a nil value)\n"
                   "stack traceback:"))
      << log.Text();
  EXPECT_TRUE(log.Contains("calls.lua\"]:7 in function 'Fails'")) << log.Text();
  // Deeper is called from C++, so Lua has no name for it and the trace shows where it was defined.
  EXPECT_TRUE(log.Contains("calls.lua\"]:10 in function <")) << log.Text();

  // An undefined name is nil, and calling it takes the same path as an error inside a function.
  EXPECT_EQ(Failure<int>("Missing"), "lua runtime error");
  EXPECT_TRUE(log.Contains("Luaの関数\"Missing\"の実行中にエラーが発生しました。\n"));
  EXPECT_EQ(lua_gettop(state_), 0);
}

TEST_F(ScriptCall, AResultOfTheWrongTypeCannotBeCast) {
  logging::Capture log;
  EXPECT_EQ(Failure<int>("Text"), "unable to make cast") << "a string is no int";
  EXPECT_EQ(Failure<int>("Nothing"), "unable to make cast") << "nothing is no int";
  EXPECT_EQ(Failure<bool>("Twice", 1), "unable to make cast") << "a number is no bool";
  EXPECT_EQ(Failure<int>("Negate", false), "unable to make cast") << "a bool is no int";
  EXPECT_EQ(lua_gettop(state_), 0);
  EXPECT_TRUE(log.Contains(
      "Luaの関数\"Text\"の戻り値を変換できません。(numberが必要ですが、stringが返されました。)\n"));
}

}  // namespace

namespace {

int Tampered() { throw cheat_detected("score"); }

}  // namespace

// A tamper found inside a call from a script still ends the program, even when the script
// catches the Lua error (as coroutine runners do).
TEST_F(ScriptCall, ATamperInsideAScriptIsRaisedEvenWhenTheScriptCatchesIt) {
  { lua_binding::TableBuilder(state_, "Probe").Function<&Tampered>("Tampered"); }
  // The throw meets Lua in three ways: a pcall that turns it into the result 0, a coroutine whose
  // resume result is ignored, and no handler at all. The first two finish normally as far as Lua
  // can tell, so CallGlobal has to raise it without relying on a Lua error.
  const std::string code =
      "function Caught() local ok = pcall(Probe.Tampered) return ok and 1 or 0 end\n"
      "function InCoroutine()\n"
      "  local co = coroutine.create(function() Probe.Tampered() end)\n"
      "  coroutine.resume(co)\n"
      "  return 0\n"
      "end\n"
      "function Uncaught() Probe.Tampered() return 0 end\n";
  ASSERT_EQ(luaL_loadbuffer(state_, code.data(), code.size(), "tamper.lua"), 0);
  ASSERT_EQ(lua_pcall(state_, 0, 0, 0), 0);
  for (const char* name : {"Caught", "InCoroutine", "Uncaught"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(script_call::CallGlobal<int>(state_, name), cheat_detected);
    // Raised once: the next call runs normally.
    EXPECT_EQ(script_call::CallGlobal<int>(state_, "Twice", 2), 4);
  }
}
