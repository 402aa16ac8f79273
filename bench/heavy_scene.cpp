/*
 * Builds a throwaway working folder with a small Lua stage, starts the program in it without a
 * window, and measures the real game scene one frame at a time. Start must succeed before Frame.
 * Each Frame first refills the crowd, then splits the clock readings between update, collision,
 * scripts, draw and glow. The script share comes from file-level counters fed by a call observer,
 * the glow share from a wrapper around the game's host, and the collision share from the game's
 * step recorder. Live counts, stop signals and a second kind of stage folder serve the tools
 * around it.
 */
#include "heavy_scene.h"

#include <lua.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>

#include "app/app_game_host.h"
#include "app/init_funcs.h"
#include "app/scenes/screen_manager.h"
#include "base/data_container.h"
#include "base/log.h"
#include "effects/effect_manager.h"
#include "game/game.h"
#include "game/game_host.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "script/call_observer.h"
#include "script/enemy_mover_manager.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "world/bullet.h"
#include "world/character.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/laser.h"
#include "world/laser_manager.h"
#include "world/planet.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The shipped enemies, made in turn.
constexpr const char* kEnemyKinds[] = {"GreenEnemy", "SkyblueEnemy", "RedEnemy", "PurpleEnemy"};
constexpr const char* kPlayerShot = "PlayerBullet";
constexpr const char* kEnemyShot = "EnemyBullet";
// Where new enemies, shots and lasers appear: this far above the rim.
constexpr double kSpawnLow = 20.0;
constexpr double kSpawnHigh = 220.0;
constexpr double kLaserHeight = 260.0;
constexpr int kLaserDuration = 240;
// The shipped stage's look without its music and the triggers that end the game: the scene
// must stay the same however long it runs.
constexpr const char* kStageScript = R"(
function CheckInitializerExistence(id) return id == "BenchStage" end
function BenchStage(game)
  game:SetupBackGround()
  game:ActivateGameComponent("BackGround", true)
  game:ChangeBackGround(1)
  game:ChangeCameraMode("Normal", false)
  game:ChangeCameraTargetFromEveChr("Player", false)
  return 0
end
)";

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// The scripts' share of the time: only the outermost call counts, so a script calling the
// game calling a script is not counted twice.
int script_depth = 0;
// Holds a meaningful time only while script_depth is above zero.
Clock::time_point script_start;
// Frame zeroes this before the game's update and also reads it at both ends of the collision pass,
// so it must only grow in between.
Clock::duration script_total{};

// Nested calls move only the depth: for start, start, end, end it goes 1, 2, 1, 0, and the clock
// is read at the first start and the last end. This relies on every start being matched by an end.
void ObserveScriptCall(bool started) {
  if (started) {
    if (script_depth++ == 0) script_start = Clock::now();
  } else if (--script_depth == 0) {
    script_total += Clock::now() - script_start;
  }
}

// The count is in whole kilobytes, as Lua reports it. A null state counts as 0, so a sum over the
// script states needs no check of its own.
long LuaKb(lua_State* state, bool collect) {
  if (state == nullptr) return 0;
  if (collect) lua_gc(state, LUA_GCCOLLECT, 0);
  return lua_gc(state, LUA_GCCOUNT, 0);
}

}  // namespace

// The first call duplicates the descriptor standard output has at that moment, and later calls
// return the same stream. It therefore has to be called once before the log is redirected.
FILE* Out() {
  static FILE* out = fdopen(dup(STDOUT_FILENO), "w");
  return out;
}

// The program's own host, with the glow timed.
class TimedHost : public GameHost {
 public:
  bool IsKeyHeld(int key) const override { return inner_->IsKeyHeld(key); }
  bool IsKeyPressed(int key) const override { return inner_->IsKeyPressed(key); }
  bool IsRawKeyPressed(int code) const override { return inner_->IsRawKeyPressed(code); }
  void RequestScene(const std::string& kind) override { inner_->RequestScene(kind); }
  void PushScreen() override { inner_->PushScreen(); }
  void ApplyGlow() override {
    // The world's drawing is queued; without this the glow would pay for it.
    kit::test::FlushDrawing();
    const Clock::time_point start = Clock::now();
    inner_->ApplyGlow();
    // Adds rather than assigns, so several glow passes in one frame are summed; Frame sets it back
    // to zero before drawing.
    glow += Clock::now() - start;
  }
  void ClearManagers() override { inner_->ClearManagers(); }
  int GetHighScore() const override { return inner_->GetHighScore(); }
  void SetHighScore(int score) override { inner_->SetHighScore(score); }
  void AddGamePoints(int points) override { inner_->AddGamePoints(points); }
  void CountGameOver() override { inner_->CountGameOver(); }
  void CountContinue() override { inner_->CountContinue(); }
  void CountClear() override { inner_->CountClear(); }
  void CountNoContinueClear() override { inner_->CountNoContinueClear(); }
  LifetimeTotals& Totals() override { return inner_->Totals(); }

