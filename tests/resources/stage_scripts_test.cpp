// The shipped stage scripts (resources/data), run in plain Lua states against a stand-in game
// that answers like the real one: the stage plays its waves in order on the route the player
// chose and ends in the clear, a game over (fallen player or lost planet) leads to the continue
// prompt once, a continued game starts at the lost wave on the same route, and a failing
// coroutine is reported by name without stopping the others.
#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Every script is read through this path, and ReadData appends the bare file name to it.
const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// Returns the whole file as one string. A file that cannot be opened gives an empty string, not an
// error, and Lua runs an empty chunk without complaint. EachStateGetsItsGlobalsFromItsOwnFiles
// therefore checks for emptiness before it loads anything.
std::string ReadData(const std::string& name) {
  // Binary mode hands Lua the exact bytes of the file, with no newline translation on platforms
  // that do it.
  std::ifstream in(kDataDir / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stand-in for the game in Lua. Only the methods the real game offers exist (any other name
// is an error), and they answer as the game would: the banner shows for 100 frames, a wave
// releases its enemies over 60 frames and they are shot down 100 frames later, a talk window
// is read in 30 frames (a wave caption closes itself after 150), the wave score counts for 320
// frames, the result for 200 and an automatic move for 150. Triggers are decided after Process,
// as in the game's frame. Calls that matter to the stage are noted in Calls.
constexpr const char* kStandIn = R"LUA(
Calls = {}
Printed = {}
local function Note(...)
  local parts = {}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring(select(i, ...)) end
  Calls[#Calls + 1] = table.concat(parts, " ")
end

World = { banner = 0, talk = 0, ready = nil, generating = 0, enemies = 0, shoot_down = 0,
          counting = 0, result = 0, continued = false, player_dead = false,
          planet_danger = false, planet_lost = false, answer = "1", route = "ground",
          variables = {}, active = {}, pending = {}, characters = {} }

GameSystem = { PrintToConsole = function(text) Printed[#Printed + 1] = text end }
GameSound = {
  PlayMusic = function(id) Note("Music", id) return 0 end,
  PlayNoLoopMusic = function(id) Note("Jingle", id) return 0 end,
  StopMusic = function() return 0 end,
  IsMusicPlaying = function() return true end,
  IsAssignedMusicPlaying = function(id) return false end,
  PlaySoundEffect = function(id) return 0 end,
  CreateSoundPlayHandle = function(id) Note("Handle", id) return 3 end,
  PlaySoundByHandle = function(handle, loop) Note("Loop", handle, loop) return 0 end,
  StopSoundByHandle = function(handle) Note("StopLoop", handle) return 0 end,
  DeleteSoundPlayHandle = function(handle) return 0 end,
}
Game = { Normal = 0, CantReturn = 1, OnlyContinue = 2 }
Character = { LEFT = 0, RIGHT = 1, StandAlone = 0, Control = 1 }
function Vector2D(x, y) return { x = x, y = y } end

-- Event characters: the player and whatever the stage makes.
local function NewCharacter(name, t, r)
  local c = { name = name, t = t, r = r, moving = 0 }
  function c:StartLinearMove(goal, frames)
    assert(type(goal.x) == "number" and type(frames) == "number")
    self.moving = frames
  end
  function c:IsAutoMoving() return self.moving > 0 end
  function c:ChangeMode(mode) Note("Mode", self.name, mode) end
  function c:ChangeDirection(direction) assert(direction == 0 or direction == 1) end
  function c:StartAction(action) assert(type(action) == "string") return 0 end
  return c
end
World.characters.Player = NewCharacter("Player", 270, 190)

local G = {}
function G:SetPauseKind(kind) Note("PauseKind", kind) return 0 end
function G:SetPlayerOperableFlag(flag) Note("Operable", flag) end
function G:CreateTextWindow(message)
  -- The waves' radio calls share the talk window's place and close by themselves.
  if message > WaveMessageBase and message <= WaveMessageBase + LastWave then
    Note("Radio", message)
    World.talk = 150
    return 0
  end
  Note("Talk", message)
  World.talk = 30
  if message == 2 then World.variables.Continue = World.answer end
  if message == 5 then World.variables.Route = World.route end
  return 0
end
function G:CreateTextWindowInTop(message) Note("TopTalk", message) World.talk = 150 return 0 end
local function Caption(text, frames, place)
  assert(type(text) == "string" and type(frames) == "number" and type(place) == "string")
  return 0
end
G.CreateSingleLineWindow = function(self, ...) return Caption(...) end
G.CreateSingleLineWindowBS = G.CreateSingleLineWindow
G.CreateSingleLineWindowWS = G.CreateSingleLineWindow
function G:GetMWGlobalVariable(name) return World.variables[name] or "NULL" end
function G:GetLastSelectedIndexMW() return -1 end
function G:StartLevelChangeEffect(code) Note("Banner", code) World.banner = 100 end
-- The blocks of EnemyGenData.das: waves 1 to 10 and the orbit route's 105 to 107.
function G:SetEnemyGeneration(wave)
  if (wave < 1 or wave > 10) and (wave < 105 or wave > 107) then return -1 end
  Note("SetWave", wave)
  World.ready = wave
  return 0
end
function G:StartEnemyGeneration()
  if World.ready == nil then return -1 end
  Note("StartWave")
  World.ready = nil
  World.generating = 60
  return 0
end
function G:GetGenerateEnemyCount(wave) return 5 end
function G:StartWaveEndScoreCounting() Note("WaveScore") World.counting = 320 return 0 end
function G:IsCountingWaveEndScore() return World.counting > 0 end
function G:StartResultCounting(cleared) Note("Result", cleared) World.result = 200 return 0 end
function G:IsCountingResult() return World.result > 0 end
function G:SavePlayerEnergy() Note("SaveEnergy") return 0 end
function G:GameOvered() Note("GameOvered") return 0 end
function G:GameEnd() Note("GameEnd") return 0 end
function G:GameCleared() Note("GameCleared") return 0 end
function G:ContinueGame(wave) Note("Continue", wave) return 0 end
function G:StartGameScreenEffect(name) Note("ScreenEffect", name) return 0 end
function G:StopGameScreenEffect() end
function G:StartFullScreenGraphDrawing(graphic) Note("Picture", graphic) return 0 end
function G:StopFullScreenGraphDrawing() end
function G:GetEventCharacter(name) return World.characters[name] end
function G:CreateEnemy(init_id, name, tr)
  assert(type(init_id) == "string" and type(tr.x) == "number" and type(tr.y) == "number")
  if World.characters[name] ~= nil then return -1 end
  Note("CreateEnemy", init_id, name)
  World.characters[name] = NewCharacter(name, tr.x, tr.y)
  return 0
end
function G:DetachEventCharacter(name)
  if World.characters[name] == nil then return -1 end
  World.characters[name] = nil
  return 0
end
function G:CreateGraphicObject(name, graphic, pos)
  assert(type(graphic) == "string" and type(pos.x) == "number" and type(pos.y) == "number")
  Note("Object", name, graphic)
  return 0
end
function G:GetEventObject(name) return {} end
function G:DeleteEventObject(name) return 0 end
function G:ClearEventObject() end
function G:CheckFullScreenGraphDrawing() return false end
function G:ChangeCameraTargetFromEveObj(name, smooth) Note("CameraOn", name) return 0 end
function G:SetCameraVibration(amplitude) return 0 end
function G:SetupBackGround() Note("SetupBackGround") return 0 end
function G:ActivateGameComponent(part, on) Note("Activate", part, on) return 0 end
function G:ChangeBackGround(kind) end
function G:ChangeCameraMode(mode, smooth) return 0 end
function G:ChangeCameraTargetFromEveChr(name, smooth) Note("CameraOn", name) return 0 end
function G:CheckLevelChangeEffectPlaying() return World.banner > 0 end
function G:CheckEnemyGenerating() return World.ready ~= nil or World.generating > 0 end
function G:CheckReadyToGenerateEnemy() return World.ready ~= nil end
function G:CheckTalkWindowActive() return World.talk > 0 end
function G:CheckEnemyCountZero() return World.enemies == 0 end
function G:CheckPlanetDanger() return World.planet_danger end
function G:CheckPlanetDestroy() return World.planet_lost end
function G:CheckUsingPlayerDead() return World.player_dead end
function G:CheckContinued() return World.continued end
function G:CreateSingleEventTriggerWithParam(trigger, event, param)
  assert(type(trigger) == "string" and type(event) == "string" and type(param) == "number")
  if not CheckTriggerNameExistence(trigger) then return -1 end
  World.pending[#World.pending + 1] = { trigger = trigger, event = event, param = param }
  return 0
end
function G:CreateSingleEventTrigger(trigger, event)
  return self:CreateSingleEventTriggerWithParam(trigger, event, 0)
end

TheGame = setmetatable({}, { __index = function(_, name)
  local method = G[name]
  if method == nil then error("the game has no method " .. tostring(name), 2) end
  return method
end })

local function Tick()
  for _, c in pairs(World.characters) do
    if c.moving > 0 then c.moving = c.moving - 1 end
  end
  if World.banner > 0 then World.banner = World.banner - 1 end
  if World.talk > 0 then World.talk = World.talk - 1 end
  if World.counting > 0 then World.counting = World.counting - 1 end
  if World.result > 0 then World.result = World.result - 1 end
  if World.generating > 0 then
    World.generating = World.generating - 1
    World.enemies = 5
    World.shoot_down = 100
  elseif World.shoot_down > 0 then
    World.shoot_down = World.shoot_down - 1
    if World.shoot_down == 0 then World.enemies = 0 end
  end
end

local function DecideTriggers()
  local still = {}
  for _, t in ipairs(World.active) do
    local result = ExcuteTrigger(t.trigger, TheGame)
    assert(type(result) == "number", "ExcuteTrigger must answer a number")
    if result == 1 then
      Note("Fired", t.trigger)
      assert(CreateEvent(t.event, TheGame, t.param) >= 0, "unknown event " .. t.event)
      assert(type(GetCount()) == "number")
    elseif result >= 0 then
      still[#still + 1] = t
    end
  end
  for _, t in ipairs(World.pending) do still[#still + 1] = t end
  World.active = still
  World.pending = {}
end

-- A game start as the game makes it: the reset, the initializer, the start event.
function StartGame(param)
  World.active = {}
  World.pending = {}
  InitEveMgr()
  Initialize()
  assert(CheckInitializerExistence("NormalStageInitializer"))
  assert(NormalStageInitializer(TheGame) >= 0, "the initializer failed")
  assert(CreateEvent("StartEvent", TheGame, param) >= 0)
  GetCount()
end

function RunFrames(count)
  for _ = 1, count do
    Process()
    Tick()
    DecideTriggers()
  end
end

function Count(call)
  local n = 0
  for _, c in ipairs(Calls) do if c == call then n = n + 1 end end
  return n
end
)LUA";

class StageScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    for (const char* file :
         {"coroutine_manager.lua", "event_def.lua", "trigger_def.lua", "game_init_def.lua"}) {
      ASSERT_EQ(RunChunk(ReadData(file), file), "") << file;
    }
    ASSERT_EQ(RunChunk(kStandIn, "stand_in.lua"), "");
  }
  // GoogleTest calls this even when an ASSERT in SetUp has failed, so the state is closed on that
  // path too.
  void TearDown() override { lua_close(L_); }

  // Compiles and runs one chunk and returns the error text, or an empty string on success. The
  // name has no leading "@" or "=", so Lua quotes it in messages, as in [string "case.lua"]:2:,
  // and the failing coroutine test looks for that form.
  std::string RunChunk(const std::string& code, const std::string& name) {
    std::string error;
    // The short circuit matters: lua_pcall runs only when the load has left a function on the
    // stack. Whichever of the two calls fails leaves exactly one error value on top.
    if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != 0 ||
        lua_pcall(L_, 0, 0, 0) != 0) {
      // The text is copied before the pop, because Lua may free the string once it is off the
      // stack.
      error = lua_tostring(L_, -1);
      lua_pop(L_, 1);
    }
    return error;
  }
  // Runs test code in the fixture's state. Globals set by one call, such as World.player_dead, are
  // still there in the next, so a test can stop a game, change the world and go on.
  std::string Run(const std::string& code) { return RunChunk(code, "case.lua"); }

  // Copies a global Lua array of strings into a vector, reading from index 1 up to the first nil.
  // The global must be a table. The result is a snapshot, so calls noted later need another read.
  std::vector<std::string> Strings(const char* global) {
    std::vector<std::string> out;
    lua_getglobal(L_, global);
    for (int i = 1;; ++i) {
      lua_rawgeti(L_, -1, i);
      if (lua_isnil(L_, -1)) break;
      out.push_back(lua_tostring(L_, -1));
      lua_pop(L_, 1);
    }
    // The loop breaks with the nil still on the stack above the table, so two values are popped
    // here.
    lua_pop(L_, 2);
    return out;
  }
  // The noted calls of the given kinds, in order.
  std::vector<std::string> CallsOf(const std::vector<std::string>& kinds) {
    std::vector<std::string> out;
    for (const std::string& call : Strings("Calls")) {
      for (const std::string& kind : kinds) {
        // Matches a call without arguments, such as "GameOvered", by equality and one with
        // arguments by its prefix. Anchoring the search at position 0 keeps the kind "Talk" from
        // catching "TopTalk 4", and "Loop" from catching "StopLoop 3".
        if (call == kind || call.rfind(kind + " ", 0) == 0) out.push_back(call);
      }
    }
    return out;
  }
  // Joins all that the scripts sent to PrintToConsole. Failed coroutines are reported there, so an
  // empty result at the end of a test means that none was. Resetting Calls does not clear it, so
  // one check covers every game played in the test.
  std::string Printed() {
    std::string all;
    for (const std::string& line : Strings("Printed")) all += line;
    return all;
  }

  // Created in SetUp and closed in TearDown. RunChunk and Strings leave its stack as they found
  // it.
  lua_State* L_ = nullptr;
};

// Both routes of the choice after wave 4: their blocks of the wave list, and their own ending.
TEST_F(StageScripts, ANewGamePlaysEveryWaveOnTheChosenRouteAndEndsInTheClear) {
  struct Case {
    const char* route;
    std::vector<std::string> waves;
    const char* ending;
  };
  // The routes differ only in the middle: orbit plays 105, 106 and 107 in place of 5, 6 and 7,
  // then rejoins the common waves at 8.
  const Case cases[] = {
      {"ground", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "Talk 4"},
      {"orbit", {"1", "2", "3", "4", "105", "106", "107", "8", "9", "10"}, "Talk 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    ASSERT_EQ(Run(std::string("Calls = {} World.answer = '1' World.route = '") + c.route +
                  "' World.characters.Titan = nil StartGame(1) RunFrames(20000)"),
              "");
    std::vector<std::string> waves;
    for (const std::string& call : CallsOf({"SetWave"})) waves.push_back(call.substr(8));
    EXPECT_EQ(waves, c.waves);
    // Every wave is announced; the ninth as the final wave, the tenth as the boss.
    EXPECT_EQ(CallsOf({"Banner"}),
              (std::vector<std::string>{"Banner 1", "Banner 2", "Banner 3", "Banner 4", "Banner 5",
                                        "Banner 6", "Banner 7", "Banner 8", "Banner -5",
                                        "Banner -6", "Banner -7"}));
    // The story: the opening, talks after waves 1, 2, 5, 6 and 8, the route's choice after
    // wave 4, the boss's talk, the route's ending; then the clear result.
    EXPECT_EQ(
        CallsOf({"Talk", "Result", "GameCleared", "GameOvered"}),
        (std::vector<std::string>{"Talk 1", "Talk 31", "Talk 32", "Talk 5", "Talk 35", "Talk 36",
                                  "Talk 38", "Talk 7", c.ending, "Result 1", "GameCleared"}));
    // The count is ten on both routes, because orbit swaps three waves for three others. The boss
    // wave is counted and saved like the rest.
    EXPECT_EQ(CallsOf({"WaveScore"}).size(), 10u);
    EXPECT_EQ(CallsOf({"SaveEnergy"}).size(), 10u);
    // The boss is made by the story and handed to its mover after its descent.
    EXPECT_EQ(CallsOf({"CreateEnemy", "Mode"}),
              (std::vector<std::string>{"CreateEnemy TitanBoss Titan", "Mode Titan 0"}));
    // Only the ground route creates a graphic object. The route is wrapped in std::string because
    // comparing two char pointers would compare addresses, not text.
    EXPECT_EQ(CallsOf({"Object"}).size(), std::string(c.route) == "ground" ? 1u : 0u);
  }
  // The stage's own set-up comes first; each talk holds the pilot and lets go again.
  EXPECT_EQ(CallsOf({"SetupBackGround", "Activate", "CameraOn", "Music", "Operable"}).at(0),
            "SetupBackGround");
  // Calls was emptied at the start of each case, so this list holds the orbit game only.
  const auto operable = CallsOf({"Operable"});
  for (size_t i = 0; i < operable.size(); ++i) {
    // The notes must alternate, beginning with 0. Two holds or two releases in a row put a wrong
    // value at some index and fail.
    EXPECT_EQ(operable[i], i % 2 == 0 ? "Operable 0" : "Operable 1") << i;
  }
  EXPECT_EQ(Printed(), "");
}

// Plays into wave 2, lets the player fall, then lets the planet go as well, once for each answer
// to the continue prompt. The game over must run a single time and carry the number of the lost
// wave.
TEST_F(StageScripts, AFallenPlayerEndsTheGameOnceAndContinuesAtTheLostWave) {
  struct Case {
    const char* answer;
    std::vector<std::string> ending;
  };
  const Case cases[] = {{"1", {"GameOvered", "Banner -2", "Talk 2", "Continue 2"}},
                        {"0", {"GameOvered", "Banner -2", "Talk 2", "Result 0"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_EQ(Run(std::string("Calls = {} World.answer = '") + c.answer +
                  "' StartGame(1) RunFrames(1100)"),
              "");
    // Checks the starting point before the fall. Otherwise a shift in timing would show up only as
    // a confusing mismatch in the expected ending.
    ASSERT_EQ(CallsOf({"SetWave"}).back(), "SetWave 2") << "the test wants to fall in wave 2";
    // The planet goes too while the player lies there: still one game over.
    ASSERT_EQ(Run("World.player_dead = true RunFrames(30) World.planet_lost = true "
                  "RunFrames(1000) World.player_dead = false World.planet_lost = false"),
              "");
    // Kept in a variable because CallsOf returns a new vector each time, and both iterators below
    // must come from the same one.
    const auto calls = CallsOf({"Banner", "Talk", "GameOvered", "Continue", "Result"});
    // The last four notes leave out the banners and talks of the waves played before the fall.
    // They also show that nothing of these kinds follows the answer.
    const std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, c.ending);
    EXPECT_EQ(CallsOf({"SetWave"}).back(), "SetWave 2") << "no wave after the game over";
    EXPECT_EQ(CallsOf({"GameOvered"}).size(), 1u);
    EXPECT_EQ(CallsOf({"PauseKind"}), (std::vector<std::string>{"PauseKind 1"}));
  }
  EXPECT_EQ(Printed(), "");
}

// The warning comes once, with the alarm and a siren that loops for a while and stops.
TEST_F(StageScripts, ALostPlanetEndsTheGameAndItsDangerIsAnnouncedOnce) {
  // The danger flag stays true from frame 400 to the end, 600 frames in all, so a trigger that
  // fired again while it holds would repeat the alarm.
  ASSERT_EQ(Run("StartGame(1) RunFrames(400) World.planet_danger = true RunFrames(300) "
                "World.planet_lost = true RunFrames(300)"),
            "");
  EXPECT_EQ(CallsOf({"ScreenEffect"}), (std::vector<std::string>{"ScreenEffect Alert"}));
  EXPECT_EQ(CallsOf({"Handle", "Loop", "StopLoop"}),
            (std::vector<std::string>{"Handle Siren", "Loop 3 true", "StopLoop 3"}));
  EXPECT_EQ(CallsOf({"GameOvered", "Continue"}),
            (std::vector<std::string>{"GameOvered", "Continue 1"}));
  EXPECT_EQ(Printed(), "");
}

// A continue skips the opening and keeps the route chosen before it; a new game forgets it.
TEST_F(StageScripts, AContinuedGameSkipsTheTalkAndStartsAtItsWaveOnItsRoute) {
  ASSERT_EQ(Run("Route = 'orbit' World.continued = true StartGame(6) RunFrames(12000)"), "");
  EXPECT_EQ(
      CallsOf({"Talk", "SetWave", "GameCleared"}),
      (std::vector<std::string>{"SetWave 106", "Talk 36", "SetWave 107", "SetWave 8", "Talk 38",
                                "SetWave 9", "Talk 7", "SetWave 10", "Talk 8", "GameCleared"}));
  // Same state as before, so Route may still say "orbit" when this game starts. World.route
  // supplies the new choice at talk 5.
  ASSERT_EQ(Run("Calls = {} World.characters.Titan = nil World.continued = false "
                "World.route = 'ground' StartGame(1) RunFrames(12000)"),
            "");
  // Index 4 is the fifth wave, the first one that depends on the route. A route kept from the
  // earlier game would give "SetWave 105".
  EXPECT_EQ(CallsOf({"SetWave"}).at(4), "SetWave 5");
  EXPECT_EQ(Printed(), "");
}

TEST_F(StageScripts, AFailingCoroutineIsReportedByNameAndTheOthersGoOn) {
  ASSERT_EQ(Run(R"(
Events.Broken = function(game, param) Wait(2) error("the wick is wet") end
Ticks = 0
Events.Ticker = function(game, param) while true do Ticks = Ticks + 1 Wait(1) end end
InitEveMgr() Initialize()
assert(CreateEvent("Broken", TheGame, 0) == 0)
assert(CreateEvent("Ticker", TheGame, 0) == 1)
assert(CreateEvent("NoSuchEvent", TheGame, 0) < 0)
RunFrames(10)
)"),
            "");
  EXPECT_NE(Printed().find("coroutine 0 (Broken) failed: "), std::string::npos) << Printed();
  EXPECT_NE(Printed().find("case.lua\"]:2: the wick is wet"), std::string::npos) << Printed();
  // One Process a frame resumes Ticker once, so ten frames give exactly 10. Had CreateEvent
  // already run the first step, it would be 11. The count of 1 shows that the failed coroutine was
  // dropped and Ticker kept. The second argument of assert puts the actual count in the error
  // text.
  ASSERT_EQ(Run("assert(Ticks == 10, Ticks) assert(GetCount() == 1)"), "");
}

// Each file loads alone into a state of its own, as the game loads them, and defines what the
// game calls.
TEST(StageScriptFiles, EachStateGetsItsGlobalsFromItsOwnFiles) {
  // The files are loaded in the listed order into one state, then each global is looked up in it.
  struct State {
    std::vector<const char*> files;
    std::vector<const char*> globals;
  };
  const State states[] = {
      {{"coroutine_manager.lua", "EnemyMover.lua"},
       {"CreateMover", "ExcuteMover", "DeleteMover", "InitEneMvrMgr"}},
      {{"trigger_def.lua"}, {"CheckTriggerNameExistence", "ExcuteTrigger"}},
      {{"coroutine_manager.lua", "event_def.lua"},
       {"InitEveMgr", "Initialize", "Process", "CreateEvent", "GetCount", "Events"}},
      {{"game_init_def.lua"}, {"CheckInitializerExistence", "NormalStageInitializer"}},
  };
  for (const State& state : states) {
    // A new state for each entry keeps a global defined by one set of files from hiding its
    // absence in another.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const char* file : state.files) {
      const std::string code = ReadData(file);
      // A missing file reads as empty and would load without an error, so it is caught here by
      // name.
      ASSERT_FALSE(code.empty()) << file;
      ASSERT_TRUE(luaL_loadbuffer(L, code.data(), code.size(), file) == 0 &&
                  lua_pcall(L, 0, 0, 0) == 0)
          << lua_tostring(L, -1);
    }
    for (const char* global : state.globals) {
      lua_getglobal(L, global);
      // An undefined global is pushed as nil, not raised as an error. The message names the last
      // file of the set, since coroutine_manager.lua is listed first wherever it appears.
      EXPECT_FALSE(lua_isnil(L, -1)) << state.files.back() << ": " << global;
      lua_pop(L, 1);
    }
    lua_close(L);
  }
}

// A mover that fails is reported with its name and ends: ExcuteMover answers nonzero, and a
// name the script does not know gets no mover.
TEST(StageScriptFiles, AFailingMoverEndsAndIsReported) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  for (const char* file : {"coroutine_manager.lua", "EnemyMover.lua"}) {
    const std::string code = ReadData(file);
    ASSERT_TRUE(luaL_loadbuffer(L, code.data(), code.size(), file) == 0 &&
                lua_pcall(L, 0, 0, 0) == 0)
        << lua_tostring(L, -1);
  }
  // Broken yields once and then calls a method that its empty table lacks. The first ExcuteMover
  // therefore answers 0, the second meets the error, and the third must still answer nonzero. The
  // brackets are written %( and %) because string.find takes a Lua pattern. After InitEneMvrMgr
  // the next id must be 0 again, although Broken had already taken one.
  const std::string test = R"(
Printed = ""
GameSystem = { PrintToConsole = function(text) Printed = Printed .. text end }
Movers.Broken = function(e) coroutine.yield() e:NoSuchMethod() end
local id = CreateMover("Broken", {})
assert(id >= 0)
assert(ExcuteMover(id) == 0, "the first step only yields")
assert(ExcuteMover(id) ~= 0, "a failed mover has ended")
assert(ExcuteMover(id) ~= 0, "and stays ended")
assert(Printed:find("coroutine " .. id .. " %(Broken%) failed: "), Printed)
assert(Printed:find("NoSuchMethod"), Printed)
assert(CreateMover("Nobody", {}) < 0)
assert(Printed:find("no mover named \"Nobody\""), Printed)
InitEneMvrMgr()
assert(CreateMover("GreenMover", {}) == 0, "ids start afresh after the reset")
)";
  // Each assert in the chunk raises a Lua error when it fails, so this one check covers them all.
  // The first failure stops the chunk, and its message is what gets shown.
  ASSERT_TRUE(luaL_loadbuffer(L, test.data(), test.size(), "case.lua") == 0 &&
              lua_pcall(L, 0, 0, 0) == 0)
      << lua_tostring(L, -1);
  lua_close(L);
}

}  // namespace
