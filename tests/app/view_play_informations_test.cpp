/*
 * Checks the play records screen: the lines it makes from the statistics, where the way back is
 * drawn, the average frame rate and the return to the title. The statistics come from the one
 * shared GamePlayInformations, which tests fill or replace outright; the running time comes from a
 * frame counter and a virtual clock that tests advance by hand. Counts are shown as they stand
 * when the lines are built, but earlier running time is taken in when the scene starts and has to
 * be set before Start.
 */
#include "app/scenes/view_play_informations.h"

#include <set>

#include "app/save/game_play_informations.h"
#include "game/back_ground.h"
#include "scene/frame_rate_controller.h"
#include "title_fixture.h"

namespace {

using title_test::SceneTest;

class ViewPlayInformationsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The clock is fixed before the counter is made, so elapsed time starts at zero and depends on
    // Run alone.
    kit::test::UseVirtualClock(true);
    kit::test::SetVirtualMs(5000);
    counter_ = std::make_unique<FrameCounter>();
    data_ = scenes_->Data();
  }

  // Replaces an earlier view but keeps the frame counter, so a test can open the scene again over
  // changed statistics.
  void Start() {
    view_ = std::make_unique<ViewPlayInformations>(*scenes_, *counter_);
    ASSERT_EQ(view_->Init(data_), 0);
  }
  // `frames` more frames of the running program, `ms` milliseconds later.
  void Run(int frames, int ms) {
    for (int i = 0; i < frames; ++i) counter_->Update();
    kit::test::AdvanceMs(ms);
  }

  // Declared before view_ and so destroyed after it, since the view is built on this counter.
  std::unique_ptr<FrameCounter> counter_;
  std::shared_ptr<DataContainer> data_;
  std::unique_ptr<ViewPlayInformations> view_;
};

TEST_F(ViewPlayInformationsTest, TheLinesShowTheStatisticsAndTheOptionalRowsCloseUp) {
  GamePlayInformations& records = GamePlayInformations::GetInstance();
  records.SetFirstStart(2026, 3, 4, 5, 6, 7);
  for (int i = 0; i < 3; ++i) records.CountStart();
  records.SetHighScore(98765);
  records.AddGamePoints(321);
  records.AddEnemiesDefeated(40);
  records.AddShotsFired(500);
  records.AddClonesMade(6);
  records.CountGameOver();
  records.CountContinue();
  records.CountClear();
  Start();
  // Twelve statistics, an empty line and the way back make 14 lines. No time has passed yet, and
  // the average rate is then given as 60.
  const std::vector<std::string> want = {
      "最初に起動した日時 : 西暦2026年03月04日05時06分07秒",
      "起動回数 : 3 回",
      "合計起動時間 : 0時間0分0秒 , 0フレーム",
      "初回起動時からの平均フレームレート : 60.000000 FPS",
      "ゲームポイント : 321 Points",
      "Normalモードハイスコア : 98765",
      "倒した敵の総数 : 40 体",
      "発射した弾の総数 : 500 発",
      "作成したクローンの総数 : 6 体",
      "ゲームオーバー回数 : 1 回",
      "コンティニュー回数 : 1 回",
      "クリア回数 : 1 回",
      "",
      "Aキーで戻る",
  };
  EXPECT_EQ(view_->Lines(), want);

  // Each optional row, and all three: the way back moves down one row for each.
  const struct {
    int no_continue_clears, error_stops, tampers;
    std::vector<std::string> extra;
  } cases[] = {
      {1, 0, 0, {"ノーコンティニュークリア回数 : 1 回！！！"}},
      {0, 2, 0, {"検出可能なエラーによりゲームが停止した回数 : 2 回 "}},
      {0, 0, 1, {"チート検出回数 : 1 回  チートはやめてね"}},
      {1,
       2,
       1,
       {"ノーコンティニュークリア回数 : 1 回！！！",
        "検出可能なエラーによりゲームが停止した回数 : 2 回 ",
        "チート検出回数 : 1 回  チートはやめてね"}},
  };
  for (const auto& c : cases) {
    GamePlayInformations fresh;
    for (int i = 0; i < c.no_continue_clears; ++i) fresh.CountNoContinueClear();
    for (int i = 0; i < c.error_stops; ++i) fresh.CountErrorStop();
    for (int i = 0; i < c.tampers; ++i) fresh.CountTamperDetection();
    // The view is not started again: replacing the shared statistics is enough for Lines() to show
    // the new counts.
    GamePlayInformations::GetInstance() = fresh;
    const auto lines = view_->Lines();
    ASSERT_EQ(lines.size(), 14 + c.extra.size());
    // Optional rows stand between the twelve statistics and the last two lines. With all three
    // there are 17 lines, and the slice holds those at 12, 13 and 14.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.end() - 2), c.extra);
    EXPECT_EQ(lines.back(), "Aキーで戻る");
  }
}

