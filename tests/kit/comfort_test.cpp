// The window's comforts (full screen, resizing and scaling) and the controller's stick.
#include <gtest/gtest.h>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/testing.h"
#include "kit/window.h"

namespace {

using kit::win::Area;
using namespace kit::input;

TEST(ShownAreaTest, KeepsTheShapeOrWholeMultiplesAsAsked) {
  using namespace kit::win;
  const struct {
    int window_w, window_h, scaling;
    bool fullscreen;
    Area want;
  } cases[] = {
      {800, 600, kStretch, false, {0, 0, 800, 600}},
      {1000, 600, kStretch, false, {0, 0, 1000, 600}},  // stretched, as the settings ask
      {1000, 600, kStretch, true, {100, 0, 800, 600}},  // full screen keeps the shape
      {1000, 600, kSmooth, false, {100, 0, 800, 600}},  // bars left and right
      {800, 900, kSmooth, false, {0, 150, 800, 600}},   // bars above and below
      {400, 300, kSmooth, false, {0, 0, 400, 300}},     // smaller than the surface
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownArea(800, 600, c.window_w, c.window_h, c.scaling, c.fullscreen), c.want)
        << c.window_w << "x" << c.window_h << " scaling " << c.scaling;
  }
  // Whole multiples of a 320x240 surface: twice in 1000x600, bars round it; a window too
  // small for one whole copy shrinks it smoothly.
  EXPECT_EQ(ShownArea(320, 240, 1000, 600, kWhole, false), (Area{180, 60, 640, 480}));
  EXPECT_EQ(ShownArea(320, 240, 1920, 1080, kWhole, true), (Area{320, 60, 1280, 960}));
  EXPECT_EQ(ShownArea(320, 240, 300, 300, kWhole, false), (Area{0, 37, 300, 225}));
  EXPECT_EQ(ShownArea(320, 240, 0, 0, kSmooth, false), Area{}) << "a minimised window";
}

TEST(StickTest, DeadZoneAndEightSectors) {
  const struct {
    int x, y, dead_zone, want;
  } cases[] = {
      {0, 0, 25, 0},
      {8000, 0, 25, 0},  // 24 % of the way: inside the dead zone
      {9000, 0, 25, kPadRight},
      {9000, 0, 0, kPadRight},
      {1, 0, 0, kPadRight},  // no dead zone: any touch steers
      {-32768, 0, 25, kPadLeft},
      {0, -20000, 25, kPadUp},
      {0, 32767, 100, kPadDown},  // full travel still counts at 100 %
      {20000, 20000, 25, kPadRight | kPadDown},
      {20000, -6000, 25, kPadRight},  // 17 degrees off: right alone
      {20000, -10000, 25, kPadRight | kPadUp},
      {-6000, -20000, 25, kPadUp},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StickBits(c.x, c.y, c.dead_zone), c.want)
        << "stick " << c.x << "," << c.y << " dead zone " << c.dead_zone;
  }
}

TEST(ControlNamesTest, KeysAndControllerButtonsByName) {
  EXPECT_EQ(KeyCodeFromName("K"), 0x25);
  EXPECT_EQ(KeyCodeFromName("space"), kSpace);
  EXPECT_EQ(KeyCodeFromName("Keypad8"), kNum8);
  EXPECT_EQ(KeyCodeFromName("leftshift"), 0x2A) << "the settings file drops spaces";
  EXPECT_EQ(KeyCodeFromName("Left Shift"), 0x2A);
  EXPECT_EQ(KeyCodeFromName("F13"), -1) << "a key the game does not read";
  EXPECT_EQ(KeyCodeFromName("Banana"), -1);
  EXPECT_EQ(KeyCodeFromName(""), -1);
  EXPECT_EQ(ControlFromName("a"), 0);
  EXPECT_EQ(ControlFromName("START"), 6);
  EXPECT_EQ(ControlFromName("lefttrigger"), kLeftTrigger);
  EXPECT_EQ(ControlFromName("dpup"), -1) << "the d-pad steers; it is not handed out";
  EXPECT_EQ(ControlFromName("k"), -1);
  EXPECT_EQ(SetControlsForBit(kPadButton3, {kRightTrigger + 1}), -1);
  EXPECT_EQ(SetKeysForBit(0, {0x25}), -1);
  EXPECT_EQ(SetDeadZone(101), -1);
}

