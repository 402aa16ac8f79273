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

// Takes bits 8 to 15: 0xFF804020 gives 0x40 = 64. One channel is enough for the white dot below,
// whose red, green and blue are equal.
int Green(uint32_t px) { return static_cast<int>((px >> 8) & 0xFF); }

// Draws the pixels onto a new screen without alpha, so a filter gets a drawn screen as its source.
// The draw uses whatever blend and brightness are set at the time, so callers must have both back
// at neutral.
kit::Handle ScreenOf(const kit::screen::Pixels& pixels) {
  const kit::Handle picture = kit::screen::FromPixels(pixels);
  const kit::Handle screen = kit::screen::NewScreen(pixels.width, pixels.height, false);
  kit::draw::SetTarget(screen);
  kit::draw::Picture(0, 0, picture, false);
  // The target is shared state: left on this screen, a test's later draws would land in it and not
  // on the surface.
  kit::draw::SetTarget(kit::kBackBuffer);
  return screen;
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void; a failed read
// is reported, but the test goes on with the pixels as they are.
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
  // The second pixel has a blue of 1 and is still filled, so brightness is a weighted mix and not
  // the highest channel. (1, 1, 1) comes to exactly 1 and stays: the limit itself counts as
  // bright.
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
  // (100 + 200 + 0 + 0) / 4 = 75 = 0x4B.
  EXPECT_EQ(down.At(0, 0), 0xFF4B4B4Bu);
  // Red is (0 + 255 + 0 + 255) / 4 = 127.5, which rounds up to 128 = 0x80.
  EXPECT_EQ(down.At(1, 0), 0xFF800000u);

  // One bright pixel spreads evenly around itself and keeps about its total light.
  kit::screen::Pixels dot = SolidPixels(31, 31, 0xFF000000u);
  // The centre of the 31 x 31 picture. A reach of 8 pixels covers 7 to 23, so no light meets an
  // edge.
  dot.argb[15 * 31 + 15] = 0xFFFFFFFFu;
  const kit::Handle blurred = kit::screen::NewScreen(31, 31, false);
  ASSERT_EQ(kit::screen::GaussBlur(ScreenOf(dot), blurred, 16, 100), 0);
  const kit::screen::Pixels blur = Read(blurred);
  EXPECT_LT(Green(blur.At(15, 15)), 255);
  // The levels are tiny: the exact blur gives about 2.7 at the centre, 2.0 three pixels away and
  // 0.9 six away, so these comparisons rest on single steps.
  EXPECT_GT(Green(blur.At(15, 15)), Green(blur.At(18, 15)));
  EXPECT_GT(Green(blur.At(18, 15)), Green(blur.At(21, 15)));
  EXPECT_EQ(Green(blur.At(12, 15)), Green(blur.At(18, 15)));
  EXPECT_EQ(Green(blur.At(15, 12)), Green(blur.At(15, 18)));
  int total = 0;
  for (uint32_t px : blur.argb) total += Green(px);
  // The light spreads over 17 x 17 pixels, each rounded to a whole level, so the sum may drift
  // well away from 255.
  EXPECT_NEAR(total, 255, 60);
}

