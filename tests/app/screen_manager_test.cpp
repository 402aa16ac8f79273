// The screen stack: its set-up and failures, pushes that grow it, the end-of-frame composition,
// and the glow as a player sees it.
#include "app/scenes/screen_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "game/camera2d.h"
#include "kit/draw.h"
#include "kit/screen.h"
#include "kit/world.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"

namespace {

int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

class ScreenStack : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override { ASSERT_TRUE(surface_.ok()); }

  // Loads settings holding `ini` as the only settings there are.
  void Settings(const std::string& ini) {
    dir_.Write("velmora.ini", ini);
    INILoader::Store().clear();
    InitDatas::LoadInitData("velmora.ini");
  }
  void Ready() {
    Settings("[Init]\nDrawWidth=160\nDrawHeight=120\n");
    ASSERT_EQ(screens_.Init(), 0);
    ASSERT_EQ(screens_.ChangeScreenBufferNum(2), 0);
  }

  KitSurface surface_{kWidth, kHeight};
  ScratchDir dir_;
  logging::Capture log_;
  Camera2D camera_{kWidth, kHeight};
  ScreenManager screens_{&camera_};
};

TEST_F(ScreenStack, InitFailuresReturnTheirCodeAndLogWhatIsWrong) {
  struct Case {
    const char* ini;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"[System]\nFileMode=0\n", -1,
       "ScreenManager::Init 初期データのセクション[Init]が不足しています。("},
      {"[Init]\nDrawWidth=160\n", -2,
       "ScreenManager::Init 初期データのセクション[DrawWidth or DrawHeight]が不足しています。("},
      {"[Init]\nDrawWidth=160\nDrawHeight=tall\n", -3,
       "ScreenManager::Init 初期データの値[DrawWidth or DrawHeight]が不正です。("},
      {"[Init]\nDrawWidth=0\nDrawHeight=120\n", -4,
       "ScreenManager::Init スクリーンの作成に失敗しました。(0,120)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Settings(c.ini);
    log_.Clear();
    ScreenManager screens(&camera_);
    EXPECT_EQ(screens.Init(), c.code);
    EXPECT_TRUE(log_.Contains(c.line)) << log_.Text();
    EXPECT_FALSE(log_.Contains("ScreenManagerが初期化されました。"));
    EXPECT_EQ(screens.ScreenCount(), 0);
  }
}

TEST_F(ScreenStack, TwoScreensAfterInitAndTheCountLoggedEvenWhenUnchanged) {
  Settings("[Init]\nDrawWidth=160\nDrawHeight=120\n");
  ASSERT_EQ(screens_.Init(), 0);
  EXPECT_TRUE(log_.Contains("ScreenManagerが初期化されました。\n"));
  EXPECT_EQ(screens_.ScreenCount(), 1);
  const std::string changed =
      "ScreenManager::ChangeScreenBufferNum スクシーンバッファサイズを変更しました。2\n";
  EXPECT_EQ(screens_.ChangeScreenBufferNum(2), 0);
  EXPECT_EQ(screens_.ScreenCount(), 2);
  log_.Clear();
  EXPECT_EQ(screens_.ChangeScreenBufferNum(2), 0);
  EXPECT_TRUE(log_.Contains(changed)) << log_.Text();
  // Shrinking drops the last screens; a count below one is refused.
  EXPECT_EQ(screens_.ChangeScreenBufferNum(4), 0);
  const int base = screens_.ScreenHandle(0);
  EXPECT_EQ(screens_.ChangeScreenBufferNum(2), 0);
  EXPECT_EQ(screens_.ScreenCount(), 2);
  EXPECT_EQ(screens_.ScreenHandle(0), base);
  EXPECT_EQ(screens_.ChangeScreenBufferNum(0), -1);
  EXPECT_EQ(screens_.ScreenCount(), 2);
}