class WindowKeysTest : public ::testing::Test {
 protected:
  WindowKeysTest() {
    kit::test::ReleaseAll();
    kit::win::SetWindowed(1);
    kit::win::SetSurface(64, 48, 32, 60);
    EXPECT_EQ(kit::win::Start(), 0);
  }
  ~WindowKeysTest() override {
    kit::win::Stop();
    kit::win::SetScreenshotHandler(nullptr);
    kit::test::ReleaseAll();
  }
  // One key press and release, as the next message pump sees them.
  void Press(int code, bool alt = false) {
    kit::test::KeyEvent(code, true, alt);
    kit::win::Pump();
    kit::test::KeyEvent(code, false, alt);
    kit::win::Pump();
  }
};

// The window's sizes as the next frame is shown in it.
kit::test::WindowSizes Sizes() {
  EXPECT_EQ(kit::win::Present(), 0);
  kit::win::Pump();
  kit::test::WindowSizes sizes;
  EXPECT_TRUE(kit::test::GetWindowSizes(&sizes));
  return sizes;
}

// Full screen where the display can give it; elsewhere (an X server without a window manager)
// the window as it was. Either way the picture is drawn for the window it is shown in.
// Headless, the dummy window shows nothing and SDL keeps no real size for it: only the
// switching itself is checked there (the display tests run this on Xvfb).
void ExpectFullScreenOrAsItWas(const kit::test::WindowSizes& windowed) {
  if (kit::IsHeadless()) return;
  const kit::test::WindowSizes now = Sizes();
  EXPECT_EQ(now.drawn_w, now.real_w) << "drawn for another size than the window's";
  EXPECT_EQ(now.drawn_h, now.real_h);
  if (!kit::win::IsFullscreen()) {
    EXPECT_EQ(now.real_w, windowed.real_w) << "refused full screen, yet the window changed";
    EXPECT_EQ(now.real_h, windowed.real_h);
  }
}

TEST_F(WindowKeysTest, AltEnterAndF11SwitchFullScreenAndAreNotGameKeys) {
  EXPECT_TRUE(kit::win::IsResizable());
  EXPECT_FALSE(kit::win::IsFullscreen());
  const kit::test::WindowSizes windowed = Sizes();
  kit::test::KeyEvent(kF11, true);
  kit::win::Pump();
  ExpectFullScreenOrAsItWas(windowed);
  const bool full_screen_works = kit::win::IsFullscreen();
  unsigned char keys[256];
  ReadKeys(keys);
  EXPECT_EQ(keys[kF11], 0) << "the game does not see F11";
  kit::test::KeyEvent(kF11, false);
  kit::win::Pump();
  Press(kReturn, true);
  EXPECT_FALSE(kit::win::IsFullscreen());
  if (!kit::IsHeadless()) {
    const kit::test::WindowSizes back = Sizes();
    EXPECT_EQ(back.real_w, windowed.real_w) << "the window is back as it was";
    EXPECT_EQ(back.real_h, windowed.real_h);
    EXPECT_EQ(back.drawn_w, windowed.drawn_w);
    EXPECT_EQ(back.drawn_h, windowed.drawn_h);
  }
  Press(kNumEnter, true);
  ExpectFullScreenOrAsItWas(windowed);
  EXPECT_EQ(kit::win::IsFullscreen(), full_screen_works);
  EXPECT_EQ(kit::win::Present(), 0) << "drawing goes on";

  // Enter without Alt is a key of the game.
  kit::test::KeyEvent(kReturn, true);
  kit::win::Pump();
  ReadKeys(keys);
  EXPECT_EQ(keys[kReturn], 1);
  EXPECT_EQ(kit::win::IsFullscreen(), full_screen_works);
}

int g_shots = 0;

TEST_F(WindowKeysTest, F12AsksForOneScreenshotAtTheNextPresent) {
  g_shots = 0;
  kit::win::SetScreenshotHandler([] { ++g_shots; });
  kit::win::Present();
  EXPECT_EQ(g_shots, 0);
  Press(kF12);
  EXPECT_EQ(g_shots, 0) << "taken when the frame is finished";
  kit::win::Present();
  EXPECT_EQ(g_shots, 1);
  kit::win::Present();
  EXPECT_EQ(g_shots, 1) << "one press, one picture";
}

}  // namespace
