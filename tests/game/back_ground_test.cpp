#include "game/back_ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/testing.h"
#include "resources/init_datas.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"

namespace {

using Calls = std::vector<kit::test::DrawCall>;

Calls Record(BackGround& back) {
  kit::test::RecordDraws(true);
  kit::test::ClearDrawCalls();
  back.Draw();
  kit::test::RecordDraws(false);
  return kit::test::DrawCalls();
}

std::vector<std::vector<double>> Args(const Calls& calls) {
  std::vector<std::vector<double>> out;
  for (const auto& call : calls) out.push_back(call.args);
  return out;
}

// A background showing `pattern` with no fade running, its clock at `time` (patterns 4 and 6
// move the clock while the fade is run out, so ask them for at least 120).
BackGround Showing(int pattern, int width, int height, int time) {
  BackGround back(width, height);
  back.ChangePattern(pattern);
  kit::test::RecordDraws(false);
  while (back.fade() > 0) back.Draw();
  while (back.time() < time) back.Advance();
  return back;
}

TEST(BackGround, ReadsItsSizeFromTheSettings) {
  ScratchDir dir;
  dir.Write("velmora.ini", "[Init]\nDrawWidth=320\nDrawHeight=240\n");
  InitDatas::LoadInitData("velmora.ini");
  BackGround back;
  back.ChangePattern(0);  // already shown: no fade
  EXPECT_EQ(back.fade(), 0);
  const Calls calls = Record(back);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, "box");
  EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 320, 240}));
  EXPECT_EQ(calls[0].color, 0);
}

TEST(BackGround, MissingSizeSettingsRaise) {
  ScratchDir dir;
  dir.Write("velmora.ini", "[Init]\nDrawWidth=320\n[System]\nFileMode=0\n");
  InitDatas::LoadInitData("velmora.ini");
  EXPECT_THROW(BackGround{}, std::out_of_range);
  EXPECT_THROW(InitDatas::GetSection("Nothing"), InitDatas::init_datas_error);
}

TEST(BackGround, GridsDriftWithTheClock) {
  // 64 x 96: two columns, three rows, spaced 32 apart.
  BackGround back = Showing(1, 64, 96, 0);
  Calls calls = Record(back);
  EXPECT_EQ(Args(calls), (std::vector<std::vector<double>>{{0, 0, 0, 96},
                                                           {64, 0, 64, 96},
                                                           {32, 0, 32, 96},
                                                           {32, 0, 32, 96},
                                                           {0, 0, 64, 0},
                                                           {0, 96, 64, 96},
                                                           {0, 32, 64, 32},
                                                           {0, 64, 64, 64},
                                                           {0, 64, 64, 64},
                                                           {0, 32, 64, 32}}));
  for (const auto& call : calls) EXPECT_EQ(call.color, 0x001F00);
  // 150 frames on, every line has drifted half a spacing: trunc(0.5 * 32) = 16.
  BackGround later = Showing(1, 64, 96, 150);
  calls = Record(later);
  EXPECT_EQ(calls[0].args, (std::vector<double>{16, 0, 16, 96}));
  EXPECT_EQ(calls[1].args, (std::vector<double>{48, 0, 48, 96}));
  EXPECT_EQ(later.time(), 150) << "the grid does not move the clock";

  // Under 32 pixels a direction has no grid lines.
  BackGround narrow = Showing(1, 31, 64, 0);
  calls = Record(narrow);
  ASSERT_EQ(calls.size(), 4u);
  for (const auto& call : calls) EXPECT_EQ(call.args[1], call.args[3]) << "horizontal only";
  BackGround thin = Showing(3, 20, 100, 0);
  calls = Record(thin);
  for (const auto& call : calls) EXPECT_EQ(call.args[1], call.args[3]) << "no diagonals either";
}