  Clock::duration glow{};

 private:
  std::unique_ptr<GameHost> inner_ = MakeProgramGameHost();
};

bool HeavyScene::Start(const Crowd& crowd, uint32_t seed) {
  crowd_ = crowd;
  random_.seed(seed);
  // The process id keeps two runs at the same time out of each other's folder.
  folder_ = std::filesystem::temp_directory_path() /
            ("velmora_bench_" + std::to_string(static_cast<long>(getpid())));
  std::error_code error;
  // Clears what an earlier process with the same id may have left; a folder that does not exist is
  // no error here.
  std::filesystem::remove_all(folder_, error);
  std::filesystem::create_directories(folder_ / "resources" / "test_data");
  const std::filesystem::path source = VELMORA_SOURCE_DIR;
  // The resources are linked, not copied. Removing the folder later deletes the link itself and
  // leaves the repository's data alone.
  std::filesystem::create_directory_symlink(source / "resources" / "data",
                                            folder_ / "resources" / "data");
  std::filesystem::copy_file(source / "velmora.ini", folder_ / "velmora.ini");
  // The unnamed stream closes at the end of the statement, so the script is fully on disk before
  // the program starts.
  std::ofstream(folder_ / "resources" / "test_data" / "game_init_def.lua") << kStageScript;
  previous_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_);

  // Text still buffered for standard output has to leave before the log takes the descriptor over,
  // and Out has to make its duplicate before that too.
  std::fflush(stdout);
  Out();
  logging::RedirectTo("game_log.txt");
  kit::SetHeadless(true);
  InitFuncs::StartOptions options;
  options.unpaced = true;
  if (InitFuncs::Initialize(options) != InitFuncs::kStartOk) {
    std::fprintf(stderr, "the program did not start; see %s/game_log.txt\n", folder_.c_str());
    return false;
  }
  // Set only after a successful start, so the destructor finalizes the program only when there is
  // something to finalize.
  started_ = true;
  kit::sys::SeedRand(seed);
  kit::sys::SeedCosmeticRand(seed);

  auto host = std::make_unique<TimedHost>();
  // The game takes ownership of the host in the next step; this plain pointer is kept to read the
  // glow time and is good only while game_ lives.
  host_ = host.get();
  game_ = std::make_unique<Game>(std::move(host));
  auto data = std::make_shared<DataContainer>();
  // Must be the name that CheckInitializerExistence accepts in the stage script above.
  data->Set("GameInitializerID", std::string("BenchStage"));
  data->Set("GameStartEvent", std::string("NULL"));
  data->Set("GameStartEventParam", 1);
  data->Set("ContinueFlag", false);
  if (game_->Init(data) != 0 || game_->player() == nullptr || game_->planet() == nullptr) {
    std::fprintf(stderr, "the game scene did not start; see %s/game_log.txt\n", folder_.c_str());
    return false;
  }
  // The player stays in the fight: a game over would change the scene.
  game_->player()->ReceiveMessage("Muteki", 0);
  // Installed last, so the scripts run by the scene's own start-up are not observed.
  script_call::SetCallObserver(ObserveScriptCall);
  return true;
}

// Defined here, where Game is a complete type; the header only declares it, which is not enough
// for the unique_ptr member.
HeavyScene::HeavyScene() = default;

// Undoes Start in reverse and copes with one that stopped halfway. The game goes before the
// program is finalized, and the working folder is restored before the temporary one is removed.
HeavyScene::~HeavyScene() {
  script_call::SetCallObserver(nullptr);
  if (game_ != nullptr && game_->IsInitialized()) game_->End();
  game_.reset();
  if (started_) InitFuncs::Finalize(InitFuncs::kEndNormal);
  if (!previous_folder_.empty()) std::filesystem::current_path(previous_folder_);
  std::error_code error;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
}

// The loops count attempts, not successes: with 297 of 300 enemies alive AddEnemy runs three
// times, and a failed creation waits for the next frame. Enemies come first because AddEnemy sets
// the group that hostile shots and lasers take.
void HeavyScene::TopUp() {
  int enemies = 0;
  int bullets = 0;
  for (const auto& character : CharacterManager::GetInstance().characters()) {
    enemies += character->kind() == CharacterBase::kEnemy ? 1 : 0;
    bullets += character->kind() == CharacterBase::kBullet ? 1 : 0;
  }
  for (; enemies < crowd_.enemies; ++enemies) AddEnemy();
  for (; bullets < crowd_.bullets; ++bullets) AddBullet();
  const LaserManager& lasers = LaserManager::GetInstance();
  for (size_t count = lasers.active().size() + lasers.pending_count();
       count < static_cast<size_t>(crowd_.lasers); ++count) {
    AddLaser();
  }
}

