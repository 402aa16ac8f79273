/*
 * Checks how bound C++ classes and functions look to a Lua script: building and changing values,
 * the text of errors for wrong arguments, the names a mover state offers, and the lookup of
 * properties through a base class. The ScriptState tests hand Lua code to Run, which returns the
 * error text, so a failed assert inside the script reaches C++ as a string and "" means success.
 * The property test needs classes of its own, so it opens a plain Lua state, registers them there
 * and closes the state itself.
 */
#include "script/lua_binding.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lualib.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "script/script_states.h"

namespace {

// A bare mover state: what a script sees before any enemy exists.
class ScriptState : public ::testing::Test {
 protected:
  void SetUp() override { state_ = script_states::CreateMoverState(); }
  void TearDown() override { lua_close(state_); }

  // Runs code as the chunk "case.lua"; the error message, or "".
  std::string Run(const std::string& code) {
    // The stack height is restored at the end, so a message left by a failed call does not pile up
    // under the next Run on the same state.
    const int top = lua_gettop(state_);
    std::string error;
    // A failed load skips the call, and either failure leaves its message on top of the stack. The
    // text is copied before lua_settop drops it, since Lua may free it after that.
    if (luaL_loadbuffer(state_, code.data(), code.size(), "case.lua") != 0 ||
        lua_pcall(state_, 0, 0, 0) != 0) {
      error = lua_tostring(state_, -1);
    }
    lua_settop(state_, top);
    return error;
  }

  lua_State* state_ = nullptr;
};

TEST_F(ScriptState, VectorsAndListsAreBuiltAndOwnedByTheScript) {
  EXPECT_EQ(Run(R"(
    local zero = Vector2D()
    assert(zero.x == 0 and zero.y == 0)
    local v = Vector2D(3, 4)
    assert(v.x == 3 and v.y == 4)
    v:Set(5, 6)
    v.y = 7.5
    assert(v.x == 5 and v.y == 7.5)
    local list = vector()
    list:push_back(v)
    list:push_back(Vector2D(1, 2))
    -- Many short-lived values: the collector frees them (the sanitizer would see a leak).
    for i = 1, 1000 do local tmp = Vector2D(i, i) end
    collectgarbage()
    assert(tostring(v):find("Vector2D") == 1)
  )"),
            "");
}

TEST_F(ScriptState, WrongArgumentsNameTheMethodTheArgumentAndTheScriptLine) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"local v = Vector2D(); v:Set('a', 1)",
       "case.lua\"]:1: Vector2D:Set: argument 1 must be number, got string"},
      {"local v = Vector2D(); v:Set(1)", "Vector2D:Set: expects 2 argument(s), got 1"},
      {"local v = Vector2D(); v.Set(1, 2, 3)",
       "Vector2D:Set: must be called on a Vector2D (with ':'), got number"},
      {"local v = Vector2D(); v.x = 'far'", "Vector2D.x: argument 1 must be number, got string"},
      {"local v = Vector2D(); v.z = 1", "Vector2D has no property \"z\""},
      {"local v = Vector2D(1)", "Vector2D.Vector2D: expects () or (x, y), got 1 argument(s)"},
      {"local l = vector(); l:push_back(3)",
       "vector:push_back: argument 1 must be Vector2D, got number"},
      {"local l = vector(); l:push_back(vector())",
       "vector:push_back: argument 1 must be Vector2D, got userdata"},
      {"\n\nGameSystem.PrintToConsole(5)",
       "case.lua\"]:3: GameSystem.PrintToConsole: argument 1 must be string, got number"},
      {"Manager.GetSoundManager():PlaySound(nil)",
       "SoundManager:PlaySound: argument 1 must be string, got nil"},
      {"GameSound.PlaySoundByHandle(1, 1)",
       "GameSound.PlaySoundByHandle: argument 2 must be boolean, got number"},
  };
  for (const Case& c : cases) {
    const std::string error = Run(c.code);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n  gave: " << error;
  }
}

TEST_F(ScriptState, TheMoverStateHasItsOwnPiecesOnly) {
  // The mover state plays sounds by handle only; music and the event pieces are elsewhere.
  EXPECT_EQ(Run(R"(
    assert(type(GameSound.CreateSoundPlayHandle) == "function")
    assert(GameSound.PlayMusic == nil)
    assert(std_vector == nil and Game == nil and Character == nil)
    assert(Enemy.LEFT == 0 and Enemy.RIGHT == 1)
    assert(type(coroutine.create) == "function")
  )"),
            "");
}

TEST_F(ScriptState, PrintingKeepsThePercentSign) {
  logging::Capture log;
  // The doubled backslash leaves the escape for Lua to turn into a line break. If the text were
  // used as a format, %d would read an argument that was not passed.
  EXPECT_EQ(Run("GameSystem.PrintToConsole('100% sure %d\\n')"), "");
  EXPECT_TRUE(log.Contains("100% sure %d\n"));
}

// Sides is not virtual, so Shape's getter gives 0 and Square's gives 4 for the same object: the
// number a script reads tells which registration answered.
struct Shape {
  double size = 1;
  int Sides() const { return 0; }
  int Kind() const { return 1; }
};
struct Square : Shape {
  double colour = 2;
  int Sides() const { return 4; }
};

// Instances see their class's properties over their base's, whichever was registered first:
// a base property added after the class that inherits it still reaches its instances.
TEST(ClassProperties, OwnOverTheBasesWhateverTheOrderOfRegistration) {
  lua_State* state = luaL_newstate();
  luaL_openlibs(state);
  {
    // Held in a variable, unlike Square's builder, because kind is added through it once Square
    // has been registered.
    lua_binding::ClassBuilder<Shape> shape(state, "Shape");
    shape.Field<double, &Shape::size>("size").ReadOnly<&Shape::Sides>("sides");
    lua_binding::ClassBuilder<Square>(state, "Square")
        .Base<Shape>()
        .Field<double, &Square::colour>("colour")
        .ReadOnly<&Square::Sides>("sides");
    shape.ReadOnly<&Shape::Kind>("kind");
  }
  Square square;
  // Lua works on this local itself, not on a copy: the 5 and 6 the script writes are read from
  // square below. The object must therefore outlive its use in the state.
  lua_binding::PushBorrowed(state, &square);
  lua_setglobal(state, "square");
  const std::string code = R"(
    assert(square.size == 1 and square.colour == 2)
    assert(square.sides == 4, "the class's own getter")
    assert(square.kind == 1, "a base property registered later")
    square.size = 5
    square.colour = 6
    local ok, message = pcall(function() square.sides = 3 end)
    assert(not ok and message:find("Square.sides is read only", 1, true), message)
    ok, message = pcall(function() square.corners = 3 end)
    assert(not ok and message:find("Square has no property \"corners\"", 1, true), message)
  )";
  ASSERT_EQ(luaL_loadbuffer(state, code.data(), code.size(), "case.lua"), 0);
  EXPECT_EQ(lua_pcall(state, 0, 0, 0), 0) << lua_tostring(state, -1);
  EXPECT_EQ(square.size, 5);
  EXPECT_EQ(square.colour, 6);
  lua_close(state);
}

}  // namespace