// The glow's single pass over the full picture must give exactly the two filters in turn, for
// its halving and any other factor, with odd sizes leaving a margin unread.
TEST(KitFilters, ClipAndDownscaleInOnePassIsTheTwoFiltersInTurn) {
  KitSurface surface(8, 8);
  ASSERT_TRUE(surface.ok());
  // Factor 2 gives 10 x 6 and leaves one column and one row over; factor 3 gives 7 x 4 and leaves
  // one row.
  constexpr int kW = 21, kH = 13;
  kit::screen::Pixels picture = SolidPixels(kW, kH, 0);
  for (int i = 0; i < kW * kH; ++i) {
    // Mostly dark pixels around the clip's edge, some bright ones, alphas of every kind.
    const uint32_t level = i % 5 == 0 ? static_cast<uint32_t>(i * 37 % 256) : i % 3;
    // 53 is odd, so the 273 pixels run through all 256 alphas. Pixel 5, for example, has alpha 265
    // % 256 = 9, red 185, green 1 and blue 0.
    picture.argb[i] = static_cast<uint32_t>(i * 53 % 256) << 24 | level << 16 |
                      static_cast<uint32_t>(i % 2) << 8 | (i % 7 == 0 ? 200u : 0u);
  }
  // Not ScreenOf, whose screen has no alpha: the alphas must reach the filters.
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
    // Compares whole pixels, alpha included, with no tolerance, so the single pass has to round
    // just as the two steps do.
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
      // Red is a ramp that wraps at 256, green is bars four pixels wide, and alpha drops from 255
      // to 40 at x = 20.
      const uint32_t red = (x * 7 + y * 50) % 256, green = (x / 4) % 2 ? 255 : 0;
      const uint32_t blue = (x * x + y) % 256, alpha = x < 20 ? 255 : 40;
      picture.argb[y * kW + x] = alpha << 24 | red << 16 | green << 8 | blue;
    }
  }
  const kit::Handle source = kit::screen::FromPixels(picture);
  const kit::Handle blurred = kit::screen::NewScreen(kW, kH, true);
  // radius and sigma describe the expected kernel. Sigma is width / 4 * strength / 100: width 8 at
  // strength 50 gives 2 * 0.5 = 1.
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
      // With radius 0 the sigma is 0 and the formula would be 0 / 0, so the lone weight is set to
      // 1.
      weights.push_back(c.radius == 0 ? 1.0 : std::exp(-k * k / (2 * c.sigma * c.sigma)));
    }
    double total = 0;
    for (double weight : weights) total += weight;
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Alpha is blurred like any other channel, and the colours are not weighted by it.
        for (int shift : {0, 8, 16, 24}) {
          double exact = 0;
          for (int j = -c.radius; j <= c.radius; ++j) {
            for (int i = -c.radius; i <= c.radius; ++i) {
              // Clamping repeats the border: with 6 rows and a radius of 8, every pixel reads past
              // both the top and the bottom.
              const uint32_t px =
                  picture.At(std::clamp(x + i, 0, kW - 1), std::clamp(y + j, 0, kH - 1));
              exact += weights[i + c.radius] * weights[j + c.radius] * ((px >> shift) & 0xFF);
            }
          }
          // The weights are not normalised. The kernel is the product of a row and a column, so
          // its sum is total squared.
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
  // To 64 x 48 the first size is an exact doubling, the second a stretch by 3.2.
  for (const auto& [pw, ph] : {std::pair{32, 24}, {20, 15}}) {
    SCOPED_TRACE(pw);
    kit::screen::Pixels light = SolidPixels(pw, ph, 0xFF000000u);
    for (int y = 0; y < ph; ++y) {
      for (int x = 0; x < pw; ++x) {
        // Five copies over the backdrop saturate blue everywhere (48 + 5 * 90), while green climbs
        // by 20 a row from 32 and passes 255 at row 12, so sums below and above the limit are both
        // compared.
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
    // Must be undone before the next turn, where ScreenOf draws with the blend in force.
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
    // The separate draws can each round, and the differences add up: 12 allows a little over 2
    // levels per copy.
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
  // Pure green is brighter than 1, so the filter passes it through; the black fill would show up
  // if it did not.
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

// The glow's chain on pictures of every kind a frame shows: mostly one colour with scattered
// shapes, shapes against every edge, thin rings, a dense picture, blank ones, odd sizes, a
// background that is not black. The filters skip the stretches with nothing to spread, so every
// output is held to the bytes the whole-picture passes gave before that, as fingerprints
// (FNV-1a of each output's pixels).
uint64_t Fingerprint(const std::vector<uint32_t>& pixels) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t px : pixels) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((px >> shift) & 0xFF)) * 1099511628211ull;
    }
  }
  return hash;
}

