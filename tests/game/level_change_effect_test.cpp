#include "game/level_change_effect.h"

#include <algorithm>

#include "base/language.h"
#include "hud_fixture.h"
#include "kit/draw.h"

namespace {

using hud_test::HudTest;

TEST(LevelChangeEffectText, WavesGetOrdinalsAndCodesTheirWords) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st Wave"},      {2, "2nd Wave"},     {3, "3rd Wave"},   {4, "4th Wave"},
      {11, "11th Wave"},    {12, "12th Wave"},   {13, "13th Wave"}, {21, "21st Wave"},
      {22, "22nd Wave"},    {111, "111st Wave"}, {0, "Tutorial"},   {-1, "Final Stage"},
      {-2, "Game Over..."}, {-3, "Test Stage"},  {-4, "Clear!"},    {-5, "Final Wave"},
      {-6, "Boss"},         {-7, "Game Clear!"}, {-8, "Ready……?"},  {-9, ""}};
  // Nobody has translated the banners yet: English reads exactly as Japanese does.
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    SetCurrentLanguage(language);
    for (const auto& [level, text] : cases) EXPECT_EQ(LevelChangeEffect::TextOf(level), text);
  }
  SetCurrentLanguage(Language::kJapanese);
}

class Banner : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Load();
    banner_.x = 0;
    banner_.y = 240;
    banner_.width = kWidth;
    banner_.font_size = 60;
    banner_.SetFont("Agency FB");
    banner_.level = 1;
    banner_.Prepare();
  }
  // The slices drawn at the banner's current frame.
  std::vector<kit::test::DrawCall> Slices() {
    return Record([&] { banner_.Draw(); });
  }
  LevelChangeEffect banner_;
};

TEST_F(Banner, ShowsForAHundredAndOneFramesWithItsSound) {
  EXPECT_FALSE(banner_.showing);
  EXPECT_TRUE(Slices().empty());
  banner_.Start();
  EXPECT_EQ(Played("StartWaveEffect"), 1);
  int frames = 0;
  while (banner_.showing) {
    EXPECT_EQ(banner_.count, frames);
    banner_.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(banner_.count, 101);
  banner_.Update();
  EXPECT_EQ(banner_.count, 101) << "the clock stops with the banner";
}

TEST_F(Banner, SlicesSlideInRestAndSlideOutOneFrameApart) {
  ASSERT_GT(banner_.text_width(), 0);
  EXPECT_EQ(banner_.text_height(), 90);
  const int rest = kWidth / 2 - banner_.text_width() / 2;
  // At the start every slice stands a full band's width beside its place, odd ones left.
  for (int i = 0; i < LevelChangeEffect::kSlices; ++i) {
    EXPECT_EQ(banner_.SliceLeft(i, 0), i % 2 == 1 ? rest - kWidth : rest + kWidth) << i;
  }
  // Slices 0 and 9 stand still at their place for exactly 30 frames, one after the other
  // (near the ends of the slides they move by less than a pixel).
  for (int count = 0; count < 100; ++count) {
    for (int slice : {0, 9}) {
      const int n = std::max(0, count - slice);
      if (n >= 30 && n < 60) {
        EXPECT_EQ(banner_.SliceLeft(slice, count), rest) << slice << " at " << count;
      } else if (n < 20 || n >= 70) {
        EXPECT_NE(banner_.SliceLeft(slice, count), rest) << slice << " at " << count;
      }
    }
  }
  // Slices come in from their own side and go out the same way.
  EXPECT_GT(banner_.SliceLeft(0, 15), rest);
  EXPECT_GT(banner_.SliceLeft(0, 75), rest);
  EXPECT_LT(banner_.SliceLeft(1, 16), rest);
  EXPECT_LT(banner_.SliceLeft(1, 76), rest);

  banner_.Start();
  struct Case {
    int count;
    size_t drawn;
  };
  for (const Case& c :
       {Case{0, 10}, Case{45, 10}, Case{95, 4}, Case{98, 1}, Case{99, 0}, Case{100, 0}}) {
    SCOPED_TRACE(c.count);
    banner_.count = c.count;
    const auto calls = Slices();
    ASSERT_EQ(calls.size(), c.drawn);
    for (const auto& call : calls) {
      // Rows of 9 pixels, the part of the picture at the slice's height.
      const int slice = static_cast<int>(call.args[3]) / 9;
      EXPECT_EQ(call.kind, "part");
      EXPECT_EQ(call.args[0], banner_.SliceLeft(slice, c.count));
      EXPECT_EQ(call.args[1], 240 + 9 * slice);
      EXPECT_EQ(call.args[4], banner_.text_width());
      EXPECT_EQ(call.args[5], 9);
    }
  }
}

TEST_F(Banner, RestingTextIsSeenInTheMiddleOfTheBand) {
  banner_.Start();
  banner_.count = 45;
  kit::draw::ClearTarget();
  banner_.Draw();
  surface_.Save("banner_resting");
  const auto& pixels = surface_.Read();  // one read-back, not one per pixel
  int lit = 0;
  for (int y = 240; y < 330; ++y) {
    for (int x = 0; x < kWidth; ++x) lit += pixels.At(x, y) & 0xFFFFFFu ? 1 : 0;
  }
  EXPECT_GT(lit, 500) << "the white edge of the letters";
  // A text made for a code below -8 is empty: nothing is drawn.
  banner_.level = -9;
  banner_.Prepare();
  EXPECT_EQ(banner_.text_width(), 0);
  EXPECT_TRUE(Slices().empty() || Slices()[0].args[4] == 0);
}

}  // namespace

// Cut to the columns beside the HUD's meter, slices enter and leave at the band's edges and are
// never drawn outside it; what was drawn is reported for the screen's layout check.
TEST_F(Banner, SlicesCutToTheVisibleColumnsNeverLeaveThem) {
  banner_.visible_left = 100;
  banner_.visible_width = kWidth - 200;
  banner_.Start();
  bool seen_whole_rest = false;
  for (int count = 0; count <= 100; ++count) {
    SCOPED_TRACE(count);
    banner_.count = count;
    const auto calls = Slices();
    const ScreenRect& drawn = banner_.drawn();
    EXPECT_EQ(calls.empty(), drawn.Empty());
    for (const auto& call : calls) {
      const int x = static_cast<int>(call.args[0]);
      const int width = static_cast<int>(call.args[4]);
      const int slice = static_cast<int>(call.args[3]) / 9;
      EXPECT_GE(x, 100);
      EXPECT_LE(x + width, kWidth - 100);
      EXPECT_EQ(call.args[2], x - banner_.SliceLeft(slice, count)) << "the picture moves along";
      EXPECT_TRUE(drawn.Overlaps({x, static_cast<int>(call.args[1]), width, 9}));
      EXPECT_GE(x, drawn.x);
      EXPECT_LE(x + width, drawn.x + drawn.width);
    }
    if (calls.size() == 10u && drawn.width == banner_.text_width()) seen_whole_rest = true;
  }
  EXPECT_TRUE(seen_whole_rest) << "at rest the whole text is seen";
}
