/*
 * Drives the window layer through its public calls and the kit::test hooks that stand in for the
 * user and the clock. A window test sets the surface, calls Start, injects an event such as a
 * close or a lost focus, lets Pump take it in, reads the outcome and calls Stop. Renderer choice,
 * clock, box answer and LC_ALL belong to the process and not to a window, so tests that change
 * them put them back before the next one runs.
 */
#include "kit/window.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/system.h"
#include "kit/testing.h"

namespace {

TEST(KitWindow, StopIsSafeTwiceAndAfterAFailedStart) {
  // A width of 0 is refused, so the two Stop calls below run with nothing started.
  EXPECT_EQ(kit::win::SetSurface(0, 600, 32, 60), -1);
  kit::win::Stop();
  kit::win::Stop();
  ASSERT_EQ(kit::win::SetSurface(80, 60, 32, 60), 0);
  ASSERT_EQ(kit::win::Start(), 0);
  EXPECT_TRUE(kit::win::IsStarted());
  kit::win::Stop();
  kit::win::Stop();
  EXPECT_FALSE(kit::win::IsStarted());
  // After the end every call answers without harm.
  EXPECT_NE(kit::win::Present(), 0);
  EXPECT_NE(kit::win::Pump(), 0);
  EXPECT_NE(kit::draw::ClearTarget(), 0);
  EXPECT_EQ(kit::draw::SetTarget(kit::kBackBuffer), -1);
}

TEST(KitWindow, ClockRunsBeforeStartAndAfterStopWithin31Bits) {
  const int before = kit::win::NowMs();
  EXPECT_GE(before, 0);
  EXPECT_LT(before, 3600 * 1000) << "counts from the start of the process, not of the machine";
  // With the real clock the sleep may overrun, so only a lower bound is checked.
  ASSERT_EQ(kit::win::SleepMs(3), 0);
  EXPECT_GE(kit::win::NowMs() - before, 3);

  kit::test::UseVirtualClock(true);
  // 2^31 + 5 has bit 31 set; keeping the low 31 bits leaves 5, so the time never turns negative as
  // an int.
  kit::test::SetVirtualMs((1LL << 31) + 5);
  EXPECT_EQ(kit::win::NowMs(), 5) << "masked to 31 bits";
  // On the virtual clock a sleep moves the time by exactly its length: 5 + 20 = 25.
  kit::win::SleepMs(20);
  EXPECT_EQ(kit::win::NowMs(), 25);
  kit::test::UseVirtualClock(false);
}

TEST(KitWindow, CloseIsSeenByTheNextPump) {
  kit::win::SetSurface(80, 60, 32, 60);
  ASSERT_EQ(kit::win::Start(), 0);
  EXPECT_EQ(kit::win::Pump(), 0);
  EXPECT_EQ(kit::win::Present(), 0);
  kit::test::Close();
  kit::win::SleepMs(1);  // a close during a wait is kept
  EXPECT_NE(kit::win::Pump(), 0);
  // The second Pump shows that the close stays in force and is not used up by the first one that
  // reports it.
  EXPECT_NE(kit::win::Pump(), 0);
  kit::win::Stop();
}

TEST(KitWindow, InactiveWindowSuspendsUnlessKeptRunning) {
  kit::win::SetSurface(80, 60, 32, 60);
  ASSERT_EQ(kit::win::Start(), 0);
  kit::win::SetKeepRunningInactive(true);
  kit::test::Focus(false);
  kit::win::Pump();
  EXPECT_FALSE(kit::win::TakeSuspended(true));

  // Focus is still lost from above and no new event is sent, so Pump must go by the window's
  // present state and not by the moment it changed.
  kit::win::SetKeepRunningInactive(false);
  kit::win::Pump();
  // The argument says whether to reset: false only looks, true clears the mark after reading it.
  EXPECT_TRUE(kit::win::TakeSuspended(false));
  EXPECT_TRUE(kit::win::TakeSuspended(true)) << "kept until reset";
  EXPECT_FALSE(kit::win::TakeSuspended(true));
  kit::test::Focus(true);
  kit::win::Pump();
  EXPECT_FALSE(kit::win::TakeSuspended(true));
  kit::win::Stop();
}

TEST(KitWindow, SurfacesAndWindowsLargerThanARendererMakesAreRefused) {
  // 16384 is the longest side accepted. 46341 x 46341 is 2147488281 and 65536 x 32768 is 2^31,
  // both just past the largest 32-bit int, so a check on an int product could overflow and let
  // them through.
  const struct {
    int width, height, result;
  } cases[] = {{16384, 16, 0},     {16, 16384, 0}, {16385, 16, -1}, {46341, 46341, -1},
               {65536, 32768, -1}, {0, 10, -1},    {10, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(kit::win::SetSurface(c.width, c.height, 32, 60), c.result)
        << c.width << "x" << c.height;
  }
  ASSERT_EQ(kit::win::SetSurface(800, 600, 32, 60), 0);
  // The limit holds for the scaled window too: 800 x 20 = 16000 fits within 16384.
  EXPECT_EQ(kit::win::SetWindowScale(20.0, 1.0), 0);
  EXPECT_EQ(kit::win::SetWindowScale(21.0, 1.0), -1) << "a window 16800 wide";
  EXPECT_EQ(kit::win::SetWindowScale(1.0, 1.0), 0);
}

TEST(KitWindow, RendererChoiceAndTheRasterisersThatRunOnTheCpu) {
  // The match ignores case and finds the word anywhere in the name.
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Gallium 0.4 on softpipe",
                           "Mesa DRI swrast", "Software Rasterizer", "LLVMPIPE"}) {
    EXPECT_TRUE(kit::win::IsSoftwareRasteriser(name)) << name;
  }
  // "Mesa" alone must not match, since its drivers for real graphics cards carry it too.
  for (const char* name : {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                           "NVIDIA GeForce RTX 3060/PCIe/SSE2", "AMD Radeon RX 6600 (radeonsi)"}) {
    EXPECT_FALSE(kit::win::IsSoftwareRasteriser(name)) << name;
  }
  EXPECT_FALSE(kit::win::IsSoftwareRasteriser(nullptr));
  EXPECT_EQ(kit::win::SetRendererChoice(3), -1);
  EXPECT_EQ(kit::win::SetRendererChoice(-1), -1);
  // With no window started the name is an empty string, not null.
  EXPECT_STREQ(kit::win::RendererName(), "");
  ASSERT_EQ(kit::win::SetSurface(80, 60, 32, 60), 0);
  ASSERT_EQ(kit::win::SetRendererChoice(kit::win::kRendererAccelerated), 0);
  ASSERT_EQ(kit::win::Start(), 0);
  EXPECT_EQ(kit::win::SetRendererChoice(kit::win::kRendererAuto), -1) << "only before the start";
  if (kit::IsHeadless()) {
    EXPECT_STREQ(kit::win::RendererName(), "software") << "headless draws in software";
  }
  kit::win::Stop();
  // Put back only after Stop, because a started window refuses any change of choice.
  kit::win::SetRendererChoice(kit::win::kRendererAuto);
}

