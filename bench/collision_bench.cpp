// The collision pass runs once a frame over every character: in a heavy fight the player, a
// crowd of enemies and hundreds of bullets spread over the rim. One pass must stay a small
// part of a 16.7 ms frame, and grow far slower than the number of pairs.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "kit/screen.h"
#include "world/action_data_admin.h"
#include "world/character_base.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace {

constexpr double kPlanetRadius = 250.0;

std::string Area(int attribute, int x, int y, int radius, int damage) {
  return "HitAreaData{attribute=" + std::to_string(attribute) + ";x=" + std::to_string(x) +
         ";y=" + std::to_string(y) + ";radius=" + std::to_string(radius) +
         ";start_frame=0;end_frame=0;additional_param=" + std::to_string(damage) +
         ";matchless_time=30;}";
}

void AddSet(const std::string& name, const std::string& areas) {
  static ActionData::GraphicTable table;
  kit::screen::Pixels pixels;
  pixels.width = pixels.height = 32;
  pixels.argb.assign(32 * 32, 0xFFFFFFFFu);
  table["sheet"] = kit::screen::FromPixels(pixels);
  const std::string text =
      "Property{kind=ActionFile;}ActionData{size=32;ActionDataUnit{tag=idol;"
      "graphic_filename=sheet;interval=4;repeat_flag=1;" +
      areas + "}}";
  auto set = std::make_unique<ActionData>();
  set->SetGraphicTable(&table);
  set->ReadActionFileFromSeparatedString(text.data(), text.size());
  ActionDataAdmin::GetInstance().Add(name, std::move(set));
}

// Stands still and lets the pass's reports go, so every pass sees the same scene.
class Extra : public CharacterBase {
 public:
  Extra(int kind, int group, const std::string& set) : CharacterBase(10, group, set, 1.0) {
    set_kind(kind);
  }
  void Update() override { Move(); }
};

struct Scene {
  std::shared_ptr<Velmora> planet = std::make_shared<Velmora>(360, 1000.0, 1.0, kPlanetRadius);
  CharacterManager manager;
  LaserManager lasers;
};

// The characters spread over `span` degrees of the rim.
std::unique_ptr<Scene> MakeScene(int count, double span = 360.0) {
  static const bool sets_ready = [] {
    AddSet("BenchPlayer", Area(1, 0, 12, 6, 0) + Area(4, 0, 0, 12, 0));
    AddSet("BenchEnemy", Area(1, 0, 12, 6, 0) + Area(4, 0, 0, 14, 0) + Area(2, 0, 0, 12, 1));
    AddSet("BenchBullet", Area(2 | 1, 0, 0, 4, 1));
    return true;
  }();
  (void)sets_ready;
  auto scene = std::make_unique<Scene>();
  scene->planet->Init();
  scene->manager.Init();
  scene->manager.set_laser_manager(&scene->lasers);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(0, span);
  std::uniform_real_distribution<double> height(kPlanetRadius, kPlanetRadius + 120);
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<Extra> character;
    if (i == 0) {
      character = std::make_shared<Extra>(CharacterBase::kPlayer, 1, "BenchPlayer");
    } else if (i % 5 == 1) {
      character = std::make_shared<Extra>(CharacterBase::kEnemy, 2, "BenchEnemy");
    } else {
      // Bullets of both sides.
      character =
          std::make_shared<Extra>(CharacterBase::kBullet, i % 2 == 0 ? 1 : 2, "BenchBullet");
    }
    character->SetBelongingPlanet(scene->planet);
    character->t = angle(random);
    character->r = height(random);
    character->Update();
    scene->manager.Register(character);
  }
  scene->manager.EndFrame();
  return scene;
}

void Report(benchmark::State& state, const CharacterManager& manager) {
  state.counters["tested_pairs"] = static_cast<double>(manager.tested_pairs());
  state.counters["near_pairs"] = static_cast<double>(manager.candidate_pairs());
  state.counters["touching"] = static_cast<double>(manager.touching_pairs());
}

// More characters on the same rim: the density grows with the count.
void BM_CollisionPass(benchmark::State& state) {
  auto scene = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene->manager.CollisionPass();
  Report(state, scene->manager);
}
BENCHMARK(BM_CollisionPass)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// More characters over a longer stretch of the rim (800 over all of it): the same density.
void BM_CollisionPassSameDensity(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto scene = MakeScene(count, 360.0 * count / 800.0);
  for (auto _ : state) scene->manager.CollisionPass();
  Report(state, scene->manager);
}
BENCHMARK(BM_CollisionPassSameDensity)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
