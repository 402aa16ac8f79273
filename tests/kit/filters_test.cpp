// Screen filters and the ring gauge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "kit/draw.h"
#include "kit/screen.h"
#include "support/kit_surface.h"

namespace {

int Green(uint32_t px) { return static_cast<int>((px >> 8) & 0xFF); }

kit::Handle ScreenOf(const kit::screen::Pixels& pixels) {
  const kit::Handle picture = kit::screen::FromPixels(pixels);
  const kit::Handle screen = kit::screen::NewScreen(pixels.width, pixels.height, false);
  kit::draw::SetTarget(screen);
  kit::draw::Picture(0, 0, picture, false);
  kit::draw::SetTarget(kit::kBackBuffer);
  return screen;
}

kit::screen::Pixels Read(kit::Handle screen) {
  kit::screen::Pixels pixels;
  EXPECT_EQ(kit::screen::ReadPixels(screen, &pixels), 0);
  return pixels;
}

TEST(KitFilters, DISABLED_BrightClipDownscaleAndBlur) {
  KitSurface surface(32, 32);
  ASSERT_TRUE(surface.ok());
  // Brightness below 1 is filled; (1, 1, 1) is bright enough to stay.
  kit::screen::Pixels row = SolidPixels(4, 2, 0xFF000000u);
  row.argb = {0xFF000000u, 0xFF000001u, 0xFF010101u, 0xFF804020u,
              0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  const kit::Handle source = ScreenOf(row);
  const kit::Handle clipped = kit::screen::NewScreen(4, 2, false);
  ASSERT_EQ(kit::screen::BrightClip(source, clipped, 1, kit::draw::Rgb(0, 0, 255), 255), 0);
  const kit::screen::Pixels clip = Read(clipped);
  EXPECT_EQ(clip.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(clip.At(1, 0), 0xFF0000FFu);
  EXPECT_EQ(clip.At(2, 0), 0xFF010101u);
  EXPECT_EQ(clip.At(3, 0), 0xFF804020u);

  // Each 2 x 2 block becomes its average.
  kit::screen::Pixels block = SolidPixels(4, 2, 0xFF000000u);
  block.argb = {0xFF646464u, 0xFFC8C8C8u, 0xFF000000u, 0xFFFF0000u,
                0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFF0000u};
  const kit::Handle half = kit::screen::NewScreen(2, 1, false);
  ASSERT_EQ(kit::screen::Downscale(ScreenOf(block), half, 2), 0);
  const kit::screen::Pixels down = Read(half);
  EXPECT_EQ(down.At(0, 0), 0xFF4B4B4Bu);
  EXPECT_EQ(down.At(1, 0), 0xFF800000u);

  // One bright pixel spreads evenly around itself and keeps about its total light.
  kit::screen::Pixels dot = SolidPixels(31, 31, 0xFF000000u);
  dot.argb[15 * 31 + 15] = 0xFFFFFFFFu;
  const kit::Handle blurred = kit::screen::NewScreen(31, 31, false);
  ASSERT_EQ(kit::screen::GaussBlur(ScreenOf(dot), blurred, 16, 100), 0);
  const kit::screen::Pixels blur = Read(blurred);
  EXPECT_LT(Green(blur.At(15, 15)), 255);
  EXPECT_GT(Green(blur.At(15, 15)), Green(blur.At(18, 15)));
  EXPECT_GT(Green(blur.At(18, 15)), Green(blur.At(21, 15)));
  EXPECT_EQ(Green(blur.At(12, 15)), Green(blur.At(18, 15)));
  EXPECT_EQ(Green(blur.At(15, 12)), Green(blur.At(15, 18)));
  int total = 0;
  for (uint32_t px : blur.argb) total += Green(px);
  EXPECT_NEAR(total, 255, 60);
}

// The one-pass sum of copies must look like the copies drawn one by one, for an exact doubling
// (the glow's case) and for any other stretch.
TEST(KitFilters, AddStretchedMatchesAdditiveDrawsOneByOne) {
  KitSurface surface(64, 48);
  ASSERT_TRUE(surface.ok());
  for (const auto& [pw, ph] : {std::pair{32, 24}, {20, 15}}) {
    SCOPED_TRACE(pw);
    kit::screen::Pixels light = SolidPixels(pw, ph, 0xFF000000u);
    for (int y = 0; y < ph; ++y) {
      for (int x = 0; x < pw; ++x) {
        light.argb[y * pw + x] =
            0xFF000000u | (uint32_t(x * 255 / pw) << 16) | (uint32_t(y * 4) << 8) | 90;
      }
    }
    const kit::Handle picture = ScreenOf(light);
    const kit::screen::Pixels backdrop = SolidPixels(64, 48, 0xFF102030u);
    const kit::Handle one_pass = ScreenOf(backdrop);
    const kit::Handle drawn = ScreenOf(backdrop);
    ASSERT_EQ(kit::screen::AddStretched(picture, one_pass, 5), 0);
    kit::draw::SetTarget(drawn);
    kit::draw::SetFilter(kit::draw::kBilinear);
    kit::draw::SetBlend(kit::draw::kBlendAdd, 255);
    for (int i = 0; i < 5; ++i) kit::draw::PictureStretched(0, 0, 64, 48, picture, false);
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::SetTarget(kit::kBackBuffer);
    const kit::screen::Pixels a = Read(one_pass);
    const kit::screen::Pixels b = Read(drawn);
    int worst = 0;
    for (size_t i = 0; i < a.argb.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        worst = std::max(
            worst, std::abs(int((a.argb[i] >> shift) & 0xFF) - int((b.argb[i] >> shift) & 0xFF)));
      }
    }
    EXPECT_LE(worst, 12);
    EXPECT_EQ(a.At(63, 0) & 0xFF0000u, 0xFF0000u) << "red saturates";
  }
}

// A filtered screen drawn on afterwards keeps the filter's pixels under the new drawing.
TEST(KitFilters, DrawingOnAFilteredScreenStartsFromTheFilteredPixels) {
  KitSurface surface(16, 16);
  ASSERT_TRUE(surface.ok());
  const kit::Handle source = ScreenOf(SolidPixels(16, 16, 0xFF00FF00u));
  const kit::Handle dest = kit::screen::NewScreen(16, 16, false);
  ASSERT_EQ(kit::screen::BrightClip(source, dest, 1, 0, 255), 0);
  kit::draw::SetTarget(dest);
  kit::draw::Box(0, 0, 4, 4, kit::draw::Rgb(255, 0, 0), true);
  kit::draw::SetTarget(kit::kBackBuffer);
  kit::draw::Picture(0, 0, dest, false);
  EXPECT_EQ(surface.Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(10, 10), 0x00FF00u);
}

TEST(KitGauge, SweepsClockwiseFromTwelveOClock) {
  KitSurface surface(40, 40);
  ASSERT_TRUE(surface.ok());
  const kit::Handle ring = kit::screen::FromPixels(SolidPixels(20, 20, 0xFFFFFFFFu));
  struct Case {
    double percent;
    bool top_right, bottom_right, bottom_left, top_left;
  };
  const Case cases[] = {{0, false, false, false, false}, {25, true, false, false, false},
                        {50, true, true, false, false},  {80, true, true, true, false},
                        {100, true, true, true, true},   {150, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    kit::draw::ClearTarget();
    kit::draw::SetBrightness(255, 0, 0);
    EXPECT_EQ(kit::draw::CircleGauge(20, 20, c.percent, ring), 0);
    kit::draw::SetBrightness(255, 255, 255);
    EXPECT_EQ(surface.Rgb(25, 14) == 0xFF0000u, c.top_right);
    EXPECT_EQ(surface.Rgb(25, 25) == 0xFF0000u, c.bottom_right);
    EXPECT_EQ(surface.Rgb(14, 25) == 0xFF0000u, c.bottom_left);
    EXPECT_EQ(surface.Rgb(14, 14) == 0xFF0000u, c.top_left);
    EXPECT_EQ(surface.Rgb(35, 35), 0u) << "nothing beyond the picture";
  }
  EXPECT_EQ(kit::draw::CircleGauge(20, 20, 50, -1), -1);
}

}  // namespace
