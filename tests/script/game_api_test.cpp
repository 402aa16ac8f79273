// The game's script methods called from the event and initializer states of a real game: the
// shipped resources, the managers brought up as the start-up does, and a game scene started
// with the shipped stage initializer. Each chunk checks the effect of what it calls, mostly
// through the game's own questions.
#include <gtest/gtest.h>
#include <lua.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_game_host.h"
#include "app/init_funcs.h"
#include "app/save/game_play_informations.h"
#include "base/data_container.h"
#include "base/log.h"
#include "game/game.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "script/lua_binding.h"
#include "stage_scripts.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "world/character.h"

namespace {

using stage_test::Eval;
using stage_test::RunLua;

// Brings up the real start-up sequence in a scratch directory, starts a game scene and hands that
// game to the event and initializer Lua states as a global. The tests then run Lua chunks whose
// asserts check each call, and use C++ to look at effects that outlast a chunk. Both states work
// on the same game, so what one chunk creates is still there for the next.
class GameApi : public ::testing::Test {
 protected:
  // The steps build on each other: files and settings, then the window, then the managers, then
  // the game. A failed ASSERT ends SetUp early and skips the test body, but TearDown still runs,
  // so it must cope with a half-built fixture.
  void SetUp() override {
    const std::filesystem::path root = test_paths::SourceDir();
    // Also creates the parent resources directory, which the link below needs.
    std::filesystem::create_directories(dir_.path() / "resources/test_data");
    // The shipped data is linked, not copied, so a test must not write below resources/data: that
    // would change the source tree.
    std::filesystem::create_directory_symlink(root / "resources/data",
                                              dir_.path() / "resources/data");
    std::filesystem::copy_file(root / "velmora.ini", dir_.path() / "velmora.ini");
    // The settings store is static and would carry values over from an earlier test, so it is
    // emptied before loading.
    INILoader::Store().clear();
    InitDatas::LoadInitData();
    kit::win::SetSurface(800, 600, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    ASSERT_EQ(InitFuncs::InitFileSystem(0, 1), 0);
    ASSERT_EQ(InitFuncs::InitManagers(), 0);
    ASSERT_EQ(InitFuncs::PrepareManagers(), 0);
    auto data = std::make_shared<DataContainer>();
    data->Set("GameInitializerID", std::string("NormalStageInitializer"));
    data->Set("GameStartEvent", std::string("NULL"));
    data->Set("GameStartEventParam", 0);
    game_ = std::make_unique<Game>(MakeProgramGameHost());
    ASSERT_EQ(game_->Init(data), 0);
    // Done after Init() because the fixture never binds a game itself; it exposes whatever game
    // the manager holds by then.
    Expose(events().event_state());
    Expose(GameInitializer::GetInstance().state());
  }
  void TearDown() override {
    // game_ is still null when SetUp stopped early, and End() is called only on a game that
    // finished its Init().
    if (game_ != nullptr && game_->IsInitialized()) game_->End();
    game_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }
  static EventManager& events() { return EventManager::GetInstance(); }
  // The game as the global "game" of a state.
  void Expose(lua_State* state) {
    // The push leaves the game on top of the stack and lua_setglobal pops it, so the name must not
    // be set when the push failed.
    ASSERT_TRUE(lua_binding::PushShared(state, events().GameForScripts()));
    lua_setglobal(state, "game");
  }
  lua_State* E() { return events().event_state(); }
  lua_State* I() { return GameInitializer::GetInstance().state(); }
  // One frame of the game scene.
  void Frame() { game_->Update(); }

  // Declared before game_, so the directory is destroyed after the game.
  ScratchDir dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(GameApi, EventCharactersAndObjectsFromBothStates) {
  // The same chunk runs twice against one game, so every name it creates carries the state's tag:
  // FoeE and FoeI, SecondE and SecondI, SignE and SignI.
  for (lua_State* state : {E(), I()}) {
    const std::string tag = state == E() ? "E" : "I";
    SCOPED_TRACE(tag);
    ASSERT_EQ(RunLua(state, "Tag = '" + tag + "'"), "");
    // RunLua returns the error text, so an empty string means that every assert in the chunk held.
    // Most calls answer 0 on success, while a lookup of an unknown name gives nil.
    EXPECT_EQ(RunLua(state, R"lua(
      assert(game:GetEventCharacter("Player") ~= nil, "the player is an event character")
      assert(game:CreateEnemy("GreenEnemy", "Foe" .. Tag, Vector2D(90, 300)) == 0)
      local foe = game:GetEventCharacter("Foe" .. Tag)
      assert(foe ~= nil and foe.t == 90 and foe.r == 300, "placed at (t, r)")
      foe:ChangeMode(Character.Control)
      assert(foe:StartAction("idol") == 0)
      foe:ChangeDirection(Character.RIGHT)
      foe.rotation, foe.rota_vel, foe.vh, foe.vr = 30, 2, 1.5, -1
      assert(foe.rotation == 30 and foe.rota_vel == 2 and foe.vh == 1.5 and foe.vr == -1)
      foe:AddGravity(0.5)
      for _, ask in ipairs({"GetTargetT", "GetTargetR", "GetTargetDistance", "GetTargetTFromMe"}) do
        assert(type(foe[ask](foe)) == "number", ask)
      end
      assert(game:ResistEventCharacterToManager("Foe" .. Tag) == 0)
      assert(game:UnresistEventCharacterFromManager("Foe" .. Tag) == 0)
      assert(game:ChangeCameraTargetFromEveChr("Foe" .. Tag, true) == 0)
      assert(game:ChangeCameraTargetFromEveChr("Player", false) == 0)
      assert(game:CreatePlayer("Player", "Second" .. Tag) == 0)
      assert(game:GetEventCharacter("Second" .. Tag) ~= nil)
      assert(game:CreateGraphicObject("Sign" .. Tag, "TitleLogo", Vector2D(10, 20)) == 0)
      local sign = game:GetEventObject("Sign" .. Tag)
      assert(sign ~= nil)
      assert(game:ChangeCameraTargetFromEveObj("Sign" .. Tag, false) == 0)
      assert(game:GetEventObject("Nothing") == nil)
      assert(game:GetEventCharacter("Nobody") == nil)
    )lua"),
              "");
  }
  // What only the events may do.
  const std::shared_ptr<Character> foe = game_->GetEventCharacter("FoeE");
  ASSERT_NE(foe, nullptr);
  // Uses FoeE, SecondE and SignE left by the loop above. Asking twice to detach or delete the same
  // name gives 0 and then -1, which shows that the first call really removed it. No frame runs
  // inside the chunk, so each new move starts while the previous one is unfinished.
  EXPECT_EQ(RunLua(E(), R"lua(
    local foe = game:GetEventCharacter("FoeE")
    foe:SetReverse(true)
    foe:StartLinearMove(Vector2D(100, 300), 10)
    assert(foe:IsAutoMoving())
    foe:StartHermiteMove(Vector2D(110, 300), Vector2D(1, 0), Vector2D(0, 1), 10)
    local points = std_vector()
    points:push_back(Vector2D(95, 320))
    foe:StartBezierMove(Vector2D(120, 300), points, 60)
    assert(foe:IsAutoMoving())
    assert(game:DetachEventCharacter("SecondE") == 0)
    assert(game:DetachEventCharacter("SecondE") == -1)
    assert(game:EndEventCharacter("FoeE") == 0)
    assert(game:DeleteEventObject("SignE") == 0)
    assert(game:DeleteEventObject("SignE") == -1)
    assert(game:CreateGraphicObject("Other", "TitleLogo", Vector2D(0, 0)) == 0)
    game:ClearEventObject()
    assert(game:GetEventObject("Other") == nil)
  )lua"),
            "");
  // The shared pointer was taken before the chunk, so the enemy can still be read after
  // EndEventCharacter.
  EXPECT_TRUE(foe->reverse());
  // What only the initializer may do.
  EXPECT_EQ(RunLua(I(), R"lua(
    assert(game:ChangePlayer("Player") == 0)
    assert(game:ResistPlayer("Nobody", "") == -1)
    assert(game:ResistPlayer("Player", "") == 0)
    assert(game:SetupBackGround() == -1, "the stage initializer made it already")
    assert(game:SetupInformationArea() == -1, "the game made it already")
  )lua"),
            "");
}

TEST_F(GameApi, StagingCameraAndComponentsFromBothStates) {
  // Starting the stage may leave triggers of its own pending, so only the difference is compared
  // at the end.
  const size_t pending = events().PendingTriggerCount();
  for (lua_State* state : {E(), I()}) {
    SCOPED_TRACE(state == E() ? "event state" : "initializer state");
    // An unknown camera mode, component or trigger name answers -1. The player is made operable
    // again after being stopped, so the second pass starts from the same setting.
    EXPECT_EQ(RunLua(state, R"lua(
      assert(game:ChangeCameraMode("Wide", true) == 0)
      assert(game:ChangeCameraMode("Sideways", true) == -1)
      assert(game:SetCameraVibration(4.5) == 0)
      assert(game:SetCameraViewArea(0, 0, 400, 300) == 0)
      assert(game:ActivateGameComponent("All", true) == 0)
      assert(game:ActivateGameComponent("Sky", true) == -1)
      game:ChangeBackGround(2)
      game:SetPlayerOperableFlag(0)
      game:SetPlayerOperableFlag(1)
      assert(game:StartFullScreenGraphDrawing("TitleLogo") == 0)
      assert(game:CreateSingleEventTrigger("WaveCleared", "StartEvent") == 0)
      assert(game:CreateSingleEventTriggerWithParam("WaveCleared", "StartEvent", 2) == 0)
      assert(game:CreateSingleEventTrigger("NoSuchTrigger", "StartEvent") == -1)
    )lua"),
              "");
  }
  EXPECT_EQ(Eval(E(), "game:CheckFullScreenGraphDrawing()"), "true");
  // Drawing was started once from each state, yet a single stop ends it.
  EXPECT_EQ(RunLua(E(), R"lua(
    game:StopFullScreenGraphDrawing()
    assert(not game:CheckFullScreenGraphDrawing())
    game:StopGameScreenEffect()
  )lua"),
            "");
  // Two triggers accepted per state, times two states, makes 4; NoSuchTrigger adds none. No frame
  // runs in this test, so none has left the pending list.
  EXPECT_EQ(events().PendingTriggerCount(), pending + 4);
}

TEST_F(GameApi, WavesWindowsAndQuestionsFromTheEvents) {
  // The order of the lines is part of the check: no enemies and no generation before the wave is
  // set, then ready or still preparing, then generating as soon as it is started. Wave 99 does not
  // exist and gives -1, an unset window variable reads as the text NULL, and the window position
  // "Elsewhere" is still accepted.
  EXPECT_EQ(RunLua(E(), R"lua(
    assert(game:SetPauseKind(Game.CantReturn) == 0)
    assert(game:GetGenerateEnemyCount(1) > 0)
    assert(game:GetGenerateEnemyCount(99) == -1)
    assert(not game:CheckEnemyGenerating())
    assert(game:CheckEnemyCountZero())
    assert(game:SetEnemyGeneration(1) == 0)
    assert(game:CheckReadyToGenerateEnemy() or game:CheckEnemyGeneratePrepairing())
    assert(game:StartEnemyGeneration() == 0)
    assert(game:CheckEnemyGenerating())
    game:StartLevelChangeEffect(2)
    assert(game:CheckLevelChangeEffectPlaying())
    assert(game:CreateTextWindow(1) == 0)
    assert(game:CreateSingleLineWindow("wave 2", 60, "Top") >= 0)
    assert(game:CreateSingleLineWindowBS("wave 2", 60, "Center") >= 0)
    assert(game:CreateSingleLineWindowWS("wave 2", 60, "Elsewhere") >= 0)
    assert(game:GetMWGlobalVariable("unset") == "NULL")
    assert(type(game:GetLastSelectedIndexMW()) == "number")
    assert(not game:CheckPlanetDanger() and not game:CheckPlanetDestroy())
    assert(not game:CheckUsingPlayerDead())
    assert(not game:CheckContinued())
    assert(game:StartGameScreenEffect("NoSuchEffect") ~= nil)
  )lua"),
            "");
  Frame();
  EXPECT_EQ(Eval(E(), "game:CheckTalkWindowActive()"), "true");
  // The trigger state asks the same questions of the same game.
  lua_State* trigger = events().trigger_state();
  // SetUp gives the game only to the event and initializer states, so the trigger state gets it
  // here.
  ASSERT_TRUE(lua_binding::PushShared(trigger, events().GameForScripts()));
  lua_setglobal(trigger, "game");
  // Lua's "and" yields its second operand when the first holds, so "true" needs both. The wave is
  // still generating after one frame.
  EXPECT_EQ(Eval(trigger, "game:CheckTalkWindowActive() and game:CheckEnemyGenerating()"), "true");
  EXPECT_EQ(Eval(trigger, "game:CheckLevelChangeEffectPlaying()"), "true");
  // Only looks the method up, without calling it: the trigger state's game lacks SetPauseKind,
  // which the event state used above.
  EXPECT_NE(Eval(trigger, "game.SetPauseKind").find("nil"), std::string::npos);
}

TEST_F(GameApi, TheEndOfAGameFromTheEvents) {
  // The play record is a singleton that may already hold a count, so the test compares against the
  // value before the chunk.
  const int game_overs = GamePlayInformations::GetInstance().GetGameOverCount();
  EXPECT_EQ(RunLua(E(), R"lua(
    assert(game:SavePlayerEnergy() == 0)
    assert(game:GameOvered() == 0)
    assert(game:StartWaveEndScoreCounting() == 0)
    assert(game:IsCountingWaveEndScore())
    assert(game:StartResultCounting(1) == 0)
    assert(type(game:IsCountingResult()) == "boolean")
    assert(game:GameEnd() == 0)
  )lua"),
            "");
  // Exactly one more: GameOvered is counted once, and the result counting and GameEnd after it add
  // nothing.
  EXPECT_EQ(GamePlayInformations::GetInstance().GetGameOverCount(), game_overs + 1);
}

}  // namespace
