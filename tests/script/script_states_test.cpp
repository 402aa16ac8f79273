// What each of the trigger, event and initializer states offers its scripts, and nothing more.
#include "script/script_states.h"

#include <gtest/gtest.h>
#include <lauxlib.h>

#include <memory>
#include <string>
#include <vector>

#include "script/lua_binding.h"
#include "stage_scripts.h"
#include "world/character.h"
#include "world/character_fixture.h"

namespace {

using stage_test::Eval;
using stage_test::RunLua;

// Deleter for StatePtr, so a state is closed at the end of its scope even when an ASSERT leaves
// the test early.
struct StateCloser {
  void operator()(lua_State* state) const { lua_close(state); }
};
using StatePtr = std::unique_ptr<lua_State, StateCloser>;

// The sorted names of the functions in a global table, as one line.
std::string Functions(lua_State* state, const std::string& table) {
  // Eval puts its text inside tostring(...), so the loop is wrapped in a function that is called
  // on the spot. A missing table counts as empty and gives "" instead of an error. Constants such
  // as Game.Normal are skipped by the type check, and the names are sorted because pairs has no
  // fixed order.
  return Eval(state, "(function() local names = {} for k, v in pairs(" + table +
                         " or {}) do if type(v) == 'function' then names[#names + 1] = k end end "
                         "table.sort(names) return table.concat(names, ' ') end)()");
}

// Builds the expected line in the form Functions returns, so {"b", "a"} becomes "a b". The list is
// taken by value, which leaves the shared constants unsorted. Both sides must sort alike: this one
// compares bytes, while Lua compares strings by the current C locale.
std::string Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string line;
  for (const auto& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

// Expected in the trigger and event states, but not in the initializer state. The lists that are
// joined for one state must not share a name: the joined line would hold it twice, while a Lua
// table has each key once.
const std::vector<std::string> kChecks = {"CheckLevelChangeEffectPlaying",
                                          "CheckEnemyGenerating",
                                          "CheckTalkWindowActive",
                                          "CheckEnemyCountZero",
                                          "CheckReadyToGenerateEnemy",
                                          "CheckPlanetDanger",
                                          "CheckPlanetDestroy",
                                          "CheckFullScreenGraphDrawing"};
// Expected in the event and initializer states. The order here is free, since Sorted arranges the
// names before they are compared.
const std::vector<std::string> kStageSetting = {"CreateSingleEventTrigger",
                                                "CreateSingleEventTriggerWithParam",
                                                "ChangeBackGround",
                                                "StartGameScreenEffect",
                                                "StartFullScreenGraphDrawing",
                                                "SetPlayerOperableFlag",
                                                "GetEventCharacter",
                                                "CreateEnemy",
                                                "UnresistEventCharacterFromManager",
                                                "ChangeCameraMode",
                                                "ChangeCameraTargetFromEveChr",
                                                "ChangeCameraTargetFromEveObj",
                                                "ResistEventCharacterToManager",
                                                "SetCameraVibration",
                                                "CreateGraphicObject",
                                                "GetEventObject",
                                                "CreatePlayer",
                                                "SetCameraViewArea",
                                                "ActivateGameComponent"};
// Added to kStageSetting for the initializer state; a function that the event state also gets
// belongs in kStageSetting instead.
const std::vector<std::string> kInitializerOnly = {"ResistPlayer", "ChangePlayer",
                                                   "SetupBackGround", "SetupInformationArea"};
// Added to the checks and the stage setting functions for the event state, which has the longest
// list of the three.
const std::vector<std::string> kEventOnly = {"SetPauseKind",
                                             "CreateTextWindow",
                                             "CreateTextWindowInTop",
                                             "CreateSingleLineWindow",
                                             "CreateSingleLineWindowBS",
                                             "CreateSingleLineWindowWS",
                                             "GetMWGlobalVariable",
                                             "GetLastSelectedIndexMW",
                                             "StartLevelChangeEffect",
                                             "SetEnemyGeneration",
                                             "StartEnemyGeneration",
                                             "GetGenerateEnemyCount",
                                             "StopGameScreenEffect",
                                             "StopFullScreenGraphDrawing",
                                             "DetachEventCharacter",
                                             "EndEventCharacter",
                                             "DeleteEventObject",
                                             "ClearEventObject",
                                             "GameOvered",
                                             "GameEnd",
                                             "ContinueGame",
                                             "GameCleared",
                                             "SavePlayerEnergy",
                                             "StartResultCounting",
                                             "IsCountingResult",
                                             "StartWaveEndScoreCounting",
                                             "IsCountingWaveEndScore",
                                             "CheckEnemyGeneratePrepairing",
                                             "CheckUsingPlayerDead",
                                             "CheckContinued"};

// Takes pointers so that the braces at the call do not copy whole vectors. Names are appended in
// the order of the parts, and duplicates are kept.
std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> all;
  for (const auto* part : parts) all.insert(all.end(), part->begin(), part->end());
  return all;
}

// Whole lines are compared, so a function that is bound but not listed fails the test just as a
// missing one does. A new Game function therefore has to be added to the list that matches the
// states offering it.
TEST(ScriptStates, EachStateSeesExactlyItsGameMethods) {
  StatePtr trigger(script_states::CreateTriggerState());
  StatePtr event(script_states::CreateEventState());
  StatePtr initializer(script_states::CreateInitializerState());
  EXPECT_EQ(Functions(trigger.get(), "Game"), Sorted(kChecks));
  EXPECT_EQ(Functions(event.get(), "Game"), Sorted(Join({&kChecks, &kStageSetting, &kEventOnly})));
  EXPECT_EQ(Functions(initializer.get(), "Game"),
            Sorted(Join({&kStageSetting, &kInitializerOnly})));
}

TEST(ScriptStates, ClassesTablesAndConstantsPerState) {
  StatePtr trigger(script_states::CreateTriggerState());
  StatePtr event(script_states::CreateEventState());
  StatePtr initializer(script_states::CreateInitializerState());
  struct Case {
    lua_State* state;
    const char* expression;
    const char* expected;
  };
  // Expected values are the text tostring gives, so "nil" means the name is absent. For a field
  // such as Character.SetReverse it also shows that the table itself exists, because indexing a
  // nil global would give an error text. Constants are joined with "..", so 0, 1 and 2 read as
  // "012", and a missing one makes the expression fail.
  const Case cases[] = {
      // The trigger state can only ask and print.
      {trigger.get(), "Object", "nil"},
      {trigger.get(), "Character", "nil"},
      {trigger.get(), "Vector2D", "nil"},
      {trigger.get(), "std_vector", "nil"},
      {trigger.get(), "GameSound", "nil"},
      {trigger.get(), "Game.Normal", "nil"},
      {trigger.get(), "type(GameSystem.PrintToConsole)", "function"},
      // The event state tells the story.
      {event.get(), "Game.Normal .. Game.CantReturn .. Game.OnlyContinue", "012"},
      {event.get(), "Character.LEFT .. Character.RIGHT", "01"},
      {event.get(), "Character.StandAlone .. Character.Control", "01"},
      {event.get(), "type(Character.SetReverse)", "function"},
      {event.get(), "type(Object.IsAutoMoving)", "function"},
      {event.get(), "Object.GetTargetDirectionByDeg", "nil"},
      {event.get(), "type(std_vector)", "table"},
      {event.get(), "vector", "nil"},
      {event.get(), "Enemy", "nil"},
      {event.get(), "Manager", "nil"},
      {event.get(), "type(GameSystem.PrintToConsoleAndScreen)", "function"},
      // The initializer sets the stage up.
      {initializer.get(), "Character.SetReverse", "nil"},
      {initializer.get(), "Character.LEFT .. Character.Control", "01"},
      {initializer.get(), "Game.Normal", "nil"},
      {initializer.get(), "Object.IsAutoMoving", "nil"},
      {initializer.get(), "type(Object.AddGravity)", "function"},
      {initializer.get(), "type(std_vector)", "table"},
      {initializer.get(), "type(GameSystem.PrintToScreen)", "function"},
  };
  // The cases hold plain pointers, which stay valid because the three StatePtr owners live until
  // the end of the test.
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.state, c.expression), c.expected) << c.expression;
  }
  // The pieces join into one line, so each piece but the last needs its trailing space, and the
  // names must stay in sorted order.
  EXPECT_EQ(
      Functions(event.get(), "GameSound"),
      "CheckSoundPlayHandle CreateSoundPlayHandle DeleteSoundPlayHandle IsAssignedMusicPlaying "
      "IsMusicPlaying PlayMusic PlayNoLoopMusic PlaySoundByHandle PlaySoundEffect "
      "StopMusic StopSoundByHandle");
  // The initializer state can start music but gets no other sound function.
  EXPECT_EQ(Functions(initializer.get(), "GameSound"), "PlayMusic");
}