kit::screen::Pixels Scene(int kind, int w, int h) {
  const uint32_t background = kind == 5 ? 0xFF000028u : 0xFF000000u;
  kit::screen::Pixels picture = SolidPixels(w, h, background);
  uint32_t seed = 777u + static_cast<uint32_t>(kind);
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const auto put = [&](int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < w && y < h) picture.argb[static_cast<size_t>(y) * w + x] = argb;
  };
  switch (kind) {
    case 0:  // a few small shapes scattered, some near-black ones that the clip removes
    case 5:
      for (int i = 0; i < 12; ++i) {
        const int cx = static_cast<int>(next() % w), cy = static_cast<int>(next() % h);
        const uint32_t colour = i % 4 == 3 ? 0xFF000003u : 0xFF000000u | (next() & 0xFFFFFFu);
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -3; dx <= 3; ++dx) put(cx + dx, cy + dy, colour);
      }
      break;
    case 1:  // shapes on every edge and corner, see-through ones among them
      for (int i = 0; i < 40; ++i) {
        const int along = static_cast<int>(next() % std::max(w, h));
        const uint32_t colour = (next() % 2 ? 0x80000000u : 0xFF000000u) | (next() & 0xFFFFFFu);
        const int side = i % 4;
        const int x = side == 0 ? 0 : side == 1 ? w - 1 : along % w;
        const int y = side == 2 ? 0 : side == 3 ? h - 1 : along % h;
        put(x, y, colour);
        put(x + (side == 1 ? -1 : 1), y, colour);
      }
      put(0, 0, 0xFFFFFFFFu);
      put(w - 1, h - 1, 0xFFFFFFFFu);
      break;
    case 2:  // thin rings of one pixel, as the backdrop draws
      for (int ring = 0; ring < 6; ++ring) {
        const double cx = next() % w, cy = next() % h, radius = 5 + next() % (w / 2);
        const uint32_t colour = 0xFF000000u | (next() & 0xFFFFFFu);
        for (int step = 0; step < 2000; ++step) {
          const double angle = step * 6.2831853 / 2000;
          put(static_cast<int>(cx + radius * std::cos(angle)),
              static_cast<int>(cy + radius * std::sin(angle)), colour);
        }
      }
      break;
    case 3:  // dense: every pixel its own colour and alpha
      for (uint32_t& px : picture.argb) px = next() | (next() << 24);
      break;
    case 4:  // blank
      break;
    case 6:  // one bright column and one bright row through the middle, far from the rest
      for (int y = 0; y < h; ++y) put(w / 2, y, 0xFFFFFFFFu);
      for (int x = 0; x < w; ++x) put(x, h / 3, 0xFF40FF10u);
      break;
    default:  // all white
      std::fill(picture.argb.begin(), picture.argb.end(), 0xFFFFFFFFu);
  }
  return picture;
}

