#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/init_funcs.h"
#include "app/save/game_play_informations.h"
#include "app/win_main.h"
#include "base/log.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "support/scratch_dir.h"

namespace {

class ActionScene : public Scene {
 public:
  explicit ActionScene(std::function<void()> action) : action_(std::move(action)) {}
  void Update() override { action_(); }
  void Draw() override {}

 private:
  std::function<void()> action_;
};

TEST(Shutdown, RecordsTheEndKindAndRunTimeThenSaves) {
  ScratchDir dir;
  logging::Capture log;
  kit::test::UseVirtualClock(true);
  kit::test::SetVirtualMs(1000);
  FrameCounter& counter = FrameCounter::GetInstance();
  counter = FrameCounter();  // the run starts now, on the virtual clock
  for (int i = 0; i < 3; ++i) counter.Update();
  kit::test::AdvanceMs(59999);  // a run of 59.999 s counts as 59

  EXPECT_EQ(InitFuncs::Finalize(InitFuncs::kEndError), 0);
  auto& statistics = GamePlayInformations::GetInstance();
  EXPECT_EQ(statistics.GetErrorStops(), 1);
  EXPECT_EQ(statistics.GetTamperDetections(), 0);
  EXPECT_EQ(statistics.GetTotalSeconds(), 59);
  EXPECT_EQ(statistics.GetTotalFrames(), 3);
  EXPECT_TRUE(log.Contains("セーブデータを保存しました。\n"));

  InitFuncs::Finalize(InitFuncs::kEndTamper);
  EXPECT_EQ(statistics.GetTamperDetections(), 1);
  EXPECT_EQ(statistics.GetErrorStops(), 1);

  GamePlayInformations saved;
  ASSERT_EQ(LoadGamePlayInformations("save_data.sav", saved), 0);
  EXPECT_EQ(saved.GetTamperDetections(), 1);
  kit::test::UseVirtualClock(false);
}

// A memory editor changed the high score. Whether a frame reads it first (and ends the run) or
// only the shutdown's saving does, the run ends with the tamper code, the tamper is counted
// once, and the save keeps every value it can trust: the changed one as the file had it.
TEST(Shutdown, TamperedStatisticsAreCountedAndTheTrustedValuesSaved) {
  for (const bool read_in_frame : {true, false}) {
    ScratchDir dir;
    logging::Capture log;
    GamePlayInformations on_disk;
    on_disk.SetHighScore(700);
    on_disk.AddGamePoints(5);
    ASSERT_EQ(SaveGamePlayInformations("save_data.sav", on_disk), 0);
    auto& statistics = GamePlayInformations::GetInstance();
    ASSERT_EQ(LoadGamePlayInformations("save_data.sav", statistics), 0);
    statistics.AddGamePoints(10);
    statistics.HighScoreHolderForTests().RawForTests() = 999999;

    kit::win::SetSurface(64, 48, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    int frames = 0;
    SceneManager scenes({{"Title", [&] {
                            return std::make_unique<ActionScene>([&] {
                              if (read_in_frame) statistics.GetHighScore();
                              if (++frames == 3) kit::test::Close();
                            });
                          }}});
    scenes.SetRunning(true);
    scenes.RequestScene("Title", "NULL");
    FrameRateController pacing;
    FrameCounter counter;
    Key key;
    LoopParts parts{pacing, counter, key, scenes, InitFuncs::Finalize};
    EXPECT_EQ(RunFrameLoop(parts, {}), kExitTamper) << read_in_frame;
    EXPECT_TRUE(log.Contains("不正が検出されました。: guarded value changed from outside\n"));
    EXPECT_TRUE(log.Contains("セーブデータを保存しました。\n")) << log.Text();

    GamePlayInformations saved;
    ASSERT_EQ(LoadGamePlayInformations("save_data.sav", saved), 0);
    EXPECT_EQ(saved.GetHighScore(), 700) << read_in_frame;
    EXPECT_EQ(saved.GetGamePoints(), 15) << read_in_frame;
    EXPECT_EQ(saved.GetTamperDetections(), 1) << read_in_frame;
    EXPECT_EQ(saved.GetErrorStops(), 0) << read_in_frame;
  }
}

}  // namespace