// On a display without a graphics card (Xvfb: OpenGL on a CPU rasteriser) the window draws
// with the software renderer unless the accelerated one is asked for.
TEST(KitWindow, WithoutAGraphicsCardTheWindowDrawsInSoftware) {
  if (kit::IsHeadless()) GTEST_SKIP() << "needs a display";
  kit::SetDiagnosticSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
  ASSERT_EQ(kit::win::SetSurface(80, 60, 32, 60), 0);
  ASSERT_EQ(kit::win::Start(), 0);
  EXPECT_STREQ(kit::win::RendererName(), "software");
  ASSERT_EQ(kit::draw::Box(0, 0, 80, 60, kit::draw::Rgb(255, 0, 0), true), 0);
  EXPECT_EQ(kit::win::Present(), 0);
  kit::win::Stop();
  ASSERT_EQ(kit::win::SetRendererChoice(kit::win::kRendererAccelerated), 0);
  ASSERT_EQ(kit::win::Start(), 0);
  EXPECT_STRNE(kit::win::RendererName(), "software") << "OpenGL, on the CPU rasteriser";
  kit::win::Stop();
  kit::win::SetRendererChoice(kit::win::kRendererAuto);
  kit::SetDiagnosticSink(nullptr);
}

TEST(KitWindow, HeadlessBoxesAnswerByThemselves) {
  EXPECT_EQ(kit::sys::MessageBox(nullptr, "text", "caption", kit::sys::kIconError, kit::sys::kOk),
            kit::sys::kAnswerOk);
  EXPECT_EQ(
      kit::sys::MessageBox(nullptr, "開きますか", "確認", kit::sys::kIconInfo, kit::sys::kOkCancel),
      kit::sys::kAnswerCancel);
  kit::test::SetBoxAnswer(kit::sys::kAnswerOk);
  EXPECT_EQ(
      kit::sys::MessageBox(nullptr, "開きますか", "確認", kit::sys::kIconInfo, kit::sys::kOkCancel),
      kit::sys::kAnswerOk);
  kit::test::SetBoxAnswer(0);
}

// The boxes' text is UTF-8: a box is shown in the environment's locale only where that is an
// installed UTF-8 one, else in C.UTF-8 (an X11 box drew no text at all under LANG=C).
TEST(KitWindow, BoxesAreShownInAUtf8Locale) {
  const char* before = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer from getenv; afterwards the
  // pointer is only compared with null.
  const std::string kept = before != nullptr ? before : "";
  const struct {
    const char* environment;
    const char* box;
  } cases[] = {
      {"C.UTF-8", ""},
      {"C", "C.UTF-8"},
      {"POSIX", "C.UTF-8"},
      {"xx_NO.UTF-8", "C.UTF-8"},  // named, never installed
  };
  for (const auto& c : cases) {
    // LC_ALL outranks LANG and the other LC_ variables, so the result doesn't depend on the
    // machine's own settings.
    setenv("LC_ALL", c.environment, 1);
    EXPECT_EQ(kit::test::MessageBoxLocale(), c.box) << c.environment;
  }
  if (before != nullptr) {
    setenv("LC_ALL", kept.c_str(), 1);
  } else {
    // A variable that was absent is removed again, as an empty one would not be the same to
    // getenv.
    unsetenv("LC_ALL");
  }
  // A null locale only queries, so this check changes nothing itself.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the program's own locale is left alone";
}

TEST(KitWindow, FilterModeKeepsAnyValue) {
  // Unknown modes such as -5 are stored and returned as they are, neither refused nor clamped.
  for (int mode : {0, 1, 2, -5}) {
    EXPECT_EQ(kit::draw::SetFilter(mode), 0);
    EXPECT_EQ(kit::draw::Filter(), mode);
  }
}

}  // namespace