void HeavyScene::AddEnemy() {
  // The kinds go round in order, so the fifth enemy is a GreenEnemy again.
  const char* kind = kEnemyKinds[next_enemy_kind_++ % std::size(kEnemyKinds)];
  auto enemy = CharacterManager::GetInstance().Create(CharacterBase::kEnemy, kind);
  if (enemy == nullptr) return;
  const std::shared_ptr<Planet>& planet = game_->planet();
  std::uniform_real_distribution<double> angle(0, 360);
  std::uniform_real_distribution<double> height(kSpawnLow, kSpawnHigh);
  enemy->SetBelongingPlanet(planet);
  enemy->SetTarget(game_->player());
  enemy->t = angle(random_);
  // The rim's radius is asked for at the enemy's own angle, so t has to be set first, and both
  // before the placing below.
  enemy->r = planet->GetRadius(enemy->t) + height(random_);
  enemy->PlaceFromPlanetCoordinates();
  CharacterController::GetInstance().RegisterCharacter(enemy);
  // Overwritten by each enemy made; until the first one the header's default stands.
  enemy_group_ = enemy->group();
}

void HeavyScene::AddBullet() {
  const bool players = std::uniform_int_distribution<int>(0, 1)(random_) == 0;
  auto bullet = std::dynamic_pointer_cast<Bullet>(CharacterManager::GetInstance().Create(
      CharacterBase::kBullet, players ? kPlayerShot : kEnemyShot));
  if (bullet == nullptr) return;
  const std::shared_ptr<Planet>& planet = game_->planet();
  std::uniform_real_distribution<double> angle(0, 360);
  std::uniform_real_distribution<double> height(kSpawnLow, kSpawnHigh);
  std::uniform_real_distribution<double> speed(0.5, 2.5);
  // A random heading split by sine and cosine keeps the total speed equal to pace: 90 degrees at
  // pace 2 gives vr 2 and vh 0. The order of the random draws is part of the scene, so changing it
  // changes what a seed produces.
  const double direction = angle(random_) * M_PI / 180.0;
  const double pace = speed(random_);
  bullet->vr = std::sin(direction) * pace;
  bullet->vh = std::cos(direction) * pace;
  bullet->SetBelongingPlanet(planet);
  bullet->t = angle(random_);
  bullet->r = planet->GetRadius(bullet->t) + height(random_);
  bullet->PlaceFromPlanetCoordinates();
  bullet->set_group(players ? game_->player()->group() : enemy_group_);
  bullet->SetTarget(players ? nullptr : game_->player());
  CharacterManager::GetInstance().Register(bullet);
}

void HeavyScene::AddLaser() {
  std::shared_ptr<Laser> laser = LaserManager::GetInstance().CreateLaser();
  if (laser == nullptr) return;
  const std::shared_ptr<Planet>& planet = game_->planet();
  laser->set_duration(kLaserDuration);
  laser->SetColor(255, 80, 200);
  laser->SetBelongingPlanet(planet);
  laser->t = std::uniform_real_distribution<double>(0, 360)(random_);
  laser->r = planet->GetRadius(laser->t) + kLaserHeight;
  laser->PlaceFromPlanetCoordinates();
  laser->set_group(enemy_group_);
}

FrameTimes HeavyScene::Frame() {
  TopUp();
  FrameTimes times;

  Clock::time_point collision_start;
  Clock::duration collision{};
  Clock::duration collision_scripts{};
  Clock::duration scripts_at_collision{};
  // The recorder captures locals of this call by reference, so it has to be removed before the
  // function returns.
  game_->set_step_recorder([&](Game::Step step) {
    if (step == Game::Step::kCollision) {
      collision_start = Clock::now();
      scripts_at_collision = script_total;
    } else if (step == Game::Step::kEventObjects) {
      collision = Clock::now() - collision_start;
      // Script time spent inside the collision pass, kept apart so that it is charged to the
      // scripts alone.
      collision_scripts = script_total - scripts_at_collision;
    }
  });

  // As the program's loop runs a frame: the last one shown, the window's events, the target
  // cleared, the scene's update and drawing, the screens composed.
  const Clock::time_point draw_start = Clock::now();
  kit::win::Present();
  kit::win::Pump();
  kit::draw::ClearTarget();
  Clock::duration draw = Clock::now() - draw_start;

  script_total = {};
  const Clock::time_point update_start = Clock::now();
  game_->Update();
  const Clock::duration update = Clock::now() - update_start;
  // Read before drawing starts, so scripts called while drawing would not enter this figure.
  const Clock::duration scripts = script_total;

  host_->glow = {};
  const Clock::time_point draw_rest = Clock::now();
  game_->Draw();
  ScreenManager::GetInstance().DrawScreens();
  // Runs the queued drawing now, so its cost falls in this frame and not in the next one's
  // Present.
  kit::test::FlushDrawing();
  draw += Clock::now() - draw_rest;
  game_->set_step_recorder(nullptr);

  // The three logic parts add up to the measured update. With an update of 10 ms, 4 ms of scripts
  // and a 3 ms collision span holding 1 ms of scripts, collision is 2, scripts 4 and update 4.
  times.collision = Ms(collision - collision_scripts);
  times.scripts = Ms(scripts);
  times.update = Ms(update) - times.collision - times.scripts;
  times.glow = Ms(host_->glow);
  times.draw = Ms(draw) - times.glow;
  return times;
}