TEST(ScriptStates, CharactersAreDrivenFromTheEventAndInitializerStates) {
  // The set is added once, before the loop, and serves the characters of both passes. It needs a
  // "run" action because the script starts one.
  character_test::AddActionSet("Hero", {"idol", "run"}, {});
  // The same script runs against both states, each with a character of its own, so nothing carries
  // over from the first pass.
  for (auto* make : {&script_states::CreateEventState, &script_states::CreateInitializerState}) {
    StatePtr state(make());
    auto hero = std::make_shared<Character>(10, 0, 1, "Hero", 1.0);
    ASSERT_TRUE(lua_binding::PushShared(state.get(), hero));
    lua_setglobal(state.get(), "hero");
    // The script changes the character through methods and through the plain field t. The checks
    // after it read the C++ object, which shows that Lua works on that object and not on a copy.
    EXPECT_EQ(RunLua(state.get(), R"(
      assert(hero:StartAction("run") == 0)
      hero:ChangeMode(Character.Control)
      hero:ChangeDirection(Character.LEFT)
      hero.t = 45
    )"),
              "");
    EXPECT_EQ(hero->mode(), Character::kControl);
    // Character.LEFT is 0, and choosing it turns reverse on.
    EXPECT_TRUE(hero->reverse());
    EXPECT_EQ(hero->t, 45);
    // SetReverse is bound in the event state only; in the initializer state it is nil and calling
    // it would be an error. Passing false undoes the reverse left by ChangeDirection, so the check
    // sees a real change.
    if (make == &script_states::CreateEventState) {
      EXPECT_EQ(RunLua(state.get(), "hero:SetReverse(false)"), "");
      EXPECT_FALSE(hero->reverse());
    }
    // Here the name of the mode is passed as a string instead of the constant Character.Control.
    // Any error text will do, as the wording is not checked.
    EXPECT_NE(RunLua(state.get(), "hero:ChangeMode('Control')"), "") << "a mode is a number";
  }
}

}  // namespace
