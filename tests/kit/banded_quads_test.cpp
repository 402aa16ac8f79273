// On the software renderer, textured quads (the lasers' beams) are drawn in bands of rows on
// the drawing threads, queued with the turned pictures, and by one thread in strips of rows.
// Whatever the number of threads, the bytes must be those of the renderer drawing every quad
// itself at once, in the order drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "kit/world.h"
#include "support/kit_surface.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The corners of a `length` x `width` beam from (x, y) at `angle`, as the lasers make them.
void Beam(double x, double y, double length, double width, double angle, double corners[8]) {
  const double offsets[4][2] = {
      {-width / 2, 0}, {width / 2, 0}, {width / 2, length}, {-width / 2, length}};
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = x + offsets[i][0] * c - offsets[i][1] * s;
    corners[2 * i + 1] = y + offsets[i][0] * s + offsets[i][1] * c;
  }
}

// Quads at many angles and sizes, blended and added, dimmed and faint: long ones reaching far
// beyond the target, tiny ones, upright ones (which the renderer draws as copies), one drawn
// from part of a picture, some from a hit flash's screen that is written again while they may
// still wait to land; among them pictures turned by quarter turns (which the layer turns pixel
// for pixel as the renderer does) and boxes over them.
void DrawScene(kit::Handle target, kit::Handle sheet, kit::Handle part, kit::Handle other,
               kit::Handle flash, int* upright_quads) {
  kit::draw::SetTarget(target);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::Box(0, 0, kWidth, kHeight, 0x1E3C5A, true);
  for (int i = 0; i < 120; ++i) {
    kit::draw::SetBlend(i % 3 == 2 ? kit::draw::kBlendAdd : kit::draw::kBlendAlpha,
                        i % 4 == 0 ? 150 : 255);
    kit::draw::SetBrightness(255, i % 5 == 0 ? 100 : 255, i % 7 == 0 ? 40 : 255);
    kit::draw::SetFilter(i % 2 ? kit::draw::kBilinear : kit::draw::kNearest);
    double corners[8];
    const double x = (i * 53) % 360 - 20 + 0.37;
    const double y = (i * 31) % 280 - 20 + 0.61;
    const double length = i % 11 == 0 ? 3000 : i % 13 == 0 ? 1.5 : 20 + (i * 17) % 240;
    const double width = i % 13 == 0 ? 0.8 : 3 + (i * 7) % 40;
    if (i % 10 == 0) {
      // Upright, mirrored every other time.
      const double left = i % 20 ? x + width : x;
      const double right = i % 20 ? x : x + width;
      const double upright[8] = {left, y, right, y, right, y + length, left, y + length};
      std::copy(upright, upright + 8, corners);
      ++*upright_quads;
    } else {
      Beam(x, y, length, width, 0.29 * i, corners);
    }
    kit::Handle picture = i % 9 == 4 ? part : sheet;
    if (i % 8 == 3) {
      ASSERT_EQ(kit::screen::CopyInverted(i % 16 == 3 ? sheet : other, flash), 0);
      picture = flash;
    }
    kit::world::Quad(picture, corners);
    if (i % 6 == 1) {
      kit::draw::PicturePivoted(x, y, 4, 3, 2, 2, (i % 4 + 1) * M_PI / 2, sheet, true, i % 2);
    }
    if (i % 25 == 24) kit::draw::Box(10, i, 300, i + 7, 0x304050, true);
  }
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
  kit::test::FlushDrawing();
}

TEST(KitBandedQuads, AnyNumberOfThreadsDrawsTheRenderersBytes) {
  KitSurface surface(kWidth, kHeight);
  ASSERT_TRUE(surface.ok());
  const kit::Handle sheet = kit::screen::FromPixels(AlphaSweep(24, 16, 3));
  const kit::Handle part = kit::screen::Sub(sheet, 5, 3, 12, 9);
  const kit::Handle other = kit::screen::FromPixels(AlphaSweep(24, 16, 11));
  const kit::Handle flash = kit::screen::NewScreen(24, 16, true);
  const kit::Handle with_alpha = kit::screen::NewScreen(kWidth, kHeight, true);
  const kit::Handle opaque = kit::screen::NewScreen(kWidth, kHeight, false);
  ASSERT_NE(part, kit::kInvalidHandle);
  ASSERT_NE(flash, kit::kInvalidHandle);
  ASSERT_NE(with_alpha, kit::kInvalidHandle);
  ASSERT_NE(opaque, kit::kInvalidHandle);
  for (const kit::Handle target : {kit::kBackBuffer, with_alpha, opaque}) {
    SCOPED_TRACE(target == kit::kBackBuffer ? "the back buffer"
                 : target == opaque         ? "a screen without alpha"
                                            : "a screen with alpha");
    kit::screen::Pixels renderer;
    kit::test::TurnPicturesInLayer(false);
    int upright = 0;
    DrawScene(target, sheet, part, other, flash, &upright);
    ASSERT_EQ(kit::screen::ReadPixels(target, &renderer), 0);
    kit::test::TurnPicturesInLayer(true);
    for (const int threads : {1, 2, 3, 8}) {
      ASSERT_EQ(kit::draw::SetDrawThreads(threads), 0);
      const long long quads_before = kit::test::QuadsDrawnInLayer();
      upright = 0;
      DrawScene(target, sheet, part, other, flash, &upright);
      kit::screen::Pixels layer;
      ASSERT_EQ(kit::screen::ReadPixels(target, &layer), 0);
      const long long quads = kit::test::QuadsDrawnInLayer() - quads_before;
      // All but the upright ones, which the renderer draws as copies.
      EXPECT_EQ(quads, 120 - upright) << threads << " threads";
      size_t differ = 0;
      for (size_t i = 0; i < renderer.argb.size(); ++i) differ += renderer.argb[i] != layer.argb[i];
      EXPECT_EQ(differ, 0u) << threads << " threads";
    }
  }
  kit::draw::SetTarget(kit::kBackBuffer);
  ASSERT_EQ(kit::draw::SetDrawThreads(0), 0);
}

}  // namespace
