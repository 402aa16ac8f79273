// A game scene over the game's own pictures, sounds, actions and lists, with a small stage of
// its own (initializers, events and triggers written by the test into an override folder) and
// a host that fakes the keys and records what the scene asks of the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/data_container.h"
#include "base/log.h"
#include "effects/effect_factory.h"
#include "effects/effect_manager.h"
#include "game/game.h"
#include "game/game_host.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"
#include "world/character_factory.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"

namespace game_test {

// Hangs off the source folder, so the first loader in SetUp reads the game's real pictures, sounds
// and lists and not a copy made for the tests.
inline const std::filesystem::path kDataDir =
    std::filesystem::path(test_paths::SourceDir()) / "resources" / "data";

// Counts what a wave hands to the lifetime statistics.
struct FakeTotals : LifetimeTotals {
  // Adds to the count, as do the two below, so a wave handed over twice would show as a doubled
  // number instead of passing unnoticed.
  void AddEnemiesDefeated(int value) override { defeated += value; }
  void AddShotsFired(int value) override { shots += value; }
  void AddClonesMade(int value) override { clones += value; }
  int defeated = 0;
  int shots = 0;
  int clones = 0;
};

// Stands in for the program around the scene. The game owns it, while the fixture keeps a plain
// pointer through which tests fill the key sets and read back what was asked. Requests are only
// noted and never carried out, so the game under test is still there after asking for another
// scene.
class FakeHost : public GameHost {
 public:
  bool IsKeyHeld(int key) const override { return held.count(key) != 0; }
  bool IsKeyPressed(int key) const override { return pressed.count(key) != 0; }
  // Looks in a set of its own: a key put into `pressed` does not answer here.
  bool IsRawKeyPressed(int code) const override { return raw_pressed.count(code) != 0; }
  void RequestScene(const std::string& kind) override { scenes.push_back(kind); }
  void PushScreen() override { ++pushes; }
  void ApplyGlow() override {}
  void ClearManagers() override { ++clears; }
  int GetHighScore() const override { return high_score; }
  // Stores whatever it is given without comparing, so a test that finds an old, higher score still
  // in place has shown that the game did the comparing.
  void SetHighScore(int score) override { high_score = score; }
  void AddGamePoints(int points) override { game_points += points; }
  // A name not yet in the map starts at 0, so the first call makes it 1, and a test that looks up
  // a name no call has counted reads 0.
  void CountGameOver() override { ++counts["GameOver"]; }
  void CountContinue() override { ++counts["Continue"]; }
  void CountClear() override { ++counts["Clear"]; }
  void CountNoContinueClear() override { ++counts["NoContinueClear"]; }
  LifetimeTotals& Totals() override { return totals; }

  std::set<int> held;
  std::set<int> pressed;
  std::set<int> raw_pressed;
  std::vector<std::string> scenes;
  int pushes = 0;
  int clears = 0;
  int high_score = 0;
  int game_points = 0;
  std::map<std::string, int> counts;
  FakeTotals totals;
};

// The test stage's scripts: "TestStage" sets up a background and answers 0, "FailingStage"
// answers -1; events and triggers are kept to the shape the game calls.
constexpr const char* kInitializers = R"(
function CheckInitializerExistence(id) return id == "TestStage" or id == "FailingStage" end
function TestStage(game) game:SetupBackGround() return 0 end
function FailingStage(game) return -1 end
)";
// CreateEvent only queues a coroutine; its body first runs at the next Process. Process walks the
// list from the end because table.remove shifts later entries down: when event 2 of 3 finishes,
// event 3 moves to place 2, but it has already had its turn. A forward walk would skip it.
constexpr const char* kCoroutines = R"(
Events = {}
Initialized = 0
function InitEveMgr() Events = {} end
function Initialize() Initialized = Initialized + 1 end
function Process()
  for i = #Events, 1, -1 do
    coroutine.resume(Events[i])
    if coroutine.status(Events[i]) == "dead" then table.remove(Events, i) end
  end
end
function CreateEvent(name, game, param)
  local event = _G[name]
  if type(event) ~= "function" then return -1 end
  table.insert(Events, coroutine.create(function() event(game, param) end))
  return 0