TEST(KitFilters, GlowChainKeepsItsBytesOnEveryKindOfPicture) {
  KitSurface surface(16, 16);
  ASSERT_TRUE(surface.ok());
  struct Case {
    int kind, width, height, blur_width, copies;
    uint64_t half, blurred, lit;
  };
  const Case cases[] = {
      {0, 800, 600, 16, 5, 0x80429c3267c593daull, 0x73858a5290852639ull, 0x6faf4332d72a4b2cull},
      {1, 800, 600, 16, 5, 0x4cb04a5133c477efull, 0x8d42174b1b44b63dull, 0xa329aab74ba3b1d9ull},
      {2, 800, 600, 16, 5, 0x7665344dd26bc864ull, 0xe0a6825fda1b9f15ull, 0xc367e2ba4cde51e8ull},
      {3, 320, 240, 16, 5, 0x8f3818d755716ecaull, 0x2fb222b1ad45ccull, 0xb0f6b3644ba67383ull},
      {4, 320, 240, 16, 5, 0x539a1a95548fbb83ull, 0x539a1a95548fbb83ull, 0x682dd3882e67e383ull},
      {5, 800, 600, 16, 5, 0xfbfbbd5de5f1febcull, 0xf7c8dc86f13ea195ull, 0x13987439a09d66c9ull},
      {6, 402, 298, 16, 5, 0x35a8e3b6d7f947b3ull, 0xced038a0468462d8ull, 0x26963164b2dca6ecull},
      {7, 64, 48, 16, 5, 0xc66c01630e2dbf83ull, 0xc66c01630e2dbf83ull, 0xd0b7f590915ff383ull},
      {0, 2050, 130, 16, 5, 0x620b6c3ed4d60523ull, 0x20333da702d54087ull, 0xe5c44342ea84e6e4ull},
      {2, 333, 211, 64, 3, 0x86e27e49fd139c18ull, 0x5c10a814ef30fa50ull, 0x5c2ce7110fe4edb7ull},
      {1, 90, 70, 8, 1, 0xe0e3621f405feaa0ull, 0x75823c2d29d7b486ull, 0x55a219d39b04bcull},
      {0, 6, 4, 16, 5, 0x2faf502802612d13ull, 0x8b20144a3d97b183ull, 0x5c4371bea23c2dabull},
      {1, 4096, 66, 16, 5, 0x495982fa4247da68ull, 0x9568d3198acd9674ull, 0x8d107a111bd0798cull},
      {6, 4096, 40, 16, 5, 0x81b8458cca88a4b2ull, 0x8aee04a219894c10ull, 0xe578360a68a3482bull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.width << "x" << c.height);
    const kit::screen::Pixels scene = Scene(c.kind, c.width, c.height);
    const kit::Handle source = ScreenOf(scene);
    const kit::Handle half = kit::screen::NewScreen(c.width / 2, c.height / 2, false);
    const kit::Handle blurred = kit::screen::NewScreen(c.width / 2, c.height / 2, false);
    ASSERT_EQ(kit::screen::BrightClipDownscale(source, half, 1, kit::draw::Rgb(0, 0, 0), 255, 2),
              0);
    ASSERT_EQ(kit::screen::GaussBlur(half, blurred, c.blur_width, 100), 0);
    ASSERT_EQ(kit::screen::AddStretched(blurred, source, c.copies), 0);
    const uint64_t got[3] = {Fingerprint(Read(half).argb), Fingerprint(Read(blurred).argb),
                             Fingerprint(Read(source).argb)};
    EXPECT_EQ(got[0], c.half);
    EXPECT_EQ(got[1], c.blurred);
    EXPECT_EQ(got[2], c.lit);
    for (kit::Handle screen : {source, half, blurred}) kit::screen::Free(screen);
  }
}

TEST(KitGauge, SweepsClockwiseFromTwelveOClock) {
  KitSurface surface(40, 40);
  ASSERT_TRUE(surface.ok());
  // A solid square centred on (20, 20) covers 10 to 29, so what is missing from it is the gauge's
  // doing alone.
  const kit::Handle ring = kit::screen::FromPixels(SolidPixels(20, 20, 0xFFFFFFFFu));
  struct Case {
    double percent;
    bool top_right, bottom_right, bottom_left, top_left;
  };
  // The sample points lie on the diagonals, reached at 12.5, 37.5, 62.5 and 87.5 percent. So 80
  // lights three of them, and 150 looks like a full ring.
  const Case cases[] = {{0, false, false, false, false}, {25, true, false, false, false},
                        {50, true, true, false, false},  {80, true, true, true, false},
                        {100, true, true, true, true},   {150, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    // Without clearing, the quarters lit in an earlier case would still show, and as the
    // percentages rise they could hide a gauge that draws too little.
    kit::draw::ClearTarget();
    kit::draw::SetBrightness(255, 0, 0);
    EXPECT_EQ(kit::draw::CircleGauge(20, 20, c.percent, ring), 0);
    // Brightness is shared state too; it tints the white ring red for the gauge alone.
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
