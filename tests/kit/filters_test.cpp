// Screen filters and the ring gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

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

TEST(KitFilters, BrightClipDownscaleAndBlur) {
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

// The glow's single pass over the full picture must give exactly the two filters in turn, for
// its halving and any other factor, with odd sizes leaving a margin unread.
TEST(KitFilters, ClipAndDownscaleInOnePassIsTheTwoFiltersInTurn) {
  KitSurface surface(8, 8);
  ASSERT_TRUE(surface.ok());
  constexpr int kW = 21, kH = 13;
  kit::screen::Pixels picture = SolidPixels(kW, kH, 0);
  for (int i = 0; i < kW * kH; ++i) {
    // Mostly dark pixels around the clip's edge, some bright ones, alphas of every kind.
    const uint32_t level = i % 5 == 0 ? static_cast<uint32_t>(i * 37 % 256) : i % 3;
    picture.argb[i] = static_cast<uint32_t>(i * 53 % 256) << 24 | level << 16 |
                      static_cast<uint32_t>(i % 2) << 8 | (i % 7 == 0 ? 200u : 0u);
  }
  const kit::Handle source = kit::screen::FromPixels(picture);
  const kit::Color fill = kit::draw::Rgb(0, 0, 40);
  for (int factor : {2, 3}) {
    SCOPED_TRACE(factor);
    const kit::Handle full = kit::screen::NewScreen(kW, kH, true);
    const kit::Handle two_steps = kit::screen::NewScreen(kW / factor, kH / factor, true);
    const kit::Handle one_step = kit::screen::NewScreen(kW / factor, kH / factor, true);
    ASSERT_EQ(kit::screen::BrightClip(source, full, 1, fill, 128), 0);
    ASSERT_EQ(kit::screen::Downscale(full, two_steps, factor), 0);
    ASSERT_EQ(kit::screen::BrightClipDownscale(source, one_step, 1, fill, 128, factor), 0);
    EXPECT_EQ(Read(one_step).argb, Read(two_steps).argb);
  }
  EXPECT_EQ(kit::screen::BrightClipDownscale(source, kit::kInvalidHandle, 1, fill, 255, 2), -1);
}

// The blur against a plain Gaussian in doubles: width 16 reaches 8 pixels to either side with
// a standard deviation of 4 at strength 100, and the edges repeat their border pixels. A
// picture with sharp steps in every channel and a side shorter than the kernel.
TEST(KitFilters, BlurIsAGaussianOfHalfItsWidthEachSide) {
  KitSurface surface(8, 8);
  ASSERT_TRUE(surface.ok());
  constexpr int kW = 37, kH = 6;
  kit::screen::Pixels picture = SolidPixels(kW, kH, 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t red = (x * 7 + y * 50) % 256, green = (x / 4) % 2 ? 255 : 0;
      const uint32_t blue = (x * x + y) % 256, alpha = x < 20 ? 255 : 40;
      picture.argb[y * kW + x] = alpha << 24 | red << 16 | green << 8 | blue;
    }
  }
  const kit::Handle source = kit::screen::FromPixels(picture);
  const kit::Handle blurred = kit::screen::NewScreen(kW, kH, true);
  struct Case {
    int width, strength, radius;
    double sigma;
  };
  // Strength 1 spreads too little to reach a neighbour: the picture stays as it is.
  for (const Case& c :
       {Case{16, 100, 8, 4.0}, Case{8, 50, 4, 1.0}, Case{16, 0, 0, 0.0}, Case{16, 1, 0, 0.0}}) {
    SCOPED_TRACE(c.width * 1000 + c.strength);
    ASSERT_EQ(kit::screen::GaussBlur(source, blurred, c.width, c.strength), 0);
    const kit::screen::Pixels got = Read(blurred);
    std::vector<double> weights;
    for (int k = -c.radius; k <= c.radius; ++k) {
      weights.push_back(c.radius == 0 ? 1.0 : std::exp(-k * k / (2 * c.sigma * c.sigma)));
    }
    double total = 0;
    for (double weight : weights) total += weight;
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        for (int shift : {0, 8, 16, 24}) {
          double exact = 0;
          for (int j = -c.radius; j <= c.radius; ++j) {
            for (int i = -c.radius; i <= c.radius; ++i) {
              const uint32_t px =
                  picture.At(std::clamp(x + i, 0, kW - 1), std::clamp(y + j, 0, kH - 1));
              exact += weights[i + c.radius] * weights[j + c.radius] * ((px >> shift) & 0xFF);
            }
          }
          exact /= total * total;
          const int shown = static_cast<int>((got.At(x, y) >> shift) & 0xFF);
          worst = std::max(worst, std::abs(shown - static_cast<int>(std::lround(exact))));
        }
      }
    }
    EXPECT_LE(worst, 1) << "steps from the exact blur, rounded";
  }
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

// The glow's chain (clip and halve, blur, add back doubled) on a busy picture, bands of rows
// on worker threads or not, to the byte; the blur reads and writes the same screen.
TEST(KitFilters, AnyNumberOfThreadsFiltersTheSameBytes) {
  KitSurface surface(16, 16);
  ASSERT_TRUE(surface.ok());
  kit::screen::Pixels busy = SolidPixels(320, 240, 0xFF000000u);
  uint32_t seed = 12345;
  for (uint32_t& px : busy.argb) {
    seed = seed * 1103515245u + 12345u;
    px = 0xFF000000u | ((seed >> 8) & 0xFFFFFFu);
  }
  const kit::Handle source = ScreenOf(busy);
  const auto glow = [&] {
    const kit::Handle half = kit::screen::NewScreen(160, 120, false);
    const kit::Handle target = ScreenOf(busy);
    EXPECT_EQ(kit::screen::BrightClipDownscale(source, half, 120, kit::draw::Rgb(0, 0, 0), 255, 2),
              0);
    EXPECT_EQ(kit::screen::GaussBlur(half, half, 24, 200), 0);
    EXPECT_EQ(kit::screen::AddStretched(half, target, 2), 0);
    std::vector<uint32_t> pixels = Read(half).argb;
    const std::vector<uint32_t> added = Read(target).argb;
    pixels.insert(pixels.end(), added.begin(), added.end());
    kit::screen::Free(half);
    kit::screen::Free(target);
    return pixels;
  };
  ASSERT_EQ(kit::draw::SetDrawThreads(1), 0);
  const std::vector<uint32_t> one = glow();
  for (const int threads : {2, 5, 8}) {
    ASSERT_EQ(kit::draw::SetDrawThreads(threads), 0);
    EXPECT_EQ(glow(), one) << threads << " threads";
  }
  kit::draw::SetDrawThreads(0);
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
