// The planet runs every frame of a stage: its wave update and its rim drawing must stay a
// small part of a 16.7 ms frame even in a heavy fight.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "game/camera2d.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "world/planet.h"

namespace {

constexpr int kLiveWaves = 20;
constexpr int kUpdatesPerRound = 100;  // every wave stays alive for about 190 updates

std::unique_ptr<Velmora> PlanetWithWaves() {
  auto planet = std::make_unique<Velmora>(120, 2000, 1.0, 180);
  planet->x = 400;
  planet->y = 400;
  planet->Init();
  for (int i = 0; i < kLiveWaves; ++i) planet->AddForce(i * 18.0, 5000);
  return planet;
}

void BM_VelmoraUpdateWith20Waves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto planet = PlanetWithWaves();
    state.ResumeTiming();
    for (int i = 0; i < kUpdatesPerRound; ++i) planet->Update();
    benchmark::DoNotOptimize(planet->wave_offsets().data());
    if (planet->waves().size() != kLiveWaves) state.SkipWithError("waves died too early");
  }
  state.SetItemsProcessed(state.iterations() * kUpdatesPerRound);
}
BENCHMARK(BM_VelmoraUpdateWith20Waves)->Unit(benchmark::kMicrosecond);

void BM_VelmoraRimDrawing(benchmark::State& state) {
  kit::SetHeadless(true);
  kit::win::SetSurface(640, 480, 32, 60);
  if (kit::win::Start() != 0) {
    state.SkipWithError("the drawing layer did not start");
    return;
  }
  Camera2D camera(640, 480);
  camera.x = 400;
  camera.y = 400;
  camera.zoom = 0.5;
  camera.Apply();
  auto planet = PlanetWithWaves();
  for (int i = 0; i < 20; ++i) planet->Update();
  for (auto _ : state) planet->Draw();
  kit::win::Stop();
}
BENCHMARK(BM_VelmoraRimDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