TEST(BackGround, EachPatternHasItsColourAndShape) {
  struct Case {
    int pattern;
    int color;
    size_t lines;
  };
  // 64 x 64: n = m = 2 grid lines a side, k = 4 diagonals; pattern 4 draws d / 64 = 1 ring on
  // one grid point; pattern 5 has 4 x 60 rays.
  const Case cases[] = {{1, 0x001F00, 8},    {2, 0x001F1F, 4 + 8}, {3, 0x1F0000, 8 + 16},
                        {4, 0x0F001F, 1},    {5, 0x1F000F, 240},   {6, 0x1F1F1F, 8},
                        {7, 0x00001F, 2 + 8}};
  for (const Case& c : cases) {
    BackGround back = Showing(c.pattern, 64, 64, 120);
    const Calls calls = Record(back);
    EXPECT_EQ(calls.size(), c.lines) << "pattern " << c.pattern;
    for (const auto& call : calls) EXPECT_EQ(call.color, c.color) << "pattern " << c.pattern;
  }
  BackGround none = Showing(8, 64, 64, 0);
  EXPECT_TRUE(Record(none).empty());

  // Pattern 2's diagonals at t = 0: f = trunc(i * 64 / 2) for i = 0..3 (fmod by 4 keeps i).
  BackGround two = Showing(2, 64, 64, 0);
  Calls calls = Record(two);
  EXPECT_EQ(calls[4].args, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(calls[6].args, (std::vector<double>{32, 0, 0, 32}));
  EXPECT_EQ(calls[7].args, (std::vector<double>{32, 0, 64, 32}));
  // Pattern 5: the first ray of the first sunburst points right, 800 long.
  BackGround five = Showing(5, 64, 64, 0);
  calls = Record(five);
  EXPECT_EQ(calls[0].args, (std::vector<double>{16, 16, 816, 16}));
  EXPECT_EQ(calls[60].args[0], 48) << "the second centre";
  // Pattern 7's lines fall from the bottom: y = H - phase.
  BackGround seven = Showing(7, 64, 64, 0);
  calls = Record(seven);
  EXPECT_EQ(calls[0].args, (std::vector<double>{0, 64, 64, 64}));
  EXPECT_EQ(calls[1].args, (std::vector<double>{0, 32, 64, 32}));
  EXPECT_EQ(calls[4].args, (std::vector<double>{32, 0, 0, 64}));
  // Pattern 4: the ring's radius grows with the clock and the pattern moves it twice as fast.
  BackGround four = Showing(4, 64, 64, 300);
  calls = Record(four);
  EXPECT_EQ(calls[0].kind, "circle");
  EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 32})) << "trunc(fmod(0.5, 1) * 64)";
  EXPECT_EQ(four.time(), 301);
  BackGround big = Showing(4, 640, 480, 300);
  calls = Record(big);
  // d = 800, n = 12 rings, on 3 x 2 grid points; ring j = 0 has radius 0.5 * 64 = 32.
  EXPECT_EQ(calls.size(), 3u * 2u * 12u);
  EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 32}));
  EXPECT_EQ(calls[12].args, (std::vector<double>{0, 256, 32}));
  BackGround six = Showing(6, 64, 64, 120);
  Record(six);
  EXPECT_EQ(six.time(), 121);
}

TEST(BackGround, CrossFadeRunsOnBrightnessAndRestoresIt) {
  BackGround back(64, 64);
  kit::draw::SetBrightness(200, 210, 220);
  back.ChangePattern(1);
  EXPECT_EQ(back.previous_pattern(), 0);
  EXPECT_EQ(back.fade(), 60);
  Calls calls = Record(back);
  // The old pattern at full brightness, the new one at none.
  ASSERT_EQ(calls.size(), 1u + 8u);
  EXPECT_EQ(calls[0].kind, "box");
  EXPECT_EQ(calls[0].brightness[0], 255);
  EXPECT_EQ(calls[1].brightness[0], 0);
  EXPECT_EQ(back.fade(), 59);
  int r, g, b;
  kit::draw::GetBrightness(&r, &g, &b);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 210);
  EXPECT_EQ(b, 220);
  // Halfway: a = trunc(30 / 60.0 * 255) = 127 for the old, 128 for the new.
  for (int i = 0; i < 29; ++i) back.Draw();
  calls = Record(back);
  EXPECT_EQ(calls[0].brightness[1], 127);
  EXPECT_EQ(calls[1].brightness[1], 128);
  // Changing during the fade drops the pattern that was fading out.
  back.ChangePattern(2);
  EXPECT_EQ(back.previous_pattern(), 1);
  EXPECT_EQ(back.fade(), 60);
  back.ChangePattern(2);
  EXPECT_EQ(back.fade(), 60);
  for (int i = 0; i < 60; ++i) back.Draw();
  calls = Record(back);
  EXPECT_EQ(back.fade(), 0);
  for (const auto& call : calls) {
    EXPECT_EQ(call.brightness[2], 220) << "after the fade, the brightness in force";
    EXPECT_EQ(call.color, 0x001F1F);
  }
  kit::draw::SetBrightness(255, 255, 255);
}