end
function GetCount() return #Events end
)";
// With an empty body the event is dead after its first resume, so the same Process call that runs
// it also takes it off the list.
constexpr const char* kEvents = R"(
function StartEvent(game, param) end
)";
constexpr const char* kTriggers = R"(
function CheckTriggerNameExistence(name) return name == "Always" end
function ExcuteTrigger(name, game) return 1 end
)";

// Gives each test a fresh scratch folder, host and Game, on top of managers that are shared by the
// whole process. SetUp leaves the game unstarted: a test calls Start first, then Frame for each
// step it wants to play.
class GameTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    dir_.Write("velmora.ini", "[Init]\nDrawWidth=800\nDrawHeight=600\n");
    // The store is shared between tests, so it is emptied before the load to keep another test's
    // settings from mixing with these.
    INILoader::Store().clear();
    InitDatas::LoadInitData("velmora.ini");
    ResetDrawSize();
    dir_.Write("override/game_init_def.lua", kInitializers);
    dir_.Write("override/coroutine_manager.lua", kCoroutines);
    dir_.Write("override/event_def.lua", kEvents);
    dir_.Write("override/trigger_def.lua", kTriggers);
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("override"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    // The table belongs to the graphic manager, so that manager is started first, and the action
    // data gets the table before its own Init.
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    ASSERT_EQ(CharacterFactory::GetInstance().Init(), 0);
    ASSERT_EQ(EffectFactory::GetInstance().Init(), 0);
    EffectManager::GetInstance().Init();
    CharacterManager::GetInstance().Init();
    LaserManager::GetInstance().Init();
    ASSERT_EQ(EventManager::GetInstance().Init(), 0);
    ASSERT_EQ(GameInitializer::GetInstance().Init(), 0);
    // Drops what the start-up may have logged, so that Played counts from the test's own first
    // step.
    kit::test::ClearSoundLog();

    auto host = std::make_unique<FakeHost>();
    // The pointer is taken before the move, after which the local `host` is empty. It stays good
    // for as long as `game_` lives.
    host_ = host.get();
    game_ = std::make_unique<Game>(std::move(host));
  }
  void TearDown() override {
    // A test may have ended the game itself or had its start refused, so End is called only on a
    // running one. The game goes before the managers it uses are reset.
    if (game_->IsInitialized()) game_->End();
    game_.reset();
    CharacterManager::GetInstance().Reset();
    LaserManager::GetInstance().Reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  // A new game of the test stage; `extra` adds or replaces container values.
  int Start(const std::string& initializer = "TestStage",
            const std::function<void(DataContainer&)>& extra = nullptr) {
    // The container is shared with the game, so a test can read back through `data_` what the game
    // stores there, such as the score of a continue. Each Start makes a new one.
    data_ = std::make_shared<DataContainer>();
    data_->Set("GameInitializerID", initializer);
    data_->Set("GameStartEvent", "NULL");
    data_->Set("GameStartEventParam", 1);
    data_->Set("ContinueFlag", false);
    // Runs after the defaults are set, so a value given here wins, for example a ContinueFlag of
    // true over the false above.
    if (extra) extra(*data_);
    return game_->Init(data_);
  }

  // One frame as the scene manager runs it, with the keys pressed only in this frame.
  void Frame(std::set<int> pressed = {}) {
    host_->pressed = std::move(pressed);
    game_->Update();
    game_->Draw();
    // Emptied so that a press lasts one frame. The `held` set is left alone and stays down until
    // the test changes it.
    host_->pressed.clear();
  }

  // How often the sound effect `id` was asked to play since the log was cleared.
  static int Played(const std::string& id) {
    // The whole log entry must match, handle and "once" included, so a sound started in another
    // way is not counted.
    const std::string line =
        "play " + std::to_string(SoundManager::GetInstance().EffectHandle(id)) + " once";
    int count = 0;
    for (const std::string& entry : kit::test::SoundLog()) count += entry == line ? 1 : 0;
    return count;
  }

  // Members are destroyed in reverse order, so the drawing surface, declared first, outlives the
  // game and everything else here.
  KitSurface surface_{kWidth, kHeight};
  ScratchDir dir_;
  logging::Capture log_;
  FakeHost* host_ = nullptr;
  std::unique_ptr<Game> game_;
  std::shared_ptr<DataContainer> data_;
};

}  // namespace game_test
