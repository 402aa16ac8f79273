/*
 * Checks the full-screen effects drawn over the game: a pulsing red alert and a stretched picture.
 * Each test picks an effect with Start, runs its clock with Update, and looks at what Draw sends
 * to the recorder. Draw changes neither clock nor state here, so one moment can be drawn under
 * several settings. The flash setting is shared by the whole program, so the test that changes it
 * puts the default back.
 */
#include "game/game_screen_effect.h"

#include "hud_fixture.h"
#include "kit/draw.h"
#include "resources/accessibility.h"

namespace {

using hud_test::HudTest;

class ScreenEffect : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Load();
    effect_.Init(kWidth, kHeight);
  }
  GameScreenEffect effect_;
};

TEST_F(ScreenEffect, AlertPlaysItsWarningAndRestartsEvenWhileRunning) {
  ASSERT_EQ(effect_.Start("Alert", "NULL"), 0);
  EXPECT_EQ(Played("Warning"), 1);
  for (int i = 0; i < 5; ++i) effect_.Update();
  EXPECT_EQ(effect_.counter(), 5);
  ASSERT_EQ(effect_.Start("Alert", "NULL"), 0);
  EXPECT_EQ(Played("Warning"), 2);
  EXPECT_EQ(effect_.counter(), 0);

  // A name outside the table changes nothing.
  EXPECT_EQ(effect_.Start("Quake", "x"), -1);
  // The refused Start returns -1 before touching anything, so the running alert keeps its name and
  // kind and no second sound is played.
  EXPECT_EQ(effect_.name(), "Alert");
  EXPECT_EQ(effect_.kind(), GameScreenEffect::kAlert);
  EXPECT_EQ(Played("Warning"), 2);

  effect_.Update();
  effect_.Stop();
  EXPECT_EQ(effect_.name(), "NULL");
  EXPECT_EQ(effect_.kind(), GameScreenEffect::kNone);
  EXPECT_EQ(effect_.graphic_name(), "NULL");
  // Stop leaves the counter where it was, and with no effect running Update no longer moves it.
  EXPECT_EQ(effect_.counter(), 1);
  effect_.Update();
  EXPECT_EQ(effect_.counter(), 1);
  EXPECT_TRUE(Record([&] { effect_.Draw(); }).empty());
}

TEST_F(ScreenEffect, AlertPulsesARedBoxOverTheScreen) {
  struct Case {
    int counter;
    int blend;
    int shown;  // the opacity the box is drawn with (nothing below 0)
  };
  // The blend climbs from -149 through 0 at frame 47 to its peak of 150 at frame 94, then falls
  // back to -148 at 188. A negative blend still draws the box, at opacity 0.
  const Case cases[] = {{0, -149, 0}, {47, 0, 0}, {60, 63, 63}, {94, 150, 150}, {188, -148, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    EXPECT_EQ(GameScreenEffect::AlertBlend(c.counter), c.blend);
    effect_.Start("Alert", "NULL");
    for (int i = 0; i < c.counter; ++i) effect_.Update();
    const auto calls = Record([&] { effect_.Draw(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "box");
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, kWidth, kHeight}));
    EXPECT_EQ(calls[0].color, 0xFF0000);
    EXPECT_EQ(calls[0].blend_mode, kit::draw::kBlendAlpha);
    EXPECT_EQ(calls[0].blend_param, c.shown);
    // Draw must hand back the plain blend mode, or whatever is drawn next would come out
    // see-through.
    int mode = 0, param = 0;
    kit::draw::GetBlend(&mode, &param);
    EXPECT_EQ(mode, kit::draw::kBlendNone);
    EXPECT_EQ(param, 255);
  }
}

TEST_F(ScreenEffect, FewerFlashesHalveTheAlertOrLeaveItOut) {
  const struct {
    int flashes;
    size_t boxes;
    int shown;
  } cases[] = {{Accessibility::kFlashesNormal, 1, 150},
               {Accessibility::kFlashesReduced, 1, 75},
               {Accessibility::kFlashesOff, 0, 0}};
  // Frame 94 is the pulse's peak, so reduced flashes show 150 / 2 = 75.
  effect_.Start("Alert", "NULL");
  for (int i = 0; i < 94; ++i) effect_.Update();
  for (const auto& c : cases) {
    Accessibility::Current().flashes = c.flashes;
    const auto calls = Record([&] { effect_.Draw(); });
    ASSERT_EQ(calls.size(), c.boxes) << c.flashes;
    if (c.boxes != 0) {
      EXPECT_EQ(calls[0].blend_param, c.shown) << c.flashes;
    }
  }
  Accessibility::Current() = Accessibility();
  EXPECT_EQ(effect_.counter(), 94) << "the pulse runs on the same, only its look changes";
}

TEST_F(ScreenEffect, FullScreenPictureIsLookedUpOnceAndAMissingOneStops) {
  ASSERT_EQ(effect_.Start("FullScreenGraph", "StoryIntro"), 0);
  EXPECT_EQ(Played("Warning"), 0);
  effect_.Update();
  effect_.Update();
  // Two updates leave the counter at 1: the first looks the picture up and the second finds that
  // done.
  EXPECT_EQ(effect_.counter(), 1);
  const auto calls = Record([&] { effect_.Draw(); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, "stretched");
  EXPECT_EQ(calls[0].args[2], kWidth);
  EXPECT_EQ(calls[0].args[4], GraphicManager::GetInstance().GetGraphHandle("StoryIntro"));

  // Start accepts any picture name; a missing one only shows at the next Update, which logs it and
  // ends the effect.
  ASSERT_EQ(effect_.Start("FullScreenGraph", "NoSuchPicture"), 0);
  effect_.Update();
  EXPECT_TRUE(log_.Contains(
      "GameScreenEffect::Update FullScreenGraph->指定された画像が存在しません。(NoSuchPicture)\n"))
      << log_.Text();
  EXPECT_EQ(effect_.kind(), GameScreenEffect::kNone);
  EXPECT_EQ(effect_.graphic_name(), "NULL");
}

}  // namespace
