// The glow runs on every frame of the title and the game, at the full drawing size: it has to
// stay a small part of a 16.7 ms frame on the software renderer too. The naive pass (three work
// screens made and freed every frame, five additive draws) is measured beside it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/scenes/screen_manager.h"
#include "game/camera2d.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/init_datas.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

bool StartKit() {
  kit::SetHeadless(true);
  kit::win::SetSurface(kWidth, kHeight, 32, 60);
  if (kit::win::Start() != 0) return false;
  const auto ini = std::filesystem::temp_directory_path() / "velmora_glow_bench.ini";
  std::ofstream(ini) << "[Init]\nDrawWidth=" << kWidth << "\nDrawHeight=" << kHeight << "\n";
  InitDatas::LoadInitData(ini.string().c_str());
  return true;
}

// A frame's worth of light: scattered small bright boxes, like shots and sparks, on a dark
// backdrop that keeps every pixel in the glow, as the game's background does.
void DrawScene() {
  kit::draw::Box(0, 0, kWidth, kHeight, kit::draw::Rgb(8, 10, 40), true);
  for (int i = 0; i < 60; ++i) {
    const int x = (i * 137) % (kWidth - 20);
    const int y = (i * 71) % (kHeight - 20);
    kit::draw::Box(x, y, x + 12, y + 12, kit::draw::Rgb(255, 40 * (i % 6), 200), true);
  }
}

// The pass as first written: work screens made and freed in the call, the blurred light drawn
// five times additively.
void NaiveGlow(int screen) {
  const int full = kit::screen::NewScreen(kWidth, kHeight, false);
  const int half = kit::screen::NewScreen(kWidth / 2, kHeight / 2, false);
  const int blurred = kit::screen::NewScreen(kWidth / 2, kHeight / 2, false);
  kit::screen::BrightClip(screen, full, 1, 0, 255);
  kit::screen::Downscale(full, half, 2);
  kit::screen::GaussBlur(half, blurred, 16, 100);
  const int filter = kit::draw::Filter();
  kit::draw::SetFilter(kit::draw::kBilinear);
  kit::draw::SetBlend(kit::draw::kBlendAdd, 255);
  for (int i = 0; i < 5; ++i) kit::draw::PictureStretched(0, 0, kWidth, kHeight, blurred, false);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetFilter(filter);
  for (int handle : {full, half, blurred}) kit::screen::Free(handle);
}

template <typename Glow>
void RunGlow(benchmark::State& state, Glow glow) {
  if (!StartKit()) {
    state.SkipWithError("the drawing layer did not start");
    return;
  }
  {
    Camera2D camera(kWidth, kHeight);
    ScreenManager screens(&camera);
    screens.Init();
    screens.ChangeScreenBufferNum(2);
    for (auto _ : state) {
      state.PauseTiming();
      screens.PushScreen();
      DrawScene();
      state.ResumeTiming();
      glow(screens);
      state.PauseTiming();
      screens.DrawScreens();
      state.ResumeTiming();
    }
    screens.ReleaseScreens();
  }
  kit::win::Stop();
}

void BM_GlowPass(benchmark::State& state) {
  RunGlow(state, [](ScreenManager& screens) { screens.ApplyGlow(); });
}
BENCHMARK(BM_GlowPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GlowNaive(benchmark::State& state) {
  RunGlow(state, [](ScreenManager& screens) { NaiveGlow(screens.ScreenHandle(0)); });
}
BENCHMARK(BM_GlowNaive)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The end of a frame in which the game drew a world screen and an overlay screen.
void BM_ComposeTwoScreens(benchmark::State& state) {
  if (!StartKit()) {
    state.SkipWithError("the drawing layer did not start");
    return;
  }
  {
    Camera2D camera(kWidth, kHeight);
    ScreenManager screens(&camera);
    screens.Init();
    screens.ChangeScreenBufferNum(2);
    for (auto _ : state) {
      state.PauseTiming();
      screens.PushScreen();
      DrawScene();
      screens.PushScreen();
      kit::draw::Box(10, 10, 200, 40, kit::draw::Rgb(255, 255, 255), true);
      state.ResumeTiming();
      screens.DrawScreens();
    }
    screens.ReleaseScreens();
  }
  kit::win::Stop();
}
BENCHMARK(BM_ComposeTwoScreens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
