#include "kit/draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/screen.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/world.h"
#include "support/kit_surface.h"

namespace {

using kit::draw::Box;
using kit::draw::Rgb;

// A 4x2 picture: top row red, green, blue, white; bottom row black but for a half-transparent
// white at the right end. Easy to tell its turns and mirrorings apart.
kit::Handle MarkedPicture() {
  kit::screen::Pixels pixels;
  pixels.width = 4;
  pixels.height = 2;
  pixels.argb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                 0xFF000000, 0xFF000000, 0xFF000000, 0x80FFFFFF};
  return kit::screen::FromPixels(pixels);
}

TEST(KitDraw, BoxesLinesAndCirclesCoverTheirPixels) {
  KitSurface surface(32, 32);
  ASSERT_TRUE(surface.ok());
  // (0,0)-(W,H) covers the surface: the far corner is exclusive.
  Box(0, 0, 32, 32, Rgb(10, 20, 30), true);
  EXPECT_EQ(surface.Rgb(0, 0), 0x0A141Eu);
  EXPECT_EQ(surface.Rgb(31, 31), 0x0A141Eu);
  Box(2, 2, 6, 5, Rgb(255, 255, 255), true);
  EXPECT_EQ(surface.Rgb(5, 4), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(6, 4), 0x0A141Eu);
  EXPECT_EQ(surface.Rgb(5, 5), 0x0A141Eu);
  // Outlines: the border of the same span, hollow inside.
  Box(10, 2, 16, 8, Rgb(255, 0, 0), false);
  EXPECT_EQ(surface.Rgb(10, 2), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(15, 7), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(12, 4), 0x0A141Eu);
  // Lines include both end points.
  kit::draw::Line(2, 20, 8, 20, Rgb(0, 255, 0));
  EXPECT_EQ(surface.Rgb(2, 20), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(8, 20), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(9, 20), 0x0A141Eu);
  // Circles: the outline passes through the four extremes; the disc fills the middle.
  kit::draw::Circle(22, 22, 5, Rgb(0, 0, 255), false);
  for (const auto& [x, y] : {std::pair{27, 22}, {17, 22}, {22, 17}, {22, 27}}) {
    EXPECT_EQ(surface.Rgb(x, y), 0x0000FFu) << x << "," << y;
  }
  EXPECT_EQ(surface.Rgb(22, 22), 0x0A141Eu);
  kit::draw::Circle(22, 22, 3, Rgb(255, 255, 0), true);
  EXPECT_EQ(surface.Rgb(22, 22), 0xFFFF00u);
  EXPECT_EQ(surface.Rgb(25, 22), 0xFFFF00u);
  EXPECT_EQ(surface.Rgb(26, 22), 0x0A141Eu);
  surface.Save("kit_primitives");
}

