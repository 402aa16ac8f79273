// On the software renderer the layer turns pictures itself. What it draws must be what the
// renderer's own turn draws: the same place, way round and mirroring, pixel for pixel at
// quarter turns, and within a rounding of the sampling at any other turn; and a picture that
// lands wholly off the target is skipped without a trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "kit/world.h"
#include "support/kit_surface.h"

namespace {

constexpr int kSide = 48;
constexpr uint32_t kGround = 0x1E3C5A;

// Colours that change by a small step from pixel to pixel, so that sampling a neighbour
// differs a little and turning the wrong way or mirroring wrongly differs a lot; the top
// left pixel is half transparent and a corner is cut out, so that alpha counts too.
kit::screen::Pixels Ramp(int width, int height) {
  kit::screen::Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t alpha = x + y == 0 ? 0x80 : (x >= width - 2 && y >= height - 2) ? 0 : 0xFF;
      pixels.argb.push_back(alpha << 24 | uint32_t(40 + 18 * x) << 16 | uint32_t(40 + 24 * y) << 8 |
                            0x80);
    }
  }
  return pixels;
}

struct Difference {
  int covered = 0;  // pixels either drawing changed
  int apart = 0;    // of those, pixels whose channels differ by more than a sampling step
  int most = 0;     // the largest channel difference
};

Difference Compare(const kit::screen::Pixels& a, const kit::screen::Pixels& b) {
  Difference d;
  for (size_t i = 0; i < a.argb.size(); ++i) {
    const uint32_t p = a.argb[i] & 0xFFFFFF;
    const uint32_t q = b.argb[i] & 0xFFFFFF;
    if (p == kGround && q == kGround) continue;
    ++d.covered;
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
    d.most = std::max(d.most, most);
    d.apart += most > 30;
  }
  return d;
}

// What the renderer draws and what the layer draws, each on a fresh ground.
template <typename Draw>
void DrawBoth(kit::Handle target, const Draw& draw, kit::screen::Pixels* renderer,
              kit::screen::Pixels* layer) {
  for (const bool here : {false, true}) {
    kit::test::TurnPicturesInLayer(here);
    kit::draw::SetTarget(target);
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::Box(0, 0, kSide, kSide, kGround, true);
    draw();
    ASSERT_EQ(kit::screen::ReadPixels(target, here ? layer : renderer), 0);
  }
  kit::test::TurnPicturesInLayer(true);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
  kit::draw::SetTarget(kit::kBackBuffer);
}

struct Case {
  const char* name;
  int filter;
  int blend;
  double x, y, scale_x, scale_y, angle;
  bool mirror;
};

TEST(KitTurnedCopy, TurnsLikeTheRenderer) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(Ramp(9, 6));
  const kit::Handle screen = kit::screen::NewScreen(kSide, kSide, true);
  ASSERT_NE(screen, kit::kInvalidHandle);
  const int nearest = kit::draw::kNearest;
  const int bilinear = kit::draw::kBilinear;
  const int alpha = kit::draw::kBlendAlpha;
  const int add = kit::draw::kBlendAdd;
  const Case cases[] = {
      {"a slight turn", nearest, alpha, 24, 24, 2, 2, 0.3, false},
      {"a steep turn, mirrored", nearest, alpha, 23.5, 24.2, 2, 2, 2.2, true},
      {"bilinear, uneven scale", bilinear, alpha, 24, 22, 2.6, 1.7, -1.0, false},
      {"bilinear, flipped", bilinear, alpha, 20.3, 25, 2, -2, 4.0, false},
      {"added", nearest, add, 25, 23, 3, 3, 5.5, false},
      {"cut by the left and top edges", bilinear, alpha, 3, 2, 3, 3, 0.8, false},
      {"cut by the right and bottom edges", nearest, add, 45, 46, 3, 3, -2.5, true},
  };
  for (const Case& c : cases) {
    for (const kit::Handle target : {kit::kBackBuffer, screen}) {
      SCOPED_TRACE(std::string(c.name) + (target == screen ? " on a screen" : ""));
      kit::screen::Pixels renderer, layer;
      DrawBoth(
          target,
          [&] {
            kit::draw::SetFilter(c.filter);
            kit::draw::SetBlend(c.blend, 220);
            kit::draw::PicturePivoted(c.x, c.y, 4, 3, c.scale_x, c.scale_y, c.angle, picture, true,
                                      c.mirror);
          },
          &renderer, &layer);
      const Difference d = Compare(renderer, layer);
      EXPECT_GT(d.covered, 20);
      // A pixel at the rim may be in one drawing and not the other, and inside the two may
      // sample neighbouring pixels; a turn the wrong way or a wrong mirroring parts most.
      EXPECT_LE(d.apart, d.covered / 4) << d.covered << " covered, largest " << d.most;
    }
  }
}

