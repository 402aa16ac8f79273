// Every enemy runs its Lua mover once a frame. With a crowded wave (300 enemies, each moving
// every frame and firing every 30) the mover calls must stay a small part of a 16.7 ms frame:
// the goal is 1 ms for all of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/screen.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "script/enemy_mover_manager.h"
#include "script_api/script_api.h"
#include "world/action_data_admin.h"
#include "world/bullet_creator.h"
#include "world/character_factory.h"
#include "world/character_manager.h"
#include "world/enemy.h"
#include "world/enemy_creator.h"
#include "world/planet.h"

namespace {

// Builds one crowd of enemies around a planet and times their normal updates, with small Lua
// scripts written to a temporary folder standing behind the movers. MakeScene writes and loads the
// scripts, registers the action sets and creators, starts the managers and then creates the
// enemies through the factory. BM_MoverFrame updates that crowd once per iteration and clears the
// manager's characters with the clock stopped. The managers are process-wide singletons, so the
// setup order matters and its effects outlast each benchmark run.
constexpr int kEnemies = 300;

// The arguments are packed into a table because an inner Lua function cannot capture the varargs.
// ResumeCoroutine returns 0 after a yield, 1 when the body ended or raised an error (the entry is
// then dropped), and -1 for an unknown id.
constexpr const char* kCoroutines = R"(
local coroutines = {}
local next_id = 0
function CreateCoroutine(body, ...)
  local id = next_id
  next_id = next_id + 1
  local args = { ... }
  coroutines[id] = coroutine.create(function() return body(unpack(args)) end)
  return id
end
function ResumeCoroutine(id)
  local co = coroutines[id]
  if co == nil then return -1 end
  local ok = coroutine.resume(co)
  if not ok or coroutine.status(co) == "dead" then coroutines[id] = nil; return 1 end
  return 0
end
function DeleteCoroutine(id) coroutines[id] = nil; return 0 end
function ClearCoroutines() coroutines = {}; next_id = 0 end
)";

// Circler's loop never ends, so each resume runs one pass up to the yield. Its counter starts from
// the enemy's own angle, which spreads the shots over the frames: a mover first run at e.t = 36
// fires on its 24th resume, when frame reaches 60.
constexpr const char* kMovers = R"(
Movers = {}
function CreateMover(name, enemy)
  local body = Movers[name]
  if body == nil then return -1 end
  return CreateCoroutine(body, enemy)
end
function ExcuteMover(id) return ResumeCoroutine(id) end
function DeleteMover(id) return DeleteCoroutine(id) end
function InitEneMvrMgr() ClearCoroutines() end

-- Circles the planet and shoots at the target every 30 frames.
function Movers.Circler(e)
  local frame = math.floor(e.t)
  while true do
    e.vh = 1.5
    e.vr = 0
    e.t = e.t + 0.25
    frame = frame + 1
    if frame % 30 == 0 then e:FireBullet("EnemyShot", e:GetTargetTFromMe(), 2.0, 1.0) end
    coroutine.yield()
  end
end
)";

// The table is static so that the address given to each set stays valid after this returns, when
// the admin owns the set.
void AddSet(const std::string& name) {
  static ActionData::GraphicTable table;
  kit::screen::Pixels pixels;
  pixels.width = pixels.height = 32;
  pixels.argb.assign(32 * 32, 0xFFFFFFFFu);
  table["sheet"] = kit::screen::FromPixels(pixels);
  const std::string text =
      "Property{kind=ActionFile;}ActionData{size=32;ActionDataUnit{tag=idol;"
      "graphic_filename=sheet;interval=4;repeat_flag=1;}}";
  auto set = std::make_unique<ActionData>();
  set->SetGraphicTable(&table);
  set->ReadActionFileFromSeparatedString(text.data(), text.size());
  ActionDataAdmin::GetInstance().Add(name, std::move(set));
}

// The temporary stream closes at the end of the statement, so the whole text is written out before
// a loader reads the file. Binary mode keeps the line ends unchanged.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// These shared pointers keep the planet, target and crowd alive whatever CharacterManager lets go
// of in Reset.
struct Scene {
  std::shared_ptr<Velmora> planet = std::make_shared<Velmora>(360, 1000.0, 1.0, 250.0);
  std::shared_ptr<Enemy> target;
  std::vector<std::shared_ptr<Enemy>> enemies;
};

std::unique_ptr<Scene> MakeScene() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "velmora_mover_bench";
  std::filesystem::create_directories(folder);
  Write(folder / "coroutine_manager.lua", kCoroutines);
  Write(folder / "EnemyMover.lua", kMovers);
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(folder.string()));
  files.Init();
  files.LoadAllFile();

  AddSet("Enemy");
  AddSet("EnemyShot");
  auto enemies = std::make_unique<EnemyCreator>();
  enemies->LoadInitData({{"h"}, {"Circler", "10", "1.0", "0", "100", "Circler", "Enemy"}});
  auto bullets = std::make_unique<BulletCreator>();
  bullets->LoadInitData({{"h"}, {"EnemyShot", "Straight", "EnemyShot", "0", "255", "0xFFFFFF"}});
  // Both creators must be in place before the first Create below, and before a mover fires.
  CharacterFactory::GetInstance().SetCreator(CharacterBase::kEnemy, std::move(enemies));
  CharacterFactory::GetInstance().SetCreator(CharacterBase::kBullet, std::move(bullets));
  CharacterManager::GetInstance().Init();
  script_api::InstallStateApis();
  EnemyMoverManager::GetInstance().Init();

  auto scene = std::make_unique<Scene>();
  scene->planet->Init();
  auto make = [&scene](double t, double r) {
    auto enemy = std::static_pointer_cast<Enemy>(
        CharacterManager::GetInstance().Create(CharacterBase::kEnemy, "Circler"));
    enemy->SetBelongingPlanet(scene->planet);
    enemy->t = t;
    enemy->r = r;
    enemy->PlaceFromPlanetCoordinates();
    return enemy;
  };
  scene->target = make(0, 300);
  for (int i = 0; i < kEnemies; ++i) {
    // Enemies stand 1.2 apart in t, with radii cycling from 300 to 349: number 75 gets t = 90 and
    // r = 325. The 360.0 keeps the fraction that integer division would lose.
    auto enemy = make(i * 360.0 / kEnemies, 300 + i % 50);
    enemy->SetTarget(scene->target);
    scene->enemies.push_back(enemy);
  }
  return scene;
}

// One iteration is one frame: every enemy's normal update, which runs its mover once.
void BM_MoverFrame(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count. The
  // static scene is built once, and the enemies carry their positions and mover state from one
  // call to the next.
  static std::unique_ptr<Scene> scene = MakeScene();
  int shots = 0;
  for (auto _ : state) {
    for (const auto& enemy : scene->enemies) enemy->UpdateNormal();
    // The count has to be read before Reset, and neither belongs to the movers' cost.
    state.PauseTiming();
    // The bullets fired leave again so that every frame sees the same crowd.
    shots += static_cast<int>(CharacterManager::GetInstance().pending_count());
    CharacterManager::GetInstance().Reset();
    state.ResumeTiming();
  }
  state.counters["enemies"] = kEnemies;
  // kAvgIterations divides the total by the iterations. One shot per 30 resumes from 300 enemies
  // makes about 10 a frame.
  state.counters["shots_per_frame"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoverFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
