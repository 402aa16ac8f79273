// Events and triggers: the two scripts' contract, the trigger pool and the frame's steps.
#include "script/event_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app_game_host.h"
#include "base/log.h"
#include "game/game.h"
#include "script/game_initializer.h"
#include "script/script_call.h"
#include "stage_scripts.h"

namespace {

using stage_test::Eval;
using stage_test::RunLua;

// Drives the EventManager singleton against two Lua states, one for events and one for triggers.
// Tests set the trigger answers in one state and read back what the scripts recorded there: Asked
// for each question put to a trigger, Started for each event begun. The manager outlives every
// test, so SetUp resets it and TearDown unbinds the game.
class Events : public stage_test::StageScripts {
 protected:
  void SetUp() override {
    StageScripts::SetUp();
    LoadFiles();
    game_ = std::make_unique<Game>(MakeProgramGameHost());
    ASSERT_EQ(events_.Init(), 0);
    // The game's own manager, as the game's methods reach it: fresh for every test.
    events_.Reset();
    // Reset() also runs the script's own reset, which counts in Resets. Zeroing it after the call
    // above lets a test count only its own resets.
    ASSERT_EQ(RunLua(events_.event_state(), "Resets = 0"), "");
  }

  // The end of a frame as the game scene runs it.
  void EndFrame() {
    // The order matters: active triggers are decided before pending ones join them, so a trigger
    // made in this frame is first asked in the next. Removal comes last, so a trigger that fires
    // is pooled within the same call.
    events_.ExecuteTriggers();
    events_.AddPendingTriggers();
    events_.RemoveFinishedTriggers();
  }
  std::string Started() { return Eval(events_.event_state(), "table.concat(Started, ' ')"); }
  std::string Asked() { return Eval(events_.trigger_state(), "table.concat(Asked, ' ')"); }
  // Sets what the trigger script returns for this name from now on: 1 fires the trigger, a
  // negative value is treated as an error.
  void Answer(const std::string& trigger, int value) {
    ASSERT_EQ(
        RunLua(events_.trigger_state(), "Answers['" + trigger + "'] = " + std::to_string(value)),
        "");
  }

  // The game is unbound first because the singleton would otherwise keep pointing at game_, which
  // is destroyed with the fixture.
  void TearDown() override {
    events_.SetGame(nullptr);
    StageScripts::TearDown();
  }