TEST_F(ScreenStack, ThreePushesMakeAThirdScreenThatIsComposedAndStays) {
  Ready();
  const kit::Color colours[] = {kit::draw::Rgb(255, 0, 0), kit::draw::Rgb(0, 255, 0),
                                kit::draw::Rgb(0, 0, 255)};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(screens_.PushScreen(), 0);
    EXPECT_EQ(screens_.current(), i);
    kit::draw::Box(10 + 40 * i, 10, 30 + 40 * i, 30, colours[i], true);
  }
  EXPECT_EQ(screens_.ScreenCount(), 3);
  screens_.DrawScreens();
  EXPECT_EQ(screens_.current(), -1);
  EXPECT_EQ(kit::draw::Target(), kit::kBackBuffer);
  // The upper screens are see-through where nothing was drawn on them.
  EXPECT_EQ(surface_.Rgb(20, 20), 0xFF0000u);
  EXPECT_EQ(surface_.Rgb(60, 20), 0x00FF00u);
  EXPECT_EQ(surface_.Rgb(100, 20), 0x0000FFu);
  EXPECT_EQ(surface_.Rgb(140, 100), 0u);
  // The third screen stays for later frames.
  screens_.PushScreen();
  screens_.DrawScreens();
  EXPECT_EQ(screens_.ScreenCount(), 3);
}

// A push that could make no screen leaves the stack where it was, so a later push that can
// make one lands on a screen that is there.
TEST_F(ScreenStack, APushWithoutAScreenLeavesTheStackWhereItWas) {
  EXPECT_LT(screens_.PushScreen(), 0) << "no size yet: no screen can be made";
  EXPECT_LT(screens_.PushScreen(), 0);
  EXPECT_EQ(screens_.current(), -1);
  Ready();
  ASSERT_EQ(screens_.PushScreen(), 0);
  EXPECT_EQ(screens_.current(), 0);
  ASSERT_EQ(screens_.PushScreen(), 0);
  EXPECT_EQ(screens_.current(), 1);
}

TEST_F(ScreenStack, AFrameWithoutPushesShowsTheBaseScreenAgain) {
  Ready();
  screens_.PushScreen();
  kit::draw::Box(0, 0, 40, 40, kit::draw::Rgb(200, 100, 50), true);
  screens_.DrawScreens();
  kit::draw::ClearTarget();
  ASSERT_EQ(surface_.Rgb(20, 20), 0u);
  screens_.DrawScreens();
  EXPECT_EQ(surface_.Rgb(20, 20), 0xC86432u);
}

TEST_F(ScreenStack, PushedScreensGetTheCameraView) {
  Ready();
  camera_.x = 1000;
  camera_.y = 1000;
  screens_.PushScreen();
  // The glow works off the target for a while; the world drawn after it still sees the camera.
  for (bool glowed : {false, true}) {
    if (glowed) {
      ASSERT_EQ(screens_.ApplyGlow(), 0);
    }
    EXPECT_EQ(kit::draw::Target(), screens_.ScreenHandle(0));
    double sx = 0, sy = 0;
    kit::world::ToScreen(1000, 1000, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, kWidth / 2.0);
    EXPECT_DOUBLE_EQ(sy, kHeight / 2.0);
  }
}

TEST_F(ScreenStack, GlowNeedsAPushedScreen) {
  Ready();
  EXPECT_EQ(screens_.ApplyGlow(), -1);
}

// A small white square and a grey one on black: both gain a halo that fades with distance,
// white stays white, the grey grows brighter, and far-off black stays black.
TEST_F(ScreenStack, GlowGivesBrightShapesAFadingHalo) {
  Ready();
  screens_.PushScreen();
  kit::draw::Box(76, 56, 84, 64, kit::draw::Rgb(255, 255, 255), true);
  kit::draw::Box(20, 56, 28, 64, kit::draw::Rgb(60, 60, 60), true);
  ASSERT_EQ(screens_.ApplyGlow(), 0);
  screens_.DrawScreens();
  surface_.Save("glow");

  EXPECT_EQ(surface_.Rgb(80, 60), 0xFFFFFFu) << "white saturates, never wraps";
  EXPECT_GT(Green(surface_.Rgb(24, 60)), 60) << "the grey square brightens";
  int previous = 256;
  for (int distance : {1, 3, 5, 7, 9, 12}) {
    const int shown = Green(surface_.Rgb(84 + distance, 60));
    EXPECT_GT(shown, 0) << distance;
    EXPECT_LT(shown, previous) << distance;
    previous = shown;
  }
  // The halo is grey like its light, round on every side: the square covers 76 to 83 and 56
  // to 63, so 71, 88 and row 68 all lie five pixels off its edge.
  const uint32_t beside = surface_.Rgb(88, 60);
  EXPECT_EQ(Red(beside), Blue(beside));
  EXPECT_NEAR(Green(surface_.Rgb(80, 68)), Green(surface_.Rgb(88, 60)), 12);
  EXPECT_NEAR(Green(surface_.Rgb(71, 60)), Green(surface_.Rgb(88, 60)), 12);
  for (const auto& [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}, {130, 20}}) {
    EXPECT_EQ(surface_.Rgb(x, y), 0u) << x << "," << y;
  }
  EXPECT_EQ(kit::draw::Target(), kit::kBackBuffer);
}

