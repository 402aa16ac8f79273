// Turned pictures on the software renderer, alone: most of what the game's world draws. A
// thousand soft round 32x32 shots at scattered places and turns onto an 800x600 screen with
// alpha, added or alpha-blended, drawn by the layer or (turn_in_layer 0) left to the renderer.
#include <benchmark/benchmark.h>

#include <cmath>

#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "kit/window.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSprites = 1000;
constexpr int kSide = 32;

// A disc that fades out towards its rim, clear in the corners, as the game's shots are.
kit::screen::Pixels Shot() {
  kit::screen::Pixels pixels;
  pixels.width = kSide;
  pixels.height = kSide;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) / (kSide / 2.0);
      const int alpha = r >= 1 ? 0 : static_cast<int>(255 * (1 - r * r));
      pixels.argb.push_back(uint32_t(alpha) << 24 | uint32_t(120 + 4 * x) << 16 |
                            uint32_t(200 - 3 * y) << 8 | 0xE0u);
    }
  }
  return pixels;
}

void TurnedSprites(benchmark::State& state) {
  const bool in_layer = state.range(0) != 0;
  const int blend = static_cast<int>(state.range(1));
  kit::SetHeadless(true);
  kit::win::SetSurface(kWidth, kHeight, 32, 60);
  if (kit::win::Start() != 0) {
    state.SkipWithError("the drawing layer did not start");
    return;
  }
  kit::test::TurnPicturesInLayer(in_layer);
  const kit::Handle shot = kit::screen::FromPixels(Shot());
  const kit::Handle screen = kit::screen::NewScreen(kWidth, kHeight, true);
  kit::draw::SetTarget(screen);
  kit::draw::SetFilter(kit::draw::kBilinear);
  kit::draw::SetBlend(blend, 255);
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      const double x = (i * 137 + frame) % kWidth;
      const double y = (i * 71 + frame / 2) % kHeight;
      kit::draw::PictureRotated(x, y, 1.0 + (i % 5) * 0.1, 0.37 * i + 0.01 * frame, shot, true,
                                false);
    }
    kit::test::FlushDrawing();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
  kit::draw::SetTarget(kit::kBackBuffer);
  kit::win::Stop();
}

BENCHMARK(TurnedSprites)
    ->ArgNames({"turn_in_layer", "blend"})
    ->Args({1, kit::draw::kBlendAdd})
    ->Args({1, kit::draw::kBlendNone})
    ->Args({0, kit::draw::kBlendAdd})
    ->Unit(benchmark::kMillisecond);

}  // namespace