TEST(KitTurnedCopy, QuarterTurnsLandPixelForPixel) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(Ramp(9, 6));
  for (int quarter = 1; quarter < 4; ++quarter) {
    for (const bool mirror : {false, true}) {
      for (const double scale_y : {3.0, -3.0}) {
        SCOPED_TRACE(std::to_string(quarter) + (mirror ? " mirrored" : "") +
                     (scale_y < 0 ? " flipped" : ""));
        kit::screen::Pixels renderer, layer;
        DrawBoth(
            kit::kBackBuffer,
            [&] {
              kit::draw::SetBlend(kit::draw::kBlendAlpha, 255);
              kit::draw::PicturePivoted(20, 22, 4, 3, 2, scale_y, quarter * M_PI / 2, picture, true,
                                        mirror);
            },
            &renderer, &layer);
        EXPECT_EQ(Compare(renderer, layer).most, 0);
      }
    }
  }
}

// At quarter turns the layer samples what the renderer samples, so what it blends must match
// the renderer's blending bit for bit: alpha and colour, on a screen with alpha (over a
// ground of every alpha) and on the opaque surface, plain and modulated.
TEST(KitTurnedCopy, QuarterTurnsBlendLikeTheRenderer) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(AlphaSweep(8, 6, 0));
  const kit::Handle ground = kit::screen::FromPixels(AlphaSweep(kSide, kSide, 5));
  const kit::Handle screen = kit::screen::NewScreen(kSide, kSide, true);
  ASSERT_NE(screen, kit::kInvalidHandle);
  struct Blend {
    const char* name;
    int mode, param, r, g, b;
  };
  const Blend blends[] = {
      {"opaque mode", kit::draw::kBlendNone, 255, 255, 255, 255},
      {"alpha", kit::draw::kBlendAlpha, 170, 255, 255, 255},
      {"alpha, dimmed", kit::draw::kBlendAlpha, 255, 200, 120, 60},
      {"added", kit::draw::kBlendAdd, 255, 255, 255, 255},
      {"added, faint and dimmed", kit::draw::kBlendAdd, 140, 90, 255, 180},
  };
  for (const Blend& blend : blends) {
    for (const kit::Handle target : {kit::kBackBuffer, screen}) {
      SCOPED_TRACE(std::string(blend.name) + (target == screen ? " on a screen" : ""));
      kit::screen::Pixels renderer, layer;
      const long long turned_before = kit::test::PicturesTurnedInLayer();
      for (const bool here : {false, true}) {
        kit::test::TurnPicturesInLayer(here);
        kit::draw::SetTarget(target);
        kit::draw::SetBlend(kit::draw::kBlendNone, 255);
        kit::draw::SetBrightness(255, 255, 255);
        kit::draw::Picture(0, 0, ground, false);
        kit::draw::SetBlend(blend.mode, blend.param);
        kit::draw::SetBrightness(blend.r, blend.g, blend.b);
        for (int quarter = 1; quarter < 4; ++quarter) {
          kit::draw::PicturePivoted(4 + 10 * quarter, 6 + 9 * quarter, 4, 3, 2, 2,
                                    quarter * M_PI / 2, picture, true, quarter == 2);
        }
        ASSERT_EQ(kit::screen::ReadPixels(target, here ? &layer : &renderer), 0);
      }
      kit::test::TurnPicturesInLayer(true);
      kit::draw::SetBrightness(255, 255, 255);
      kit::draw::SetBlend(kit::draw::kBlendNone, 255);
      EXPECT_EQ(kit::test::PicturesTurnedInLayer() - turned_before, 3);
      int apart = 0;
      for (size_t i = 0; i < renderer.argb.size(); ++i) apart += renderer.argb[i] != layer.argb[i];
      EXPECT_EQ(apart, 0);
    }
  }
  kit::draw::SetTarget(kit::kBackBuffer);
}

