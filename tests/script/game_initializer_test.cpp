// Stage initializers: choosing the initializer, running it and starting the first event.
#include "script/game_initializer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_game_host.h"
#include "base/log.h"
#include "game/game.h"
#include "script/event_manager.h"
#include "script/script_call.h"
#include "stage_scripts.h"

namespace {

using stage_test::Eval;
using stage_test::RunLua;

// Runs the initializer against a real Game and the shared EventManager. What a call did is read
// back from two Lua states: Calls looks in the initializer's own state, Started in the event
// manager's, so an empty string from either means that nothing was recorded on that side.
class Initializers : public stage_test::StageScripts {
 protected:
  void SetUp() override {
    StageScripts::SetUp();
    // The scripts must be loaded before either Init, which works from the loaded files;
    // ABrokenScriptFailsInit calls LoadFiles again after replacing one for the same reason.
    LoadFiles();
    game_ = std::make_unique<Game>(MakeProgramGameHost());
    // The start event goes to the game's event manager.
    ASSERT_EQ(events().Init(), 0);
    events().Reset();
    events().SetGame(game_.get());
    ASSERT_EQ(initializer_.Init(), 0);
  }
  void TearDown() override {
    // The event manager is a singleton and outlives game_, which is destroyed with the fixture, so
    // its pointer has to be cleared here.
    events().SetGame(nullptr);
    StageScripts::TearDown();
  }
  static EventManager& events() { return EventManager::GetInstance(); }
  std::string Started() { return Eval(events().event_state(), "table.concat(Started, ' ')"); }
  std::string Calls() { return Eval(initializer_.state(), "table.concat(Calls, ' ')"); }

  std::unique_ptr<Game> game_;
  GameInitializer initializer_;
};

TEST_F(Initializers, TheInitializerRunsWithTheGameThenTheStartEvent) {
  logging::Capture log;
  EXPECT_EQ(initializer_.InitializeGame(game_.get(), "Fine", "Mark", 3), 0);
  EXPECT_EQ(Calls(), "Fine");
  EXPECT_EQ(Eval(initializer_.state(), "GameGiven"), "true");
  // A started event is recorded as its ID and parameter, so "Mark" with 3 reads Mark/3.
  EXPECT_EQ(Started(), "Mark/3");
  EXPECT_TRUE(log.Contains(
      "GameInitializer ゲームシーンを初期化しました。(ID:Fine,eve:Mark,eve_param:3)\n"));
}

TEST_F(Initializers, TheNullEventStartsNothing) {
  logging::Capture log;
  // The text "NULL" stands for no event: the call succeeds, and neither a start nor a failed start
  // is reported.
  EXPECT_EQ(initializer_.InitializeGame(game_.get(), "Fine", "NULL", -1), 0);
  EXPECT_EQ(Started(), "");
  EXPECT_FALSE(log.Contains("ゲーム開始イベントの実行に失敗しました"));
  EXPECT_TRUE(log.Contains(
      "GameInitializer ゲームシーンを初期化しました。(ID:Fine,eve:NULL,eve_param:-1)\n"));
}

TEST_F(Initializers, AnUnknownStartEventIsLoggedAndTheGameStartsAnyway) {
  logging::Capture log;
  EXPECT_EQ(initializer_.InitializeGame(game_.get(), "Fine", "Nowhere", 1), 0);
  EXPECT_TRUE(
      log.Contains("EventManager::CreateEvent 存在しないイベントが指定されました。(-1,Nowhere)\n"));
  EXPECT_TRUE(
      log.Contains("GameInitializer ゲーム開始イベントの実行に失敗しました。(ID:Fine,"
                   "eve:Nowhere,eve_param:1)\n"));
  EXPECT_TRUE(log.Contains(
      "GameInitializer ゲームシーンを初期化しました。(ID:Fine,eve:Nowhere,eve_param:1)\n"));
}

TEST_F(Initializers, AnUnknownOrFailingInitializerFailsTheGame) {
  logging::Capture log;
  // -1 says that the ID names no initializer; the -2 below says that one was found but its run
  // failed.
  EXPECT_EQ(initializer_.InitializeGame(game_.get(), "Nobody", "Mark", 1), -1);
  EXPECT_EQ(Calls(), "") << "no initializer may run";
  EXPECT_TRUE(
      log.Contains("GameInitializer ゲームシーンの初期化に失敗しました。指定された初期化ID"
                   "が存在しません。(ID:Nobody,eve:Mark,eve_param:1)\n"));
  EXPECT_EQ(initializer_.InitializeGame(game_.get(), "Failing", "Mark", 2), -2);
  EXPECT_TRUE(
      log.Contains("GameInitializer ゲームシーンの初期化に失敗しました。初期化の実行に失敗"
                   "しました。(ID:Failing,eve:Mark,eve_param:2)\n"));
  // Read after both calls, so it covers the unknown ID as well as the failed run.
  EXPECT_EQ(Started(), "") << "no start event after a failure";
}

TEST_F(Initializers, AScriptErrorInTheInitializerStopsTheGame) {
  // Replaces the global Fine in the live state. A string returned in place of a result code, and
  // then a raised error, both leave InitializeGame as a ScriptError, not as a negative return
  // value.
  ASSERT_EQ(RunLua(initializer_.state(), "function Fine(game) return 'yes' end"), "");
  EXPECT_THROW(initializer_.InitializeGame(game_.get(), "Fine", "NULL", 0), ScriptError);
  ASSERT_EQ(RunLua(initializer_.state(), "function Fine(game) error('no stage') end"), "");
  EXPECT_THROW(initializer_.InitializeGame(game_.get(), "Fine", "NULL", 0), ScriptError);
}

TEST_F(Initializers, ABrokenScriptFailsInit) {
  Write("game_init_def.lua", "function Fine(\n");
  LoadFiles();
  logging::Capture log;
  // initializer_ was already set up from the intact file, so a new object has to read the broken
  // one. The unclosed parameter list is a syntax error, which shows at Init, before any
  // initializer is asked for.
  GameInitializer broken;
  EXPECT_EQ(broken.Init(), -1);
  EXPECT_TRUE(log.Contains("Luaファイル\"game_init_def.lua\"の読み込みに失敗しました。"));
  EXPECT_TRUE(log.Contains("GameInitializerの初期化に失敗しました。(-1)\n"));
}

}  // namespace