// The pass keeps its work screens and adds its light in one go; what the player sees must be
// what the pass as first written gives: three fresh work screens, the filters one after the
// other and five additive bilinear draws. The second frame draws something else, so nothing
// of the first may linger.
TEST_F(ScreenStack, GlowMatchesTheStraightforwardPass) {
  Ready();
  auto scene = [](int shift) {
    kit::draw::Box(0, 0, kWidth, kHeight, kit::draw::Rgb(10, 20, 60), true);
    kit::draw::Box(30 + shift, 40, 42 + shift, 52, kit::draw::Rgb(255, 255, 255), true);
    kit::draw::Box(90, 20 + shift, 130, 24 + shift, kit::draw::Rgb(250, 120, 0), true);
    kit::draw::Box(150, 100, 160, 120, kit::draw::Rgb(0, 200, 90), true);
    kit::draw::Box(60, 80, 61, 81, kit::draw::Rgb(0, 0, 0), true);
  };
  const kit::Handle reference = kit::screen::NewScreen(kWidth, kHeight, false);
  kit::draw::SetTarget(reference);
  scene(7);
  const kit::Handle full = kit::screen::NewScreen(kWidth, kHeight, false);
  const kit::Handle half = kit::screen::NewScreen(kWidth / 2, kHeight / 2, false);
  const kit::Handle blurred = kit::screen::NewScreen(kWidth / 2, kHeight / 2, false);
  ASSERT_EQ(kit::screen::BrightClip(reference, full, 1, kit::draw::Rgb(0, 0, 0), 255), 0);
  ASSERT_EQ(kit::screen::Downscale(full, half, 2), 0);
  ASSERT_EQ(kit::screen::GaussBlur(half, blurred, 16, 100), 0);
  kit::draw::SetTarget(reference);
  kit::draw::SetFilter(kit::draw::kBilinear);
  kit::draw::SetBlend(kit::draw::kBlendAdd, 255);
  for (int i = 0; i < 5; ++i) kit::draw::PictureStretched(0, 0, kWidth, kHeight, blurred, false);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
  kit::screen::Pixels expected;
  ASSERT_EQ(kit::screen::ReadPixels(reference, &expected), 0);
  kit::draw::SetTarget(kit::kBackBuffer);

  for (int shift : {0, 7}) {
    screens_.PushScreen();
    scene(shift);
    ASSERT_EQ(screens_.ApplyGlow(), 0);
    screens_.DrawScreens();
  }
  const kit::screen::Pixels& shown = surface_.Read();
  int worst = 0;
  for (size_t i = 0; i < shown.argb.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((shown.argb[i] >> shift) & 0xFF);
      const int b = static_cast<int>((expected.argb[i] >> shift) & 0xFF);
      worst = std::max(worst, std::abs(a - b));
    }
  }
  // Five copies of a light that may differ by a rounding step or two.
  EXPECT_LE(worst, 12);
  EXPECT_EQ(kit::draw::Filter(), kit::draw::kNearest) << "the draw mode is restored";
}

TEST_F(ScreenStack, GlowIsTheSameFrameAfterFrame) {
  Ready();
  kit::screen::Pixels first;
  for (int frame = 0; frame < 3; ++frame) {
    screens_.PushScreen();
    kit::draw::Box(70, 50, 90, 70, kit::draw::Rgb(255, 120, 0), true);
    screens_.ApplyGlow();
    screens_.DrawScreens();
    if (frame == 0) {
      first = surface_.Read();
    } else {
      EXPECT_EQ(surface_.Read().argb, first.argb) << frame;
    }
  }
}

}  // namespace