TEST_F(ViewPlayInformationsTest, TheWayBackStandsAt280OrAt340WithEveryOptionalRow) {
  for (const bool all : {false, true}) {
    GamePlayInformations fresh;
    if (all) {
      fresh.CountNoContinueClear();
      fresh.CountErrorStop();
      fresh.CountTamperDetection();
    }
    GamePlayInformations::GetInstance() = fresh;
    Start();
    kit::test::RecordDraws(true);
    kit::test::ClearDrawCalls();
    view_->Draw();
    const auto back = TextsDrawn("Aキーで戻る");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].args[0], 20);
    // Three optional rows of 20 pixels each move the way back from 280 to 340.
    EXPECT_EQ(back[0].args[1], all ? 340 : 280);
    EXPECT_EQ(back[0].blend_mode, 1);
    EXPECT_EQ(back[0].blend_param, 100);
  }
}

// The rate is frames over whole seconds, so it waits for the first second and then changes
// once a second, never from a total of zero.
TEST_F(ViewPlayInformationsTest, TheAverageRateIsRecomputedOncePerNewSecond) {
  // Two hours at 60 frames a second and 30 frames more: 432030 frames, an average of about 60.004.
  GamePlayInformations::GetInstance().AddRunTime(7200 * 60 + 30, 7200);
  Start();
  GamePlayInformations::GetInstance().AddRunTime(1000, 1000);  // read at the start only
  auto line = [this](int i) { return view_->Lines()[i]; };
  EXPECT_EQ(line(2), "合計起動時間 : 2時間0分0秒 , 432030フレーム");
  EXPECT_NEAR(view_->average_fps(), 432030.0 / 7200, 1e-9);

  // Empty statistics and a new start leave the rate to the frames and time that Run adds.
  GamePlayInformations::GetInstance() = GamePlayInformations();
  Start();
  EXPECT_EQ(view_->average_fps(), 60.0);
  Run(20, 500);
  view_->Lines();
  EXPECT_EQ(view_->average_fps(), 60.0) << "no whole second yet";
  // Completes the first second with 20 + 25 = 45 frames.
  Run(25, 500);
  EXPECT_EQ(line(3), "初回起動時からの平均フレームレート : 45.000000 FPS");
  // Now 105 frames in 1.9 seconds; the whole seconds are still 1, so the rate must not move.
  Run(60, 900);
  view_->Lines();
  EXPECT_EQ(view_->average_fps(), 45.0) << "still the same second";
  // Brings the time to exactly 3661 seconds, 1900 ms having passed already, and the frames to 105
  // + 15 = 120.
  Run(15, 3661 * 1000 - 1900);
  EXPECT_EQ(line(2), "合計起動時間 : 1時間1分1秒 , 120フレーム");
  EXPECT_NEAR(view_->average_fps(), 120.0 / 3661, 1e-12);
}

TEST_F(ViewPlayInformationsTest, ABringsTheTitleBackAtItsMenu) {
  // This test runs whole frames, whose music and sounds need the game's lists.
  LoadContent();
  Start();
  Frame(*view_);
  EXPECT_TRUE(requested_.empty());
  EXPECT_TRUE(SoundManager::GetInstance().IsCurrentMusic("Information"));
  Frame(*view_, {kit::input::kA});
  EXPECT_EQ(requested_, std::vector<std::string>{"Title"});
  EXPECT_EQ(Played("Cancel"), 1);
  // Both frames moved the backdrop on, the one with the key press included.
  EXPECT_EQ(view_->background().time(), 2);
  EXPECT_EQ(view_->End(), 0);
  int state = 0;
  EXPECT_EQ(data_->Get("TitleState", state), 0);
  // State 1 makes the title open at its menu instead of the prompt.
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(view_->IsInitialized());
}

TEST_F(ViewPlayInformationsTest, TheBackdropIsDarkUntilAClearThenAnyOfTheOthers) {
  Start();
  EXPECT_EQ(view_->background().pattern(), 0);
  GamePlayInformations::GetInstance().CountClear();
  std::set<int> seen;
  for (int visit = 0; visit < 60; ++visit) {
    Start();
    const int pattern = view_->background().pattern();
    EXPECT_GE(pattern, 1);
    EXPECT_LE(pattern, 7);
    seen.insert(pattern);
  }
  // If the seven patterns are equally likely, 60 visits would show three or fewer with a chance
  // below one in 10^20, so the random choice does not make this test unsteady.
  EXPECT_GT(seen.size(), 3u) << "chosen anew at each visit";
}

}  // namespace