TEST(BackGround, PatternsOnTheSurface) {
  KitSurface surface(320, 240);
  ASSERT_TRUE(surface.ok());
  for (int pattern = 0; pattern < 8; ++pattern) {
    BackGround back = Showing(pattern, 320, 240, 100);
    kit::draw::ClearTarget();
    back.Draw();
    surface.Save("background_" + std::to_string(pattern));
  }
  // A pattern 3 grid line crosses (0, y) in its colour, and pattern 0 is all black.
  BackGround grid = Showing(1, 320, 240, 0);
  kit::draw::ClearTarget();
  grid.Draw();
  EXPECT_EQ(surface.Rgb(0, 100), 0x001F00u);
  EXPECT_EQ(surface.Rgb(5, 5), 0u);
  // Half-way through a fade from black, the grid shows at half strength.
  BackGround fading(320, 240);
  fading.ChangePattern(1);
  for (int i = 0; i < 30; ++i) fading.Draw();
  kit::draw::ClearTarget();
  fading.Draw();
  EXPECT_EQ(surface.Rgb(0, 100), 0x000F00u) << std::hex << surface.Rgb(0, 100);
  surface.Save("background_fade");
}

// The outline of a circle as the backdrop first drew it: every pixel of the midpoint circle,
// sorted and without repeats, whether it lands on the target or not.
std::vector<std::pair<int, int>> WholeOutline(int cx, int cy, int radius) {
  std::vector<std::pair<int, int>> points;  // (y, x)
  int x = radius;
  int y = 0;
  int error = 1 - radius;
  while (x >= y) {
    for (const auto& [dx, dy] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
      points.emplace_back(cy + dy, cx + dx);
    }
    ++y;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

// Draws the calls again, each circle one pixel at a time from its whole outline.
void DrawReference(const Calls& calls) {
  for (const auto& call : calls) {
    kit::draw::SetBrightness(call.brightness[0], call.brightness[1], call.brightness[2]);
    const auto& a = call.args;
    const auto at = [&](size_t i) { return static_cast<int>(a[i]); };
    if (call.kind == "line") {
      kit::draw::Line(at(0), at(1), at(2), at(3), call.color);
    } else if (call.kind == "box") {
      kit::draw::Box(at(0), at(1), at(2), at(3), call.color, true);
    } else if (call.kind == "circle") {
      for (const auto& [y, x] : WholeOutline(at(0), at(1), at(2))) {
        kit::draw::Line(x, y, x, y, call.color);
      }
    } else {
      ADD_FAILURE() << "no reference for " << call.kind;
    }
  }
  kit::draw::SetBrightness(255, 255, 255);
}

// Each pattern's frames, the cross-fades and circles off the target's edges among them, pixel
// for pixel as the drawing that made every outline pixel and left the clipping to the renderer.
TEST(BackGround, FramesMatchTheWholeOutlinesDrawn) {
  KitSurface surface(400, 300);
  ASSERT_TRUE(surface.ok());
  // Half see-through, so that a pixel drawn twice shows.
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 128);
  const auto compare = [&](const std::function<void()>& draw, const std::string& what) {
    kit::draw::ClearTarget();
    kit::test::RecordDraws(true);
    kit::test::ClearDrawCalls();
    draw();
    kit::test::RecordDraws(false);
    const Calls calls = kit::test::DrawCalls();
    const kit::screen::Pixels drawn = surface.Read();
    kit::draw::ClearTarget();
    DrawReference(calls);
    const kit::screen::Pixels reference = surface.Read();
    ASSERT_EQ(drawn.argb.size(), reference.argb.size());
    size_t differ = 0;
    for (size_t i = 0; i < drawn.argb.size(); ++i) differ += drawn.argb[i] != reference.argb[i];
    EXPECT_EQ(differ, 0u) << what;
  };
  for (int pattern = 0; pattern < 8; ++pattern) {
    for (int time : {120, 377, 2999}) {
      BackGround back = Showing(pattern, 400, 300, time);
      compare([&] { back.Draw(); },
              "pattern " + std::to_string(pattern) + " at " + std::to_string(time));
    }
  }
  // Rings over a grid and a sunburst fading into rings, halfway.
  for (const auto& [from, to] : {std::pair{1, 4}, {4, 5}}) {
    BackGround back = Showing(from, 400, 300, 500);
    back.ChangePattern(to);
    for (int i = 0; i < 30; ++i) back.Draw();
    compare([&] { back.Draw(); }, "fade " + std::to_string(from) + " to " + std::to_string(to));
  }
  // Single circles: off every edge, wholly outside, holding the whole target, tiny.
  struct Circle {
    int x, y, radius;
  };
  for (const Circle& c : {Circle{-5, -5, 9},
                          {405, 150, 6},
                          {200, 150, 0},
                          {200, 150, 1},
                          {-300, 150, 299},
                          {-300, 150, 300},
                          {200, 150, 260},
                          {200, 150, 251},
                          {200, 150, 249},
                          {200, 150, 10000},
                          {0, 0, 499},
                          {0, 0, 500}}) {
    compare([&] { kit::draw::Circle(c.x, c.y, c.radius, 0x123456, false); },
            "circle at " + std::to_string(c.x) + "," + std::to_string(c.y) + " radius " +
                std::to_string(c.radius));
  }
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
}

}  // namespace
