// Hostile stage scripts against the game's four script states: each must end with a Lua error
// or a log line naming what happened, and the state must go on answering the game's calls.
#include "script/script_sandbox.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lualib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "script/lua_binding.h"
#include "script/lua_state_holder.h"
#include "script/script_call.h"
#include "script/script_states.h"
#include "support/scratch_dir.h"
#include "world/object.h"

namespace {

// Lets a unique_ptr close the state, also when a failed ASSERT leaves the test early.
struct StateCloser {
  void operator()(lua_State* state) const { lua_close(state); }
};
using StatePtr = std::unique_ptr<lua_State, StateCloser>;

// Any world object will do for its script face.
class Thing : public Object {
 public:
  Thing() : Object(1.0, 1.0, 0) {}
  void Update() override {}
};

using Maker = lua_State* (*)();
// Pairs a state's maker with the name that state gives itself in the log, which
// EveryStateStopsAnEndlessLoopAndNamesItself compares.
struct Kind {
  const char* name;
  Maker make;
};
const Kind kKinds[] = {{"mover", &script_states::CreateMoverState},
                       {"trigger", &script_states::CreateTriggerState},
                       {"event", &script_states::CreateEventState},
                       {"initializer", &script_states::CreateInitializerState}};

// Runs `code` as the script "hostile.lua" (its top level as the game runs a file: watched), then
// defines Alive, which the game can call to see that the state still works.
void Load(lua_State* state, const std::string& code) {
  const std::string alive = code + "\nfunction Alive() return 1 end\n";
  // The entry has to exist before the chunk runs, and it stays until the function returns, so the
  // top level is covered as well as the calls made later. A failed ASSERT here returns from Load
  // only; the calling test carries on.
  script_sandbox::Entry entry(state, "hostile.lua");
  ASSERT_EQ(luaL_loadbuffer(state, alive.data(), alive.size(), "hostile.lua"), 0);
  ASSERT_EQ(lua_pcall(state, 0, 0, 0), 0) << lua_tostring(state, -1);
}

// Calls Go as the game calls a script: "" when it answered, else what it raised.
std::string CallGo(lua_State* state) {
  // The exception carries just a general text, ScriptError::kRuntimeError in these tests. The Lua
  // message with its script line goes to the log, which is why the tests check both.
  try {
    script_call::CallGlobal<int>(state, "Go");
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "";
}

// One script and its expected outcome. raises is false where the script catches the error itself
// and still answers. In the coroutine loop, for example, coroutine.resume returns false and the
// message, select(2, ...) picks the message, and "and 0" turns it into the result 0. The log line
// is expected even then, so a caught stop does not go unnoticed.
struct Hostile {
  const char* what;
  const char* code;    // defines Go()
  const char* logged;  // a piece of the log once Go has been called
  bool raises;         // Go ends with a Lua error (else it answers)
};

// Everything a stage script could have used to reach the machine, and the ways it could have
// hung the game or taken its memory.
const Hostile kHostile[] = {
    {"shell", "function Go() os.execute('touch pwned') return 0 end",
     "[string \"hostile.lua\"]:1: os.execute is not available to stage scripts", true},
    {"pipe", "function Go() io.popen('touch pwned') return 0 end",
     "[string \"hostile.lua\"]:1: io.popen is not available to stage scripts", true},
    {"file", "function Go() io.open('pwned', 'w') return 0 end",
     "io.open is not available to stage scripts", true},
    {"remove", "function Go() os.remove('velmora.ini') return 0 end",
     "os.remove is not available to stage scripts", true},
    {"rename", "function Go() os.rename('velmora.ini', 'x') return 0 end",
     "os.rename is not available to stage scripts", true},
    {"exit", "function Go() os.exit(3) return 0 end", "os.exit is not available to stage scripts",
     true},
    {"environment", "function Go() return os.getenv('HOME') end",
     "os.getenv is not available to stage scripts", true},
    {"native code", "function Go() package.loadlib('libc.so.6', 'system') return 0 end",
     "package.loadlib is not available to stage scripts", true},
    {"require", "function Go() require('os') return 0 end",
     "require is not available to stage scripts", true},
    {"dofile", "function Go() dofile('velmora.ini') return 0 end",
     "dofile is not available to stage scripts", true},
    {"loadfile", "function Go() loadfile('velmora.ini') return 0 end",
     "loadfile is not available to stage scripts", true},
    {"debug", "function Go() debug.sethook() return 0 end",
     "debug.sethook is not available to stage scripts", true},
    {"registry", "function Go() return debug.getregistry() end",
     "debug.getregistry is not available to stage scripts", true},
    {"finalizer", "function Go() newproxy(true) return 0 end",
     "newproxy is not available to stage scripts", true},
    {"compiled chunk", "function Go() assert(loadstring(string.dump(function() end))) return 0 end",
     "のloadstringにコンパイル済みのチャンクが渡されたため、読み込みませんでした。([string "
     "\"hostile.lua\"]:1)",
     true},
    {"compiled pieces",
     "function Go() local s = string.dump(function() end) local f = load(function() local p = s s "
     "= nil return p end) return f == nil and 0 or 1 end",
     "のloadにコンパイル済みのチャンクが渡されたため", false},
    {"endless loop", "function Go() while true do end end",
     "ran too long (more than 20000000 instructions in one call of Go)", true},
    {"endless loop in a coroutine",
     "function Go() local co = coroutine.create(function() while true do end end) "
     "return select(2, coroutine.resume(co)) and 0 end",
     "[string \"hostile.lua\"]:1: function <[string \"hostile.lua\"]:1> ran too long", false},
    {"a loop that catches the watchdog",
     "function Go() while true do pcall(function() while true do end end) end end", "ran too long",
     true},
    {"a loop that catches the watchdog in a coroutine",
     "function Go() while true do coroutine.resume(coroutine.create(function() while true do end "
     "end)) end end",
     "ran too long", true},
    // The watchdog's error may be caught once, as a coroutine manager catches a failed mover;
    // a script that goes on looping after it is stopped at every further instruction.
    {"a handler that loops",
     "function Go() xpcall(function() while true do end end, function() while true do end end) "
     "return 0 end",
     "ran too long", false},
    {"a __tostring that loops",
     "function Go() return #tostring(setmetatable({}, {__tostring = function() while true do end "
     "end})) end",
     "ran too long", true},
    {"runaway allocation",
     "function Go() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 4096) .. i end end",
     "のメモリが上限(65536 KB)に達したため、確保を拒否しました。(Go)", true},
    {"a string past the cap", "function Go() return #string.rep('x', 2^40) end",
     "string.rep: the result would be larger than 64 MB", true},
    {"an empty string repeated for ever", "function Go() return #string.rep('', 2^52) end", "",
     false},
    {"a shift that never ends", "function Go() table.insert({}, -2^31, 1) return 0 end",
     "table.insert: position -2147483648 is too far before the end (1)", true},
    {"deep recursion", "local function f(n) return 1 + f(n + 1) end function Go() return f(1) end",
     "stack overflow", true},
    {"recursion through metamethods",
     "local t = setmetatable({}, {}) getmetatable(t).__index = function(s, k) return s[k] end "
     "function Go() return t.x end",
     "stack overflow", true},
    {"a pattern that overflows the C stack",
     "function Go() return string.match('a', string.rep('a?', 200000)) end",
     "string.match: the pattern has more than 256 repetitions and captures", true},
    {"the same through gsub", "function Go() return ('a'):gsub(string.rep('(a?)', 300), '') end",
     "string.gsub: the pattern has more than 256", true},
};

TEST(ScriptSandbox, HostileScriptsEndWithALineAndTheStateGoesOn) {
  // A file left by an earlier run would make the last check fail, so it is removed first.
  std::filesystem::remove("pwned");
  for (const Hostile& hostile : kHostile) {
    // Each script gets a new state, so globals it changed or memory it filled cannot alter the
    // outcome of the next one.
    StatePtr state(script_states::CreateEventState());
    Load(state.get(), hostile.code);
    // Capturing starts after Load, so a matching line must come from the call of Go and not from
    // loading the script.
    logging::Capture log;
    const std::string raised = CallGo(state.get());
    EXPECT_EQ(raised, hostile.raises ? ScriptError::kRuntimeError : "") << hostile.what;
    EXPECT_TRUE(log.Contains(hostile.logged)) << hostile.what << "\n" << log.Text();
    // The same state has to answer an ordinary call after the stop: a spent instruction budget or
    // a full memory must not carry over into it.
    EXPECT_EQ(script_call::CallGlobal<int>(state.get(), "Alive"), 1) << hostile.what;
    // Neither the failed call nor the good one may leave values on the stack, or they would add up
    // over a long game.
    EXPECT_EQ(lua_gettop(state.get()), 0) << hostile.what;
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ScriptSandbox, EveryStateStopsAnEndlessLoopAndNamesItself) {
  for (const Kind& kind : kKinds) {
    StatePtr state(kind.make());
    Load(state.get(),
         "local function Spin()\n  local n = 0\n  while true do n = n + 1 end\nend\n"
         "function Go() Spin() end");
    logging::Capture log;
    EXPECT_EQ(CallGo(state.get()), ScriptError::kRuntimeError) << kind.name;
    EXPECT_TRUE(log.Contains(std::string("Luaステート\"") + kind.name +
                             "\"のスクリプトを停止しました。:[string \"hostile.lua\"]:3: "
                             "function 'Spin' ran too long"))
        << log.Text();
    // The budget is the call's: the next call starts afresh.
    EXPECT_EQ(script_call::CallGlobal<int>(state.get(), "Alive"), 1) << kind.name;
  }
}

TEST(ScriptSandbox, AFileThatLoopsAtItsTopLevelIsStoppedWhileItLoads) {
  StatePtr state(script_states::CreateTriggerState());
  const std::string code = "while true do end";
  // Load cannot be used here, since it asserts that the chunk succeeds. The entry is opened by
  // hand in the same order: first the entry, then the load and the call.
  script_sandbox::Entry entry(state.get(), "trigger_def.lua");
  ASSERT_EQ(luaL_loadbuffer(state.get(), code.data(), code.size(), "trigger_def.lua"), 0);
  // The chunk is called directly and not through CallGlobal, so the stop arrives as a plain Lua
  // error code with its message on the stack. As the loop is in no function, the message speaks of
  // the main chunk.
  EXPECT_NE(lua_pcall(state.get(), 0, 0, 0), 0);
  EXPECT_NE(std::string(lua_tostring(state.get(), -1)).find("main chunk ran too long"),
            std::string::npos);
}

// A compiled chunk among the stage's files; text whose first byte is the signature's (all Lua
// looks at), also behind the byte order mark that decoding drops; a file that raises a table.
TEST(ScriptSandbox, StageFilesLoadAsTextOnlyAndEveryErrorValueIsLogged) {
  std::string compiled;
  {
    StatePtr plain(luaL_newstate());
    // The inner function is dumped, not run. It would set the global Ran, which the loop below
    // looks for to prove that the compiled body was not executed.
    const std::string code = "return string.dump(function() Ran = true end)";
    luaL_openlibs(plain.get());
    ASSERT_EQ(luaL_loadbuffer(plain.get(), code.data(), code.size(), "dump"), 0);
    ASSERT_EQ(lua_pcall(plain.get(), 0, 1, 0), 0);
    size_t size = 0;
    const char* bytes = lua_tolstring(plain.get(), -1, &size);
    // The length is passed along because compiled code may contain zero bytes, at which a plain C
    // string would end.
    compiled.assign(bytes, size);
  }
  ScratchDir dir;
  dir.Write("resources/data/compiled.lua", compiled);
  // The three bytes of the mark come before the signature byte, so a check of the undecoded first
  // byte alone would miss it. The hexadecimal escape ends at L, which is no hexadecimal digit; a
  // following digit or a letter from a to f would be taken into the number.
  dir.Write("resources/data/marked.lua", "\xEF\xBB\xBF\x1bLua = 1\n");
  dir.Write("resources/data/escape.lua", "\x1b = 1\n");
  dir.Write("resources/data/table.lua", "error({})\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {
      {"compiled.lua",
       "FileLoadFuncs::LoadLuaBuffer コンパイル済みのチャンクは読み込めません。(compiled.lua)"},
      {"marked.lua",
       "FileLoadFuncs::LoadLuaBuffer コンパイル済みのチャンクは読み込めません。(marked.lua)"},
      {"escape.lua",
       "FileLoadFuncs::LoadLuaBuffer コンパイル済みのチャンクは読み込めません。(escape.lua)"},
      {"table.lua",
       "Luaファイル\"table.lua\"の読み込みに失敗しました。(final_file:table.lua)\n"
       "(error object is a table value)"},
  };
  for (const Case& c : cases) {
    logging::Capture log;
    LuaStateHolder holder;
    // The state and the file name are given before Init, which loads the file and returns -1 for
    // each of these cases.
    holder.SetState(script_states::CreateMoverState());
    holder.AddFile(c.file);
    EXPECT_EQ(holder.Init(), -1) << c.file;
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // Still nil for compiled.lua, so the file was refused before running and not merely reported
    // afterwards.
    lua_getglobal(holder.state(), "Ran");
    EXPECT_TRUE(lua_isnil(holder.state(), -1)) << c.file;
  }
  // The file manager is shared by the whole process, so the loader added here would otherwise stay
  // after the test.
  files.RemoveAllLoaders();
}

// The counterpart of the table of refused calls: ordinary library use has to keep its standard
// results, including functions the sandbox limits, such as table.insert, load and loadstring.
TEST(ScriptSandbox, WhatStageScriptsKeep) {
  StatePtr state(script_states::CreateMoverState());
  // A few results traced: co(1) yields 1 + 1 = 2, and co(5) resumes with b = 5 and returns 10.
  // Inserting 0 at position 1 of {1, 2} gives {0, 1, 2}, and the insert without a position appends
  // 9. The reader given to load returns 'return ', then '3', then nil, which ends the chunk, so
  // the loaded function returns 3.
  Load(state.get(), R"(
    function Go()
      local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
      assert(co(1) == 2 and co(5) == 10)
      assert(string.format('%03d', 7) == '007' and ('a-b'):gsub('-', '+') == 'a+b')
      assert(table.concat({1, 2}, ',') == '1,2' and math.floor(2.5) == 2)
      local t = {1, 2}
      table.insert(t, 1, 0)
      table.insert(t, 9)
      assert(table.concat(t, ',') == '0,1,2,9')
      assert(type(os.clock()) == 'number' and type(os.time()) == 'number')
      assert(os.date('%Y', 0) ~= nil and os.difftime(2, 1) == 1)
      assert(type(debug.traceback()) == 'string')
      assert(loadstring('return 1 + 1')() == 2)
      local pieces = { 'return ', '3' }
      assert(load(function() return table.remove(pieces, 1) end)() == 3)
      assert(select(2, pcall(error, 'x', 0)) == 'x')
      assert(tostring(12) == '12' and tostring(nil) == 'nil')
      return 0
    end
  )");
  // A failed assert in the script would come back as an error text, so "" means that every line of
  // Go held.
  EXPECT_EQ(CallGo(state.get()), "");
}

TEST(ScriptSandbox, ErrorValuesOfEveryKindGiveALine) {
  StatePtr state(script_states::CreateEventState());
  // Three error values that are not strings: a table without a text form, one whose __tostring
  // itself raises a table, and one whose __tostring works. The first two are logged by their type;
  // the third is logged with the text it gives.
  Load(state.get(), R"(
    local failing = setmetatable({}, {__tostring = function() error(setmetatable({}, {})) end})
    function Table() error({}) end
    function Failing() error(failing) end
    function Texted() error(setmetatable({}, {__tostring = function() return 'a texted error' end})) end
    function Report() return #tostring(failing) end
  )");
  logging::Capture log;
  for (const char* name : {"Table", "Failing", "Texted"}) {
    // Whether or not the value can be turned into text, the caller gets the same ScriptError; a
    // failure while building the message must not replace it.
    EXPECT_THROW(script_call::CallGlobal<int>(state.get(), name), ScriptError);
  }
  EXPECT_TRUE(
      log.Contains("\"Table\"の実行中にエラーが発生しました。\n(error object is a table value)"))
      << log.Text();
  EXPECT_TRUE(
      log.Contains("\"Failing\"の実行中にエラーが発生しました。\n(error object is a table value)"));
  EXPECT_TRUE(log.Contains("\"Texted\"の実行中にエラーが発生しました。\na texted error"));
  // A script's own report of such an error does not fail on it.
  EXPECT_GT(script_call::CallGlobal<int>(state.get(), "Report"), 0);
}

TEST(ScriptSandbox, BoundObjectsHideTheirMetatablesAndCheckTheirMetamethods) {
  StatePtr state(script_states::CreateEventState());
  // getmetatable returns the class name in place of the table, for the instance and for the class,
  // and setmetatable is refused. A script thus has no table through which to replace or call the
  // metamethods.
  Load(state.get(), R"(
    function Go()
      local v = Vector2D(1, 2)
      assert(getmetatable(v) == 'Vector2D' and getmetatable(Vector2D) == 'Vector2D')
      assert(not pcall(setmetatable, Vector2D, {}))
      return 0
    end
  )");
  EXPECT_EQ(CallGo(state.get()), "");

  // What a script could do with the metamethods if it ever got them, done from C.
  lua_State* L = state.get();
  ASSERT_TRUE(lua_binding::PushOwned(L, lua_binding::Vector(3, 4)));
  lua_setglobal(L, "v");
  lua_getglobal(L, "v");
  // The C function ignores the name shown to scripts and pushes the real metatable. From here the
  // stack holds v and, above it, the metatable; the steps below return to that layout before each
  // lua_getfield, which looks at the top.
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_getfield(L, -1, "__tostring");
  lua_pushnumber(L, 5);
  // The message takes the place of the function and its argument, so popping one value uncovers
  // the metatable again.
  EXPECT_NE(lua_pcall(L, 1, 1, 0), 0);
  EXPECT_NE(std::string(lua_tostring(L, -1))
                .find("__tostring: argument 1 must be an object of "
                      "the game, got number"),
            std::string::npos);
  lua_pop(L, 1);
  lua_getfield(L, -1, "__gc");
  lua_getglobal(L, "v");
  // Runs the finalizer by hand while the global v still refers to the object. No result is
  // requested, so the metatable is on top again for the next lookup.
  EXPECT_EQ(lua_pcall(L, 1, 0, 0), 0);
  lua_getfield(L, -1, "__gc");
  lua_pushnumber(L, 5);
  // Given something that is no object, the finalizer does nothing and raises nothing, unlike
  // __tostring: an error has no script line to point at when the collector makes the call.
  EXPECT_EQ(lua_pcall(L, 1, 0, 0), 0);
  lua_settop(L, 0);
  // v can still be reached but was finalized above, so reading x has to end in a Lua error and not
  // touch the destroyed value.
  Load(L, "function Go() return v.x end");
  logging::Capture log;
  EXPECT_EQ(CallGo(L), ScriptError::kRuntimeError);
  EXPECT_TRUE(log.Contains("Vector2D.x: must be called on a Vector2D")) << log.Text();
}

TEST(ScriptSandbox, NumbersTheWorldCannotHoldAreRefusedByName) {
  StatePtr state(script_states::CreateEventState());
  // The test keeps its own share of the object, so it can read the fields after the scripts have
  // run.
  std::shared_ptr<Object> object = std::make_shared<Thing>();
  ASSERT_TRUE(lua_binding::PushShared(state.get(), object));
  lua_setglobal(state.get(), "o");
  struct Case {
    const char* code;
    const char* logged;
  };
  // Finite is not enough where an int is wanted: 3e9 lies above 2147483647, and -2^31 - 1 is
  // -2147483649, one below the smallest int. Both are refused before the conversion, which C++
  // leaves undefined for a value out of range.
  const Case cases[] = {
      {"o.t = 0/0", "Object.t: argument 1 must be a finite number, got"},
      {"o.r = 1/0", "Object.r: argument 1 must be a finite number, got inf"},
      {"o.vh = -1/0", "Object.vh: argument 1 must be a finite number, got -inf"},
      {"o:AddGravity(0/0)", "Object:AddGravity: argument 1 must be a finite number"},
      {"Vector2D(1, 1/0)", "Vector2D.Vector2D: argument 2 must be a finite number, got inf"},
      {"Vector2D(1, 2):Set(0/0, 1)", "Vector2D:Set: argument 1 must be a finite number"},
      {"o:StartLinearMove(Vector2D(1, 2), 3e9)",
       "Object:StartLinearMove: argument 2 must be a number in the int range, got 3000000000"},
      {"GameSound.DeleteSoundPlayHandle(-2^31 - 1)",
       "GameSound.DeleteSoundPlayHandle: argument 1 must be a number in the int range"},
  };
  for (const Case& c : cases) {
    // Go is redefined for each case in the same state, where o stays set. The added return 0 makes
    // a statement that was wrongly accepted end as a success, so the check below would notice it.
    Load(state.get(), std::string("function Go() ") + c.code + " return 0 end");
    logging::Capture log;
    EXPECT_EQ(CallGo(state.get()), ScriptError::kRuntimeError) << c.code;
    EXPECT_TRUE(log.Contains(std::string("[string \"hostile.lua\"]:1: ") + c.logged)) << log.Text();
  }
  // The refusal has to come before the write: t and r keep their values although the script tried
  // to store NaN and infinity in them.
  EXPECT_EQ(object->t, 0);
  EXPECT_EQ(object->r, 0);
  // Within the range, fractions are cut toward zero as before.
  Load(state.get(), "function Go() o:StartLinearMove(Vector2D(1, 2), 2.9) return 0 end");
  EXPECT_EQ(CallGo(state.get()), "");
}

TEST(ScriptSandbox, UsageIsCountedPerState) {
  StatePtr state(script_states::CreateTriggerState());
  // The loop turns 100000 times and each turn costs at least one instruction, which gives the
  // lower bound below. It stays far under the 20000000 allowed for one call, so Go ends normally.
  Load(state.get(), "function Go() local s = 0 for i = 1, 100000 do s = s + i end return 0 end");
  EXPECT_EQ(CallGo(state.get()), "");
  const script_sandbox::Usage usage = script_sandbox::GetUsage(state.get());
  EXPECT_GE(usage.busiest_call, 100000);
  // Loading was an entry too, named hostile.lua, but it just defined two functions, so the call of
  // Go remains the busiest.
  EXPECT_EQ(usage.busiest_entry, "Go");
  EXPECT_GT(usage.peak_bytes, usage.bytes / 2);
  EXPECT_GT(usage.bytes, 0u);
}

}  // namespace