TEST(KitDraw, BlendModesMixAsTheirNamesSay) {
  KitSurface surface(16, 16);
  ASSERT_TRUE(surface.ok());
  struct Case {
    int mode;
    int param;
    uint32_t expected;  // drawn over (200, 100, 50) with (100, 200, 30)
  };
  const Case cases[] = {
      {kit::draw::kBlendNone, 17, 0x64C81Eu},  // opaque whatever the parameter
      {kit::draw::kBlendAlpha, 255, 0x64C81Eu},
      {kit::draw::kBlendAlpha, 0, 0xC86432u},
      {kit::draw::kBlendAdd, 255, 0xFFFF50u},  // saturates at 255
      {kit::draw::kBlendFlash, 255, 0xFFFF50u},
      {kit::draw::kBlendSubtract, 255, 0x640014u},  // stops at 0
      {kit::draw::kBlendSubtract, 999, 0x640014u},  // the parameter is limited to 255
  };
  for (const Case& c : cases) {
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    Box(0, 0, 16, 16, Rgb(200, 100, 50), true);
    kit::draw::SetBlend(c.mode, c.param);
    Box(4, 4, 8, 8, Rgb(100, 200, 30), true);
    EXPECT_EQ(surface.Rgb(5, 5), c.expected) << "mode " << c.mode << " @" << c.param;
    EXPECT_EQ(surface.Rgb(9, 9), 0xC86432u) << "outside the box, mode " << c.mode;
  }
  // Half strength: alpha mixes halfway, subtraction takes half away.
  const auto near = [](uint32_t got, int r, int g, int b) {
    return std::abs(int(got >> 16) - r) <= 1 && std::abs(int((got >> 8) & 0xFF) - g) <= 1 &&
           std::abs(int(got & 0xFF) - b) <= 1;
  };
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  Box(0, 0, 16, 16, Rgb(200, 100, 50), true);
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 128);
  Box(0, 0, 4, 4, Rgb(100, 200, 30), true);
  EXPECT_TRUE(near(surface.Rgb(1, 1), 150, 150, 40)) << std::hex << surface.Rgb(1, 1);
  kit::draw::SetBlend(kit::draw::kBlendSubtract, 128);
  Box(8, 8, 12, 12, Rgb(100, 200, 30), true);
  EXPECT_TRUE(near(surface.Rgb(9, 9), 150, 0, 35)) << std::hex << surface.Rgb(9, 9);

  // Subtracting a picture honours its alpha: the transparent pixel takes nothing away.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  Box(0, 0, 16, 16, Rgb(200, 100, 50), true);
  kit::screen::Pixels pixels = SolidPixels(2, 1, 0xFF646464);
  pixels.argb[1] = 0x00FFFFFF;
  const kit::Handle picture = kit::screen::FromPixels(pixels);
  kit::draw::SetBlend(kit::draw::kBlendSubtract, 255);
  kit::draw::Picture(3, 3, picture, true);
  EXPECT_EQ(surface.Rgb(3, 3), 0x640000u);
  EXPECT_EQ(surface.Rgb(4, 3), 0xC86432u);
  int mode = 0;
  int param = 0;
  kit::draw::GetBlend(&mode, &param);
  EXPECT_EQ(mode, kit::draw::kBlendSubtract);
  EXPECT_EQ(param, 255);
}