  EventManager& events_ = EventManager::GetInstance();
  std::unique_ptr<Game> game_;
};

TEST_F(Events, AFiredTriggerStartsItsEventsInOrderAndIsPooled) {
  events_.SetGame(game_.get());
  auto trigger = events_.CreateTrigger("Always");
  ASSERT_NE(trigger, nullptr);
  trigger->AddEvent("Mark", 1);
  trigger->AddEvent("Tick", 2);
  // Made during the frame: pending, not decided before the next frame.
  EndFrame();
  EXPECT_EQ(Asked(), "");
  EXPECT_EQ(events_.ActiveTriggerCount(), 1u);
  EndFrame();
  EXPECT_EQ(Asked(), "Always");
  // No Update() has run, so an event is recorded when it is created, not when Process first works
  // on it.
  EXPECT_EQ(Started(), "Mark/1 Tick/2");
  EXPECT_EQ(events_.ActiveTriggerCount(), 0u);
  EXPECT_EQ(events_.PooledTriggerCount(), 1u);
  // The test still holds the retired trigger and can see that its events and game were cleared, so
  // its next user inherits neither.
  EXPECT_FALSE(trigger->in_use());
  EXPECT_TRUE(trigger->events().empty());
  EXPECT_EQ(trigger->game(), nullptr);
}

TEST_F(Events, ATriggerMadeByAnEventIsDecidedFromTheNextFrame) {
  events_.SetGame(game_.get());
  events_.CreateEvent("MakeTrigger", 0);
  events_.Update();
  EXPECT_EQ(events_.PendingTriggerCount(), 1u);
  EndFrame();
  EXPECT_EQ(Asked(), "");
  events_.Update();
  EndFrame();
  EXPECT_EQ(Asked(), "Always");
  EXPECT_EQ(Started(), "MakeTrigger/0 Mark/0");
  EXPECT_EQ(events_.ActiveTriggerCount(), 0u);
}

TEST_F(Events, ATriggerWaitsUntilItsConditionHolds) {
  events_.SetGame(game_.get());
  events_.CreateTrigger("A")->AddEvent("Mark", 7);
  // Activates the trigger by hand, so the first EndFrame() already asks it and three frames give
  // exactly three questions.
  events_.AddPendingTriggers();
  for (int frame = 0; frame < 3; ++frame) EndFrame();
  EXPECT_EQ(Asked(), "A A A");
  EXPECT_EQ(Started(), "");
  Answer("A", 1);
  EndFrame();
  EXPECT_EQ(Started(), "Mark/7");
  EndFrame();
  EXPECT_EQ(Asked(), "A A A A") << "a fired trigger is decided no more";
}

TEST_F(Events, RetiredTriggersAreReusedLastInFirstOutWithTheirIds) {
  events_.SetGame(game_.get());
  // Ids follow the order of creation: A is 0, B is 1, C is 2.
  for (const char* name : {"A", "B", "C"}) events_.CreateTrigger(name);
  events_.AddPendingTriggers();
  Answer("B", 1);
  EndFrame();
  Answer("A", 1);
  EndFrame();
  EXPECT_EQ(events_.PooledTriggerCount(), 2u);
  // A (id 0) was retired last, so it comes back first, then B (id 1), then a new one.
  EXPECT_EQ(events_.CreateTrigger("Never")->id(), 0);
  EXPECT_EQ(events_.CreateTrigger("Never")->id(), 1);
  // C is still active and keeps id 2, so with the pool empty the next fresh id is 3.
  EXPECT_EQ(events_.CreateTrigger("Never")->id(), 3);
}

TEST_F(Events, ANegativeAnswerRetiresTheTriggerWithoutFiring) {
  logging::Capture log;
  events_.SetGame(game_.get());
  events_.CreateTrigger("Broken")->AddEvent("Mark", 1);
  events_.AddPendingTriggers();
  EndFrame();
  // The log carries the negative answer and the trigger's name. The trigger still goes back to the
  // pool, but its Mark event never starts.
  EXPECT_TRUE(log.Contains("トリガーの実行でエラーが発生しました。(-3,Broken)\n"));
  EXPECT_EQ(Started(), "");
  EXPECT_EQ(events_.ActiveTriggerCount(), 0u);
  EXPECT_EQ(events_.PooledTriggerCount(), 1u);
}

TEST_F(Events, TriggersAreRefusedForUnknownNamesAndWithoutAGame) {
  logging::Capture log;
  // The name is a known one; the refusal comes from no game being bound.
  EXPECT_EQ(events_.CreateTrigger("Always"), nullptr);
  EXPECT_TRUE(
      log.Contains("In EventManager::CreateTrigger Triggerの作成に失敗しました。(name=Always)\n"));
  events_.SetGame(game_.get());
  EXPECT_EQ(events_.CreateTrigger("Nowhere"), nullptr);
  EXPECT_TRUE(
      log.Contains("EventManager::CreateTrigger 存在しないトリガーが指定されました。(Nowhere)\n"));
  EXPECT_EQ(events_.PendingTriggerCount(), 0u);
}

TEST_F(Events, ClearingTriggersPoolsTheActiveAndDropsThePending) {
  events_.SetGame(game_.get());
  events_.CreateTrigger("Never");
  events_.CreateTrigger("Never");
  events_.AddPendingTriggers();
  events_.CreateTrigger("Never");
  events_.ClearTriggers();
  EXPECT_EQ(events_.ActiveTriggerCount(), 0u);
  EXPECT_EQ(events_.PendingTriggerCount(), 0u);
  // Two, not three: the pending trigger is dropped without being pooled.
  EXPECT_EQ(events_.PooledTriggerCount(), 2u);
  EndFrame();
  EXPECT_EQ(Asked(), "");
}

TEST_F(Events, ResetDropsEverythingAndIdsStartFromZero) {
  events_.SetGame(game_.get());
  for (int i = 0; i < 3; ++i) events_.CreateTrigger("Never");
  events_.AddPendingTriggers();
  // Fills the pool with three triggers, so that Reset() has pooled ones to drop as well as a
  // running event.
  events_.ClearTriggers();
  events_.CreateEvent("Tick", 0);
  events_.Reset();
  EXPECT_EQ(Eval(events_.event_state(), "Resets"), "1");
  EXPECT_EQ(Eval(events_.event_state(), "GetCount()"), "0");
  EXPECT_EQ(events_.PooledTriggerCount(), 0u);
  // Id 0 with an empty pool means the numbering itself restarted. The game stays bound across
  // Reset(), since without one CreateTrigger() returns null.
  EXPECT_EQ(events_.CreateTrigger("Never")->id(), 0);
}

TEST_F(Events, AFailingProcessIsLoggedEveryFrameAndPlayGoesOn) {
  ASSERT_EQ(RunLua(events_.event_state(), "function Process()\n  error('story broke')\nend"), "");
  logging::Capture log;
  for (int frame = 0; frame < 3; ++frame) events_.Update();
  const std::string line =
      "EventManager::Update Lua関数\"Process\"の呼び出しでエラーが発生しました。(lua runtime "
      "error)\n";
  size_t count = 0;
  // Steps one character past each hit, so every repeat of the line is counted.
  for (size_t at = log.Text().find(line); at != std::string::npos;
       at = log.Text().find(line, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 3u);
  // The error call is on the second line of the chunk passed to RunLua, hence the 2.
  EXPECT_TRUE(log.Contains("case.lua\"]:2: story broke")) << "the script's place is logged";
  // A failed call must leave nothing on the Lua stack, or it would grow with every failing frame.
  EXPECT_EQ(lua_gettop(events_.event_state()), 0);
}

TEST_F(Events, EventsRunInProcessAndUnknownOnesAreLogged) {
  logging::Capture log;
  events_.SetGame(game_.get());
  EXPECT_GE(events_.CreateEvent("Tick", 3), 0);
  for (int frame = 0; frame < 4; ++frame) events_.Update();
  EXPECT_EQ(Eval(events_.event_state(), "Ticks"), "4");
  EXPECT_EQ(events_.CreateEvent("Nothing", 5), -1);
  EXPECT_TRUE(
      log.Contains("EventManager::CreateEvent 存在しないイベントが指定されました。(-1,Nothing)\n"));
}

TEST_F(Events, ErrorsOutsideProcessStopTheGame) {
  ASSERT_EQ(RunLua(events_.event_state(), "function GetCount() return 'many' end"), "");
  // CreateEvent() reads the script's GetCount and needs a number; the text 'many' is raised as a
  // ScriptError instead of being logged like a failing Process.
  EXPECT_THROW(events_.CreateEvent("Mark", 0), ScriptError);
  ASSERT_EQ(RunLua(events_.trigger_state(), "function ExcuteTrigger() error('bad') end"), "");
  events_.SetGame(game_.get());
  events_.CreateTrigger("Never");
  events_.AddPendingTriggers();
  EXPECT_THROW(events_.ExecuteTriggers(), ScriptError);
  // A missing check function throws too, unlike an unknown trigger name, which only yields null.
  ASSERT_EQ(RunLua(events_.trigger_state(), "CheckTriggerNameExistence = nil"), "");
  EXPECT_THROW(events_.CreateTrigger("Never"), ScriptError);
}

TEST_F(Events, ScriptsGetTheBoundGameOrNilAndLoseItWhenAnotherIsBound) {
  events_.CreateEvent("Mark", 0);
  EXPECT_EQ(Eval(events_.event_state(), "GameGiven"), "false");
  events_.SetGame(game_.get());
  events_.CreateEvent("Keep", 0);
  events_.Update();
  EXPECT_EQ(Eval(events_.event_state(), "GameGiven"), "true");
  EXPECT_EQ(Eval(events_.event_state(), "Kept:CheckEnemyCountZero() ~= nil"), "true");
  Game next(MakeProgramGameHost());
  events_.SetGame(&next);
  // game_ is still alive here, so the error comes from binding another game, not from the old one
  // being destroyed.
  EXPECT_NE(Eval(events_.event_state(), "Kept:CheckEnemyCountZero()").find("error: "),
            std::string::npos)
      << "a game kept from before must not be reached";
}

TEST_F(Events, BeforeTheScriptsAreLoadedNoEventOrTriggerExists) {
  // A separate manager on which Init() was never called, not the singleton the other tests use.
  EventManager idle;
  idle.SetGame(game_.get());
  EXPECT_EQ(idle.CreateEvent("Mark", 0), -1);
  EXPECT_EQ(idle.CreateTrigger("Always"), nullptr);
  idle.Update();
  idle.ExecuteTriggers();
  idle.Reset();
  GameInitializer no_stage;
  EXPECT_EQ(no_stage.InitializeGame(game_.get(), "Fine", "NULL", 0), -1);
}

TEST_F(Events, BrokenScriptsFailInitWithTheStateThatFailed) {
  struct Case {
    const char* file;
    int result;
  };
  for (const Case& c : {Case{"trigger_def.lua", -1}, Case{"event_def.lua", -2}}) {
    SCOPED_TRACE(c.file);
    // Sets the scripts up afresh for each case. The second one expects -2, which needs
    // trigger_def.lua whole again after the first case broke it.
    StageScripts::SetUp();
    Write(c.file, "function Broken(\n");
    LoadFiles();
    EventManager events;
    EXPECT_EQ(events.Init(), c.result);
    EXPECT_FALSE(events.initialized());
  }
}

}  // namespace
