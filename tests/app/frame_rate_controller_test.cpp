#include "scene/frame_rate_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/log.h"
#include "kit/testing.h"
#include "kit/window.h"

namespace {

class PacingTest : public ::testing::Test {
 protected:
  PacingTest() {
    kit::test::UseVirtualClock(true);
    kit::test::SetVirtualMs(50000);
  }
  ~PacingTest() override {
    kit::test::UseVirtualClock(false);
    kit::test::SetRefreshRate(-1);
  }
  logging::Capture log_;
};

TEST_F(PacingTest, SixtyHertzLeavesPacingToVsync) {
  kit::test::SetRefreshRate(60);
  FrameRateController pacing;
  EXPECT_EQ(pacing.Init(), 0);
  EXPECT_TRUE(log_.Contains("リフレッシュレート:60Hz\n"));
  const int sleeps = kit::test::SleepCount();
  for (int i = 0; i < 200; ++i) pacing.Wait();
  EXPECT_EQ(kit::test::SleepCount(), sleeps) << "the loop never waits itself";
  EXPECT_EQ(pacing.manual_pacing(), 0);
}

TEST_F(PacingTest, OtherRatesPaceFramesOnAnAbsoluteScheduleReanchoredEverySixty) {
  for (int hz : {0, 59, 75, 144}) {
    kit::test::SetRefreshRate(hz);
    FrameRateController pacing;
    EXPECT_EQ(pacing.Init(), 1) << hz;
    EXPECT_EQ(pacing.manual_pacing(), 1);
  }
  kit::test::SetRefreshRate(75);
  FrameRateController pacing;
  pacing.Init();

  // The first window starts at 0, so every target lies in the past: no waiting.
  const int sleeps = kit::test::SleepCount();
  for (int i = 0; i < 60; ++i) pacing.Wait();
  EXPECT_EQ(kit::test::SleepCount(), sleeps);
  EXPECT_EQ(pacing.base_time(), 50000) << "re-anchored to the clock after frame 60";
  EXPECT_EQ(pacing.frame_in_window(), 0);

  // Frames that take no time are released at base + trunc(k * 1000 / 60).
  std::vector<int> offsets;
  for (int i = 0; i < 60; ++i) {
    pacing.Wait();
    offsets.push_back(kit::win::NowMs() - 50000);
  }
  EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 6),
            (std::vector<int>{16, 33, 50, 66, 83, 100}));
  EXPECT_EQ(offsets[59], 1000) << "a window of 60 frames lasts a second";
  EXPECT_EQ(pacing.base_time(), 51000);

  // A late frame: the following ones wait less until they are back on schedule.
  pacing.Wait();             // 51016
  kit::test::AdvanceMs(40);  // this frame runs long: 51056
  pacing.Wait();             // target 51033 already passed: no wait
  EXPECT_EQ(kit::win::NowMs(), 51056);
  pacing.Wait();  // target 51050 passed
  EXPECT_EQ(kit::win::NowMs(), 51056);
  pacing.Wait();  // target 51066
  EXPECT_EQ(kit::win::NowMs(), 51066);
}

TEST_F(PacingTest, ALateSixtiethFrameStartsTheNextWindowFromTheClock) {
  kit::test::SetRefreshRate(0);
  FrameRateController pacing;
  pacing.Init();
  for (int i = 0; i < 60; ++i) pacing.Wait();  // anchored at 50000
  for (int i = 0; i < 59; ++i) pacing.Wait();
  kit::test::AdvanceMs(500);  // the last frame of the window is very late
  pacing.Wait();
  EXPECT_EQ(pacing.base_time(), 50983 + 500);
  pacing.Wait();
  EXPECT_EQ(kit::win::NowMs(), 51483 + 16);
}

TEST_F(PacingTest, AClockWrappingAt31BitsReanchorsInsteadOfWaitingForWeeks) {
  kit::test::SetRefreshRate(0);
  FrameRateController pacing;
  pacing.Init();
  kit::test::SetVirtualMs((1LL << 31) - 700);
  for (int i = 0; i < 60; ++i) pacing.Wait();  // anchored 700 ms before the wrap
  ASSERT_EQ(pacing.base_time(), (1LL << 31) - 700);

  const long long slept_before = kit::test::SleptMs();
  for (int frame = 0; frame < 120; ++frame) {
    const long long before = kit::test::SleptMs();
    pacing.Wait();
    ASSERT_LE(kit::test::SleptMs() - before, 17) << "frame " << frame;
  }
  // One frame starts the window again from the wrapped clock; the others keep 60 a second.
  const long long slept = kit::test::SleptMs() - slept_before;
  EXPECT_GE(slept, 1950);
  EXPECT_LE(slept, 2000);
  EXPECT_LT(kit::win::NowMs(), 2000) << "the clock has wrapped";
}

TEST_F(PacingTest, UnpacedNeverWaits) {
  kit::test::SetRefreshRate(75);
  FrameRateController pacing;
  EXPECT_EQ(pacing.Init(/*unpaced=*/true), 1);
  const int sleeps = kit::test::SleepCount();
  for (int i = 0; i < 200; ++i) pacing.Wait();
  EXPECT_EQ(kit::test::SleepCount(), sleeps);
}

TEST(FrameCounter, CountsFramesAndTimeFromItsCreation) {
  kit::test::UseVirtualClock(true);
  kit::test::SetVirtualMs(1234);
  FrameCounter counter;
  EXPECT_EQ(counter.start_time(), 1234);
  counter.Update();
  counter.Update();
  EXPECT_EQ(counter.total_frames(), 2u);
  kit::test::AdvanceMs(59999);
  EXPECT_EQ(counter.ElapsedMs(), 59999);

  // A run that sees the 31-bit clock wrap still counts its real length.
  kit::test::SetVirtualMs((1LL << 31) - 1000);
  FrameCounter wrapping;
  kit::test::AdvanceMs(61000);
  EXPECT_EQ(wrapping.ElapsedMs(), 61000);
  kit::test::UseVirtualClock(false);
}

}  // namespace
