// The screen stack: its set-up and failures, pushes that grow it, the end-of-frame composition,
// and the glow as a player sees it.
#include "app/screen_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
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
  double sx = 0, sy = 0;
  kit::world::ToScreen(1000, 1000, &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, kWidth / 2.0);
  EXPECT_DOUBLE_EQ(sy, kHeight / 2.0);
}

TEST_F(ScreenStack, GlowNeedsAPushedScreen) {
  Ready();
  EXPECT_EQ(screens_.ApplyGlow(), -1);
}

// A small white square and a grey one on black: both gain a halo that fades with distance,
// white stays white, the grey grows brighter, and far-off black stays black.
TEST_F(ScreenStack, DISABLED_GlowGivesBrightShapesAFadingHalo) {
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
  // The halo is grey like its light, round on every side.
  const uint32_t beside = surface_.Rgb(88, 60);
  EXPECT_EQ(Red(beside), Blue(beside));
  EXPECT_NEAR(Green(surface_.Rgb(80, 68)), Green(surface_.Rgb(88, 60)), 12);
  EXPECT_NEAR(Green(surface_.Rgb(72, 60)), Green(surface_.Rgb(88, 60)), 12);
  for (const auto& [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}, {130, 20}}) {
    EXPECT_EQ(surface_.Rgb(x, y), 0u) << x << "," << y;
  }
  EXPECT_EQ(kit::draw::Target(), kit::kBackBuffer);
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