std::vector<std::pair<const char*, lua_State*>> ScriptStates() {
  return {{"mover", EnemyMoverManager::GetInstance().state()},
          {"trigger", EventManager::GetInstance().trigger_state()},
          {"event", EventManager::GetInstance().event_state()},
          {"initializer", GameInitializer::GetInstance().state()}};
}

LiveCounts CountLive(bool collect) {
  LiveCounts counts;
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields are the total and the resident size in pages; if they cannot be read,
    // the resident size is reported as 0.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  // Pages to kilobytes: with 4096-byte pages, 2560 pages give 10240. It is read before the script
  // heaps are collected below.
  counts.rss_kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  counts.pictures = kit::test::LivePictures();
  counts.sounds = kit::test::LiveSounds();
  counts.lua_kb = 0;
  for (const auto& [name, state] : ScriptStates()) counts.lua_kb += LuaKb(state, collect);
  const CharacterManager& characters = CharacterManager::GetInstance();
  counts.characters = static_cast<int>(characters.characters().size() + characters.pending_count());
  const EffectManager& effects = EffectManager::GetInstance();
  counts.effects = static_cast<int>(effects.active().size() + effects.pending_count());
  const LaserManager& lasers = LaserManager::GetInstance();
  counts.lasers = static_cast<int>(lasers.active().size() + lasers.pending_count());
  return counts;
}

bool HeavyScene::SaveScreenshot(const std::string& path) const {
  // The working folder is now the temporary one, so a relative path is resolved against the folder
  // the tool was started from; an absolute path replaces it.
  const std::filesystem::path target = std::filesystem::absolute(previous_folder_ / path);
  return kit::screen::SavePng(kit::kBackBuffer, target.c_str()) == 0;
}

namespace {

// The type a signal handler may write to; the handler does nothing beyond setting it.
volatile std::sig_atomic_t stop_wanted = 0;

extern "C" void OnStopSignal(int) { stop_wanted = 1; }

}  // namespace

void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool StopWanted() { return stop_wanted != 0; }

bool StageFolder::Make(int width, int height, const char* name) {
  folder_ =
      std::filesystem::temp_directory_path() / (name + std::to_string(static_cast<long>(getpid())));
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
  std::filesystem::create_directories(folder_ / "resources" / "test_data", error);
  // Returning before previous_ is set leaves the working folder unchanged and gives the destructor
  // nothing to undo.
  if (error) return false;
  const std::filesystem::path source = VELMORA_SOURCE_DIR;
  std::filesystem::create_directory_symlink(source / "resources" / "data",
                                            folder_ / "resources" / "data", error);
  std::ifstream in(source / "velmora.ini");
  std::stringstream text;
  text << in.rdbuf();
  std::string ini = text.str();
  for (const char* key : {"Screen", "Draw"}) {
    // The leading newline ties the key to the start of a line. For a width of 640, a line
    // "DrawWidth = 800" becomes "DrawWidth = 640"; the spaces around the equals sign must match
    // exactly.
    ini = std::regex_replace(ini, std::regex(std::string("\n") + key + "Width = [0-9]+"),
                             std::string("\n") + key + "Width = " + std::to_string(width));
    ini = std::regex_replace(ini, std::regex(std::string("\n") + key + "Height = [0-9]+"),
                             std::string("\n") + key + "Height = " + std::to_string(height));
  }
  std::ofstream(folder_ / "velmora.ini") << ini;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  // A failed link is reported only here, after the working folder has changed, so the destructor
  // still restores it.
  return !error;
}

StageFolder::~StageFolder() {
  if (previous_.empty()) return;
  std::filesystem::current_path(previous_);
  std::error_code error;
  if (!keep_) std::filesystem::remove_all(folder_, error);
}

long HeavyScene::PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives this in kilobytes. It is a high-water mark that includes the start-up and does not
  // fall when memory is freed.
  return usage.ru_maxrss;
}

}  // namespace bench
