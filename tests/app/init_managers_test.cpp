// The managers of play brought up in their order, each failure with its code, and the clean-up
// after a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_game_host.h"
#include "app/init_funcs.h"
#include "app/scenes/screen_manager.h"
#include "base/log.h"
#include "effects/effect_manager.h"
#include "game/game.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "script/enemy_mover_manager.h"
#include "script/event_manager.h"
#include "script/script_call.h"
#include "script/stage_scripts.h"
#include "support/test_media.h"
#include "world/character.h"
#include "world/character_manager.h"
#include "world/enemy.h"

namespace {

using stage_test::Eval;
using stage_test::ReadFixture;

// The managers' success lines, in the order the start-up must show them.
const std::vector<std::string> kInitialised = {
    "CharacterFactoryが初期化されました。\n", "EnemyMoverManagerのが初期化されました。\n",
    "EnemyGeneratorが初期化されました。\n",   "EffectFactoryが初期化されました。\n",
    "EffectManagerが初期化されました。\n",    "MessageWindowManagerが初期化されました。\n",
    "EventManagerが初期化されました。\n",     "ActiondataAdminが初期化されました。\n",
    "CharacterManagerが初期化されました。\n", "ScreenManagerが初期化されました。\n",
    "GameInitializerが初期化されました。\n",
};

// Lays out a small but complete set of resources on top of the stage scripts. Nothing is loaded in
// SetUp: each test calls LoadFiles itself, which leaves it room to remove or overwrite a file
// first.
class InitManagers : public stage_test::StageScripts {
 protected:
  void SetUp() override {
    StageScripts::SetUp();
    Write("EnemyMover.lua", ReadFixture("EnemyMover.lua"));
    Write("EnemyGenData.das", "0{0,90,260,0,0,Lander;}");
    Write("message_text.txt", "message1{続けますか？;}\n");
    // These files form a chain: action_list.csv gives Hero the action file idle.act, which in turn
    // names sheet.png as its graphic.
    Write("sheet.png", MakeSolidPng(32, 32, 0xFF40C040));
    Write("idle.act",
          "Property{kind=ActionFile;version=1.0;}ActionData{size=32;ActionDataUnit{tag=idol;"
          "graphic_filename=sheet.png;interval=4;repeat_flag=1;}}");
    Write("action_list.csv", "Hero,idle.act\n");
    Settings("DrawWidth = 320\n");
    kit::win::SetSurface(320, 240, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
  }
  void TearDown() override {
    StageScripts::TearDown();
    kit::win::Stop();
  }
  // Takes a whole settings line, or an empty string to leave DrawWidth out. The store is cleared
  // before loading, so the width read in SetUp does not survive into a test that wants it missing.
  void Settings(const std::string& draw_width) {
    dir_.Write("velmora.ini",
               "[Init]\n" + draw_width + "DrawHeight = 240\n[System]\nFileMode = 0\n");
    INILoader::Store().clear();
    InitDatas::LoadInitData();
  }
  void Remove(const std::string& name) {
    std::filesystem::remove(dir_.path() / "resources/data" / name);
  }
  // Where each success line is in the log, npos for a missing one.
  std::vector<size_t> Places(const logging::Capture& log) const {
    std::vector<size_t> places;
    for (const auto& line : kInitialised) places.push_back(log.Text().find(line));
    return places;
  }
};

TEST_F(InitManagers, EveryManagerComesUpInItsOrder) {
  LoadFiles();
  // Capturing starts after LoadFiles, so the log holds what the start-up itself writes.
  logging::Capture log;
  EXPECT_EQ(InitFuncs::InitManagers(), 0);
  const std::vector<size_t> places = Places(log);
  for (size_t i = 0; i < places.size(); ++i) {
    // This check has to come before the comparison: npos is the largest size_t, so a missing line
    // would otherwise pass as being later than its predecessor.
    ASSERT_NE(places[i], std::string::npos) << kInitialised[i];
    if (i > 0) {
      EXPECT_LT(places[i - 1], places[i]) << kInitialised[i];
    }
  }
  EXPECT_TRUE(EventManager::GetInstance().initialized());
  EXPECT_EQ(InitFuncs::PrepareManagers(), 0);
  EXPECT_EQ(ScreenManager::GetInstance().ScreenCount(), 2);
}

TEST_F(InitManagers, PreparingKeepsTwoScreensEvenAfterMore) {
  LoadFiles();
  ASSERT_EQ(InitFuncs::InitManagers(), 0);
  // Four screens are set up first, so the 2 below shows that preparing also takes screens away.
  ASSERT_EQ(ScreenManager::GetInstance().ChangeScreenBufferNum(4), 0);
  EXPECT_EQ(InitFuncs::PrepareManagers(), 0);
  EXPECT_EQ(ScreenManager::GetInstance().ScreenCount(), 2);
}

TEST_F(InitManagers, ClearingEmptiesWhatAGameLeft) {
  LoadFiles();
  ASSERT_EQ(InitFuncs::InitManagers(), 0);
  auto& characters = CharacterManager::GetInstance();
  characters.Register(std::make_shared<Character>(10, 0, 1, "Hero", 1.0));
  characters.EndFrame();
  // The same Lua state is queried again after the clean-up, so ClearManagers has to empty it
  // without closing it.
  lua_State* movers = EnemyMoverManager::GetInstance().state();
  // The mover gets an empty enemy pointer; the test needs just a coroutine that the clean-up can
  // remove.
  script_call::CallGlobal<int>(movers, "CreateMover", "Lander", std::shared_ptr<Enemy>());
  auto& events = EventManager::GetInstance();
  Game game(MakeProgramGameHost());
  events.SetGame(&game);
  events.CreateEvent("Tick", 0);
  events.CreateTrigger("Never");
  events.AddPendingTriggers();

  EXPECT_EQ(InitFuncs::ClearManagers(), 0);
  EXPECT_TRUE(characters.characters().empty());
  EXPECT_EQ(Eval(movers, "CoroutineManager.Count()"), "0");
  EXPECT_EQ(Eval(events.event_state(), "GetCount()"), "0");
  EXPECT_EQ(events.ActiveTriggerCount(), 0u);
  // The next game starts from trigger 0 again.
  EXPECT_EQ(events.CreateTrigger("Never")->id(), 0);
  // The event manager outlives this test, while the game is a local variable, so the pointer is
  // taken back before the game is destroyed.
  events.SetGame(nullptr);
}

// Each broken resource stops the start-up at its step; no later manager comes up.
struct Broken {
  const char* what;
  int code;
  // Also the number of managers that still come up: with 2, the lines at indexes 0 and 1 must be
  // logged and those from index 2 on must not.
  size_t first_missing;  // index into kInitialised
};

class InitManagersFailing : public InitManagers, public ::testing::WithParamInterface<Broken> {};

TEST_P(InitManagersFailing, StopsAtTheBrokenStepWithItsCode) {
  const Broken& broken = GetParam();
  const std::string what = broken.what;
  // The texts must match those in the instantiation below. One that matches nothing here breaks
  // nothing, and the test then fails on the expected code.
  if (what == "no mover script") Remove("EnemyMover.lua");
  if (what == "no wave file") Remove("EnemyGenData.das");
  if (what == "no message text") Remove("message_text.txt");
  // The parameter list is never closed, so Lua cannot compile the script.
  if (what == "broken event script") Write("event_def.lua", "function Process(\n");
  if (what == "broken trigger script") Write("trigger_def.lua", "function Excute(\n");
  if (what == "no draw width") Settings("");
  if (what == "broken initializer script") Write("game_init_def.lua", "return (\n");
  LoadFiles();
  // A manager an earlier test of this process brought up stays up; only fresh ones tell.
  const bool effects_fresh = !EffectManager::GetInstance().IsInitialized();
  const bool characters_fresh = !CharacterManager::GetInstance().IsActive();
  logging::Capture log;
  EXPECT_EQ(InitFuncs::InitManagers(), broken.code);
  const std::vector<size_t> places = Places(log);
  for (size_t i = 0; i < places.size(); ++i) {
    // Checks both directions at once: a success line must be there before the broken step and
    // absent from it on.
    EXPECT_EQ(places[i] != std::string::npos, i < broken.first_missing) << kInitialised[i];
  }
  // Both broken scripts end in -8, so the inner code in the log tells them apart: -2 for the event
  // script, -1 for the trigger script.
  if (broken.code == -8) {
    EXPECT_TRUE(
        log.Contains("EventManagerの初期化に失敗しました。LuaStateの初期化に失敗しました。(" +
                     std::string(what == "broken event script" ? "-2" : "-1") + ")\n"));
  }
  // EffectManager is at index 4 of kInitialised, so with first_missing at 4 or less the start-up
  // stopped before it was up. CharacterManager, at index 8, is treated the same way below.
  if (effects_fresh && broken.first_missing <= 4) {
    EXPECT_FALSE(EffectManager::GetInstance().IsInitialized());
  }
  if (characters_fresh && broken.first_missing <= 8) {
    EXPECT_FALSE(CharacterManager::GetInstance().IsActive());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InitManagersFailing,
    ::testing::Values(Broken{"no mover script", -3, 1}, Broken{"no wave file", -4, 2},
                      Broken{"no message text", -7, 5}, Broken{"broken trigger script", -8, 6},
                      Broken{"broken event script", -8, 6}, Broken{"no draw width", -12, 9},
                      Broken{"broken initializer script", -13, 10}),
    [](const ::testing::TestParamInfo<Broken>& info) {
      // GoogleTest does not accept spaces in test names, so they are dropped: \"no wave file\"
      // becomes nowavefile. The shortened names must still differ from each other.
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c) {
        if (*c != ' ') name += *c;
      }
      return name;
    });

}  // namespace