// A screen a filter wrote (a hit flash's inverted copy) is turned from the filter's result
// as a picture is, and lands where and as the renderer puts it.
TEST(KitTurnedCopy, FilteredScreensTurnLikePictures) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(AlphaSweep(8, 6, 3));
  const kit::Handle flash = kit::screen::NewScreen(8, 6, true);
  ASSERT_NE(flash, kit::kInvalidHandle);
  ASSERT_EQ(kit::screen::CopyInverted(picture, flash), 0);
  kit::screen::Pixels renderer, layer;
  const long long turned_before = kit::test::PicturesTurnedInLayer();
  DrawBoth(
      kit::kBackBuffer,
      [&] {
        kit::draw::SetBlend(kit::draw::kBlendAlpha, 200);
        kit::draw::PicturePivoted(20, 22, 4, 3, 3, 3, M_PI / 2, flash, true, true);
      },
      &renderer, &layer);
  EXPECT_EQ(kit::test::PicturesTurnedInLayer() - turned_before, 1);
  EXPECT_GT(Compare(renderer, layer).covered, 100);
  EXPECT_EQ(Compare(renderer, layer).most, 0);
}

TEST(KitTurnedCopy, WorldSpritesOffTheTargetLeaveNoTrace) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(Ramp(7, 7));
  kit::screen::Pixels renderer, layer;
  // A row of sprites across the view and beyond it on both sides.
  DrawBoth(
      kit::kBackBuffer,
      [&] {
        kit::world::SetView(0, 0, 30, std::sin(0.4), -std::cos(0.4));
        for (int i = 0; i < 40; ++i) {
          kit::world::Sprite(picture, -40 + 2 * i, 18 - 0.9 * i, 5.5 + i % 3, 0.7 * i, i % 2 == 1);
        }
      },
      &renderer, &layer);
  const Difference d = Compare(renderer, layer);
  EXPECT_GT(d.covered, 100);
  // Forty small pictures have much rim for their size.
  EXPECT_LE(d.apart, d.covered / 4);
}

// A crowd of turned pictures over a whole surface, in every way the layer blends them, some
// across the edges and some under boxes and lines drawn between them, with hit flashes among
// them: screens made, inverted copies written into them and turned, and written again while
// the copy drawn last may still wait to land.
void DrawCrowd(kit::Handle ramp, kit::Handle sweep) {
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::Box(0, 0, 320, 240, kGround, true);
  const int blends[] = {kit::draw::kBlendAlpha, kit::draw::kBlendAdd};
  std::vector<kit::Handle> flashes;
  for (int i = 0; i < 400; ++i) {
    if (i % 16 == 5) {
      if (i % 48 == 5) flashes.push_back(kit::screen::NewScreen(16, 12, true));
      ASSERT_EQ(kit::screen::CopyInverted(i % 32 == 5 ? ramp : sweep, flashes.back()), 0);
      kit::draw::PictureRotated((i * 37) % 320, (i * 19) % 240, 1.5, 0.11 * i, flashes.back(),
                                true);
    }
    kit::draw::SetFilter(i % 3 == 0 ? kit::draw::kNearest : kit::draw::kBilinear);
    kit::draw::SetBlend(blends[i % 2], i % 5 == 0 ? 140 : 255);
    kit::draw::SetBrightness(255, i % 7 == 0 ? 90 : 255, 255);
    const double x = (i * 53) % 340 - 10;
    const double y = (i * 31) % 260 - 10;
    kit::draw::PictureRotated(x, y, 1.0 + (i % 4) * 0.7, 0.37 * i + 0.2, i % 2 ? ramp : sweep, true,
                              i % 3 == 1);
    if (i % 50 == 49) kit::draw::Box(20, i / 2, 300, i / 2 + 9, 0x304050, true);
    if (i % 64 == 13) kit::draw::Line(0, 0, 319, i / 2, 0xFFEE00);
  }
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
  kit::test::FlushDrawing();
  for (const kit::Handle flash : flashes) kit::screen::Free(flash);
}

TEST(KitTurnedCopy, AnyNumberOfThreadsDrawsTheSameBytes) {
  KitSurface surface(320, 240);
  ASSERT_TRUE(surface.ok());
  const kit::Handle ramp = kit::screen::FromPixels(Ramp(11, 9));
  const kit::Handle sweep = kit::screen::FromPixels(AlphaSweep(16, 12, 7));
  kit::screen::Pixels one;
  ASSERT_EQ(kit::draw::SetDrawThreads(1), 0);
  const long long turned_before = kit::test::PicturesTurnedInLayer();
  DrawCrowd(ramp, sweep);
  ASSERT_EQ(kit::screen::ReadPixels(kit::kBackBuffer, &one), 0);
  EXPECT_EQ(kit::test::PicturesTurnedInLayer() - turned_before, 400 + 25) << "all turned here";
  for (const int threads : {2, 3, 8}) {
    ASSERT_EQ(kit::draw::SetDrawThreads(threads), 0);
    EXPECT_EQ(kit::draw::DrawThreads(), threads);
    DrawCrowd(ramp, sweep);
    kit::screen::Pixels many;
    ASSERT_EQ(kit::screen::ReadPixels(kit::kBackBuffer, &many), 0);
    size_t differ = 0;
    for (size_t i = 0; i < one.argb.size(); ++i) differ += one.argb[i] != many.argb[i];
    EXPECT_EQ(differ, 0u) << threads << " threads";
  }
  EXPECT_EQ(kit::draw::SetDrawThreads(-1), -1);
  ASSERT_EQ(kit::draw::SetDrawThreads(0), 0);
  EXPECT_GE(kit::draw::DrawThreads(), 1) << "from the cores";
  EXPECT_LE(kit::draw::DrawThreads(), 8);
}