TEST(KitDraw, BrightnessTintsPrimitivesAndPicturesAlike) {
  KitSurface surface(16, 8);
  ASSERT_TRUE(surface.ok());
  const kit::Handle white = kit::screen::FromPixels(SolidPixels(4, 4, 0xFFFFFFFF));
  kit::draw::SetBrightness(128, 255, 0);
  Box(0, 0, 4, 4, Rgb(255, 255, 255), true);
  kit::draw::Line(0, 6, 3, 6, Rgb(255, 255, 255));
  kit::draw::Picture(4, 0, white, true);
  kit::draw::PictureRotated(10, 2, 1.0, 0.0, white, true);
  const double corners[8] = {12, 4, 16, 4, 16, 8, 12, 8};
  kit::world::Quad(white, corners);
  for (const auto& [x, y] : {std::pair{1, 1}, {1, 6}, {5, 1}, {9, 1}, {13, 5}}) {
    EXPECT_EQ(surface.Rgb(x, y), 0x80FF00u) << x << "," << y;
  }
  int r, g, b;
  kit::draw::GetBrightness(&r, &g, &b);
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  kit::draw::SetBrightness(300, -4, 255);
  kit::draw::GetBrightness(&r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  surface.Save("kit_brightness");
}

TEST(KitDraw, PicturesAtPointsStretchedTurnedMirroredAndInPart) {
  KitSurface surface(48, 32);
  ASSERT_TRUE(surface.ok());
  const kit::Handle picture = MarkedPicture();
  ASSERT_GE(picture, 0);
  int w = 0, h = 0;
  ASSERT_EQ(kit::screen::Size(picture, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  kit::draw::Picture(1, 1, picture, true);
  EXPECT_EQ(surface.Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(4, 1), 0xFFFFFFu);
  EXPECT_NEAR(double(surface.Rgb(4, 2) & 0xFF), 128.0, 1.0) << "alpha 128 white over black";
  kit::draw::Picture(1, 4, picture, false);
  EXPECT_EQ(surface.Rgb(4, 5), 0xFFFFFFu) << "drawn opaque without its alpha";

  // Stretched twice as large; a far corner to the left mirrors.
  kit::draw::PictureStretched(10, 1, 18, 5, picture, true);
  EXPECT_EQ(surface.Rgb(11, 2), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(17, 2), 0xFFFFFFu);
  kit::draw::PictureStretched(28, 1, 20, 5, picture, true);
  EXPECT_EQ(surface.Rgb(27, 2), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(20, 2), 0xFFFFFFu);

  // A quarter turn clockwise about the centre: the 8x4 picture stands 4x8 on (4..8, 10..18)
  // and its top row becomes the right column, red on top.
  kit::draw::PictureRotated(6, 14, 2.0, M_PI / 2, picture, true);
  EXPECT_EQ(surface.Rgb(7, 11), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(7, 17), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(4, 11), 0u);
  // Mirrored before turning: red ends at the bottom.
  kit::draw::PictureRotated(16, 14, 2.0, M_PI / 2, picture, true, true);
  EXPECT_EQ(surface.Rgb(17, 17), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(17, 11), 0xFFFFFFu);

  // Pivot (0, 0) on (30, 10), scaled (2, 3), turned a quarter: the picture hangs to the left.
  kit::draw::PicturePivoted(30, 10, 0, 0, 2, 3, M_PI / 2, picture, true);
  EXPECT_EQ(surface.Rgb(29, 10), 0xFF0000u);
  EXPECT_EQ(surface.Rgb(29, 17), 0xFFFFFFu);

  // A part keeps its place: the blue and white of the top row at (40, 1).
  kit::draw::PicturePart(40, 1, 2, 0, 2, 1, picture, true);
  EXPECT_EQ(surface.Rgb(40, 1), 0x0000FFu);
  EXPECT_EQ(surface.Rgb(41, 1), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(40, 2), 0u);
  surface.Save("kit_pictures");
}

TEST(KitDraw, FilterModeChoosesNearestOrSmoothScaling) {
  KitSurface surface(16, 4);
  ASSERT_TRUE(surface.ok());
  kit::screen::Pixels pixels = SolidPixels(2, 1, 0xFF000000);
  pixels.argb[1] = 0xFFFFFFFF;
  const kit::Handle picture = kit::screen::FromPixels(pixels);
  kit::draw::SetFilter(kit::draw::kNearest);
  kit::draw::PictureStretched(0, 0, 8, 1, picture, true);
  kit::draw::SetFilter(kit::draw::kBilinear);
  kit::draw::PictureStretched(8, 0, 16, 1, picture, true);
  const auto red = [&](int x) { return int(surface.Rgb(x, 0) >> 16); };
  EXPECT_EQ(red(3), 0);
  EXPECT_EQ(red(4), 255);
  EXPECT_GT(red(12), 0);
  EXPECT_LT(red(11), 255);
  EXPECT_TRUE(red(11) > 0 || red(12) < 255) << "smoothing leaves a ramp";
}

TEST(KitScreen, HandlesDerivedPicturesAndScreens) {
  KitSurface surface(16, 16);
  ASSERT_TRUE(surface.ok());
  EXPECT_EQ(kit::screen::FromPixels(kit::screen::Pixels{}), kit::kInvalidHandle);
  const kit::Handle picture = MarkedPicture();
  // Derived pictures share the pixels and must lie inside their source.
  const kit::Handle blue_white = kit::screen::Sub(picture, 2, 0, 2, 1);
  ASSERT_GE(blue_white, 0);
  EXPECT_EQ(kit::screen::Sub(picture, 3, 0, 2, 1), kit::kInvalidHandle);
  EXPECT_EQ(kit::screen::Sub(picture, -1, 0, 1, 1), kit::kInvalidHandle);
  const kit::Handle white = kit::screen::Sub(blue_white, 1, 0, 1, 1);
  kit::draw::Picture(0, 0, blue_white, true);
  kit::draw::Picture(0, 1, white, true);
  EXPECT_EQ(surface.Rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(surface.Rgb(0, 1), 0xFFFFFFu);

  // A screen with alpha starts transparent; what is drawn on it shows on the surface.
  const kit::Handle screen = kit::screen::NewScreen(8, 8, true);
  ASSERT_GE(screen, 0);
  ASSERT_EQ(kit::draw::SetTarget(screen), 0);
  Box(2, 2, 4, 4, Rgb(0, 255, 0), true);
  kit::screen::Pixels on_screen;
  ASSERT_EQ(kit::screen::ReadPixels(screen, &on_screen), 0);
  EXPECT_EQ(on_screen.Alpha(0, 0), 0);
  EXPECT_EQ(on_screen.At(2, 2), 0xFF00FF00u);
  ASSERT_EQ(kit::draw::SetTarget(kit::kBackBuffer), 0);
  kit::draw::Picture(8, 8, screen, true);
  EXPECT_EQ(surface.Rgb(10, 10), 0x00FF00u);
  EXPECT_EQ(surface.Rgb(8, 8), 0u);

  // Freed handles draw nothing and fail; so do pictures derived from a freed picture.
  EXPECT_EQ(kit::screen::Free(picture), 0);
  EXPECT_EQ(kit::screen::Free(picture), -1);
  EXPECT_EQ(kit::draw::Picture(0, 0, blue_white, true), -1);
  EXPECT_EQ(kit::draw::Picture(0, 0, kit::kInvalidHandle, true), -1);
  EXPECT_EQ(kit::draw::SetTarget(screen), 0);
  kit::screen::FreeAll();
  EXPECT_EQ(kit::draw::Target(), kit::kBackBuffer) << "a freed target gives way to the surface";
  EXPECT_EQ(kit::screen::Size(screen, nullptr, nullptr), -1);
}

TEST(KitSystem, RandomNumbersIncludeTheirBoundAndRepeatFromASeed) {
  kit::sys::SeedRand(7);
  std::vector<int> first;
  bool seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    const int value = kit::sys::Rand(3);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 3);
    seen[value] = true;
    first.push_back(value);
  }
  EXPECT_TRUE(seen[0] && seen[3]) << "both ends come up";
  kit::sys::SeedRand(7);
  for (int value : first) ASSERT_EQ(kit::sys::Rand(3), value);
  EXPECT_EQ(kit::sys::Rand(0), 0);
  EXPECT_EQ(kit::sys::Rand(-5), 0);
}

TEST(KitSystem, CosmeticNumbersNeverMoveTheGameGenerator) {
  kit::sys::SeedRand(11);
  std::vector<int> plain;
  for (int i = 0; i < 20; ++i) plain.push_back(kit::sys::Rand(1000));
  EXPECT_EQ(kit::sys::RandDraws(), 20u);

  kit::sys::SeedRand(11);
  kit::sys::SeedCosmeticRand(11);
  for (int i = 0; i < 20; ++i) {
    kit::sys::CosmeticRand(1000);  // interleaved, as drawing would
    ASSERT_EQ(kit::sys::Rand(1000), plain[i]) << "draw " << i;
  }
  EXPECT_EQ(kit::sys::RandDraws(), 20u) << "only the game's own draws count";
  kit::sys::SeedRand(11);
  EXPECT_EQ(kit::sys::RandDraws(), 0u) << "seeding starts the count afresh";
}

TEST(KitDraw, CallsAfterTheEndAreHarmless) {
  { KitSurface surface(8, 8); }
  EXPECT_EQ(Box(0, 0, 4, 4, 0, true), -1);
  EXPECT_EQ(kit::draw::Line(0, 0, 4, 4, 0), -1);
  EXPECT_EQ(kit::world::Line(0, 0, 4, 4, 0), -1);
  EXPECT_EQ(kit::screen::NewScreen(4, 4, true), kit::kInvalidHandle);
  EXPECT_EQ(kit::screen::Free(0), -1);
}

}  // namespace
