#include <gtest/gtest.h>

#include "app/frame_rate_controller.h"
#include "app/game_play_informations.h"
#include "app/init_funcs.h"
#include "base/log.h"
#include "kit/testing.h"
#include "support/scratch_dir.h"

namespace {

TEST(Shutdown, RecordsTheEndKindAndRunTimeThenSaves) {
  ScratchDir dir;
  logging::Capture log;
  kit::test::UseVirtualClock(true);
  kit::test::SetVirtualMs(1000);
  FrameCounter& counter = FrameCounter::GetInstance();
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

}  // namespace