// Smooth pictures are sampled eight at a time where the processor can: the bytes must be those
// of sampling one at a time, at every size (shrunk ones step over several pixels a column),
// turn and mirroring, at the picture's rim and at the target's edges, blended and added.
TEST(KitTurnedCopy, SamplingEightAtATimeDrawsTheSameBytes) {
  KitSurface surface(320, 240);
  ASSERT_TRUE(surface.ok());
  const kit::Handle ramp = kit::screen::FromPixels(Ramp(23, 17));
  const kit::Handle sweep = kit::screen::FromPixels(AlphaSweep(40, 9, 5));
  const kit::Handle dot = kit::screen::FromPixels(Ramp(2, 2));
  const auto draw = [&] {
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::Box(0, 0, 320, 240, kGround, true);
    kit::draw::SetFilter(kit::draw::kBilinear);
    for (int i = 0; i < 300; ++i) {
      kit::draw::SetBlend(i % 2 == 0 ? kit::draw::kBlendAlpha : kit::draw::kBlendAdd, 255);
      const double scale_x = (i % 3 == 0 ? -1 : 1) * (0.3 + (i % 11) * 0.45);
      const double scale_y = (i % 5 == 0 ? -1 : 1) * (0.4 + (i % 7) * 0.6);
      const kit::Handle picture = i % 13 == 0 ? dot : i % 2 ? ramp : sweep;
      kit::draw::PicturePivoted((i * 53) % 360 - 20, (i * 31) % 280 - 20, 3.5, 2.5, scale_x,
                                scale_y, 0.173 * i, picture, true, i % 4 == 1);
    }
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::SetFilter(kit::draw::kNearest);
    kit::test::FlushDrawing();
  };
  kit::screen::Pixels one_by_one, wide;
  const bool can = kit::test::UseWideSamples(false);
  draw();
  ASSERT_EQ(kit::screen::ReadPixels(kit::kBackBuffer, &one_by_one), 0);
  kit::test::UseWideSamples(true);
  if (!can) GTEST_SKIP() << "this processor samples one at a time";
  draw();
  ASSERT_EQ(kit::screen::ReadPixels(kit::kBackBuffer, &wide), 0);
  size_t differ = 0;
  size_t changed = 0;
  for (size_t i = 0; i < one_by_one.argb.size(); ++i) {
    differ += one_by_one.argb[i] != wide.argb[i];
    changed += (one_by_one.argb[i] & 0xFFFFFF) != kGround;
  }
  EXPECT_GT(changed, one_by_one.argb.size() / 2);
  EXPECT_EQ(differ, 0u);
}

// Drawing in between runs the turned pictures queued before it first: quarter turns land pixel
// for pixel as the renderer's own, boxes over them included.
TEST(KitTurnedCopy, DrawingInBetweenKeepsItsOrder) {
  KitSurface surface(kSide, kSide);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = kit::screen::FromPixels(Ramp(9, 9));
  kit::screen::Pixels renderer, layer;
  DrawBoth(
      kit::kBackBuffer,
      [&] {
        kit::draw::SetBlend(kit::draw::kBlendAlpha, 255);
        for (int i = 0; i < 12; ++i) {
          kit::draw::PictureRotated(8 + 3 * i, 10 + 2 * i, 2.0, M_PI / 2 * (i % 3 + 1), picture,
                                    true);
          if (i % 3 == 0) kit::draw::Box(4 * i, 0, 4 * i + 5, kSide, 0x102030 * (i + 1), true);
          if (i % 4 == 1) kit::draw::Line(0, kSide - 1 - i, kSide - 1, i, 0xFFFFFF);
        }
      },
      &renderer, &layer);
  EXPECT_GT(Compare(renderer, layer).covered, 500);
  EXPECT_EQ(Compare(renderer, layer).most, 0);
}

}  // namespace
