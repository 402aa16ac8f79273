// An hour of game time (216 000 frames) of the real program, unpaced: the built-in player
// starts at the title, plays the shipped stage to its end (cleared or lost, with the results),
// and once it is back at the title the next game starts, until the hour is up. Every N frames
// it samples the resident memory and the live pictures, sounds, script heaps (after a full
// collection), characters, effects and lasers; it also samples when the first wave ends and
// every time a game has handed back to the title.
//
// What must hold, measured from the end of the first wave (before it the stage is still
// loading what it shows): the resident memory never rises more than 5 % above the largest
// value of the first game, and no game gathers more than the first one did. The title between
// games, where the game scene is gone, is the exact test: it must hold no more pictures,
// sounds or script heap than after the first game, and the same characters, effects and
// lasers. Within a game the counts follow the play (the built-in player plays each game a
// little differently), so each game's peak is only held to the first game's with a margin.
// At the end it also prints what the scripts used, as the sandbox's watchdog and memory cap
// count it: the most instructions one frame and one call from the game ran, and each state's
// peak heap, the figures the sandbox's limits are measured against.
// Usage: soak [--frames N] [--every N] [--seed N] [--size WxH] [--count-scripts 1]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/init_funcs.h"
#include "app/replay/frame_hooks.h"
#include "app/scenes/taped_game.h"
#include "app/tools/autoplayer.h"
#include "app/win_main.h"
#include "base/log.h"
#include "effects/effect_manager.h"
#include "game/game.h"
#include "heavy_scene.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/system.h"
#include "kit/window.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "script/script_sandbox.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"

namespace {

// The room left to what follows the play: a game's peak of characters and of script heap may
// exceed the first game's by this share before it counts as growth.
constexpr double kMemoryMargin = 0.05;
constexpr double kScriptMargin = 0.10;
// Over nine games the largest crowd ranged from 64 to 108 characters.
constexpr double kCharacterMargin = 0.5;
// Small crowds (a laser or two) get a few more; so do the pictures and sounds, of which a few
// come and go with the play (a hurt enemy's inverted copy, a window's text).
constexpr int kCrowdSlack = 4;

bool WithinCrowd(int count, int first) {
  return count <= first * (1 + kCharacterMargin) + kCrowdSlack;
}

struct Options {
  long frames = 216000;
  long every = 3600;
  unsigned seed = 20261215;
  // The drawing surface. The play does not depend on its size, only the run's speed does: on
  // the software renderer the shipped 800x600 makes the hour take over an hour on a busy
  // machine, this one a few minutes.
  int width = 320;
  int height = 240;
  // Counts every instruction of the scripts (slower) instead of the watchdog's samples.
  bool count_scripts = false;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const char* text = argv[i + 1];
    const long value = std::strtol(text, nullptr, 10);
    if (std::strcmp(name, "--frames") == 0) {
      options.frames = value;
    } else if (std::strcmp(name, "--every") == 0) {
      options.every = value;
    } else if (std::strcmp(name, "--seed") == 0) {
      options.seed = static_cast<unsigned>(value);
    } else if (std::strcmp(name, "--count-scripts") == 0) {
      options.count_scripts = value != 0;
    } else if (std::strcmp(name, "--size") == 0) {
      if (std::sscanf(text, "%dx%d", &options.width, &options.height) != 2) return false;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.every > 0 && options.frames >= 2 * options.every &&
         options.width >= 64 && options.height >= 48;
}

struct Sample {
  long frame = 0;
  int game = 0;  // from 1
  const char* when = "";
  bench::LiveCounts counts;
};

void PrintHeader() {
  std::fprintf(bench::Out(), "%8s %4s %9s %8s %6s %8s %10s %7s %6s  %s\n", "frame", "game",
               "rss MB", "pictures", "sounds", "lua KB", "characters", "effects", "lasers", "");
}

void Print(const Sample& s) {
  const bench::LiveCounts& c = s.counts;
  std::fprintf(bench::Out(), "%8ld %4d %9.1f %8d %6d %8ld %10d %7d %6d  %s\n", s.frame, s.game,
               c.rss_kb / 1024.0, c.pictures, c.sounds, c.lua_kb, c.characters, c.effects, c.lasers,
               s.when);
  std::fflush(bench::Out());
}

// The game's program with the built-in player at the keys, started again whenever a game ends.
class SoakHooks : public FrameHooks {
 public:
  explicit SoakHooks(const Options& options) : options_(options) {}

  void BeginFrame() override {
    kit::win::StepFrameClock();
    kit::input::Feed(player_->NextInput(frame_ + 1), nullptr);
  }

  void InputRead(const Key& /*key*/) override { ++frame_; }

  bool FrameDone() override {
    WatchScripts();
    if (!first_wave_over_) WatchFirstWave();
    if (first_wave_over_) WatchCrowd();
    if (player_->Finished()) {
      Log("%s\n", player_->Summary(frame_).c_str());
      Take("back at the title");
      titles_.push_back(samples_.back());
      ++game_;
      player_ = std::make_unique<Autoplayer>();
    } else if (frame_ % options_.every == 0) {
      Take("");
    }
    return !bench::StopWanted();
  }

  long frame() const { return frame_; }
  int games() const { return game_; }
  const std::vector<Sample>& samples() const { return samples_; }
  const std::vector<Sample>& titles() const { return titles_; }
  // Each game's largest crowd in any frame from the end of the first wave on.
  const std::vector<bench::LiveCounts>& crowds() const { return crowds_; }
  long first_wave_end() const { return first_wave_end_; }
  long long busiest_frame() const { return busiest_frame_; }
  long busiest_frame_at() const { return busiest_frame_at_; }

 private:
  void WatchScripts() {
    long long total = 0;
    for (const auto& [name, state] : bench::ScriptStates()) {
      total += script_sandbox::GetUsage(state).instructions;
    }
    if (total - scripts_before_ > busiest_frame_) {
      busiest_frame_ = total - scripts_before_;
      busiest_frame_at_ = frame_;
    }
    scripts_before_ = total;
  }

  // The first wave is over when the game first counts a wave's score.
  void WatchFirstWave() {
    const auto game = TapedGame::GameOf(SceneManager::GetInstance().Current());
    if (game == nullptr || !game->IsCountingWaveEndScore()) return;
    first_wave_over_ = true;
    first_wave_end_ = frame_;
    Take("the first wave is over");
  }

  // The crowd changes from frame to frame; samples alone would catch its peaks by chance.
  void WatchCrowd() {
    if (crowds_.size() < static_cast<size_t>(game_)) crowds_.resize(static_cast<size_t>(game_));
    const CharacterManager& characters = CharacterManager::GetInstance();
    const EffectManager& effects = EffectManager::GetInstance();
    const LaserManager& lasers = LaserManager::GetInstance();
    bench::LiveCounts& peak = crowds_.back();
    peak.characters = std::max(peak.characters, static_cast<int>(characters.characters().size() +
                                                                 characters.pending_count()));
    peak.effects =
        std::max(peak.effects, static_cast<int>(effects.active().size() + effects.pending_count()));
    peak.lasers =
        std::max(peak.lasers, static_cast<int>(lasers.active().size() + lasers.pending_count()));
  }

  void Take(const char* when) {
    samples_.push_back({frame_, game_, when, bench::CountLive(true)});
    Print(samples_.back());
  }

  const Options& options_;
  std::unique_ptr<Autoplayer> player_ = std::make_unique<Autoplayer>();
  long frame_ = 0;
  int game_ = 1;
  bool first_wave_over_ = false;
  long first_wave_end_ = 0;
  std::vector<Sample> samples_;
  std::vector<Sample> titles_;
  std::vector<bench::LiveCounts> crowds_;
  long long scripts_before_ = 0;
  long long busiest_frame_ = 0;
  long busiest_frame_at_ = 0;
};

void PrintScripts(const SoakHooks& hooks) {
  FILE* out = bench::Out();
  std::fprintf(
      out, "scripts: the busiest frame ran %lld instructions (frame %ld); budget of a call %lld\n",
      hooks.busiest_frame(), hooks.busiest_frame_at(), script_sandbox::kInstructionBudget);
  for (const auto& [name, state] : bench::ScriptStates()) {
    const script_sandbox::Usage usage = script_sandbox::GetUsage(state);
    std::fprintf(out, "scripts: %-11s peak %6zu KB, busiest call %8lld instructions (%s)\n", name,
                 usage.peak_bytes / 1024, usage.busiest_call, usage.busiest_entry.c_str());
  }
}

int RunProgram(SoakHooks& hooks, const Options& options) {
  logging::RedirectTo("game_log.txt");
  kit::SetHeadless(true);
  InitFuncs::StartOptions start;
  start.unpaced = true;
  if (InitFuncs::Initialize(start) != InitFuncs::kStartOk) {
    InitFuncs::Finalize(InitFuncs::kEndNormal);
    kit::win::Stop();
    return -1;
  }
  // As a recorded run plays: the player's input on a clock that moves a frame at a time.
  kit::sys::SeedRand(options.seed);
  kit::sys::SeedCosmeticRand(options.seed);
  kit::input::UseFedInput(true);
  kit::win::UseFrameClock(true);
  bench::CatchStopSignals();
  SceneManager& scenes = SceneManager::GetInstance();
  scenes.SetRunning(true);
  scenes.RequestScene("Title", "NULL");
  LoopParts parts{FrameRateController::GetInstance(),
                  FrameCounter::GetInstance(),
                  Key::GetInstance(),
                  scenes,
                  InitFuncs::Finalize,
                  &hooks};
  LoopOptions loop;
  loop.frame_limit = static_cast<uint64_t>(options.frames);
  const int code = RunFrameLoop(parts, loop);
  kit::input::UseFedInput(false);
  kit::win::UseFrameClock(false);
  kit::win::Stop();
  return code;
}

double Percent(long value, long base) {
  return base > 0 ? 100.0 * static_cast<double>(value - base) / static_cast<double>(base) : 0.0;
}

// The verdict on the samples; prints every finding and returns true when nothing grew.
bool Judge(const SoakHooks& hooks) {
  FILE* out = bench::Out();
  const long from = hooks.first_wave_end();
  if (from == 0) {
    std::fprintf(out, "the first wave never ended: too few frames to judge\n");
    return false;
  }
  // Each game's peaks, from the end of the first wave on: the crowd from every frame, the rest
  // from the samples.
  std::vector<bench::LiveCounts> peaks = hooks.crowds();
  peaks.resize(static_cast<size_t>(hooks.games()));
  for (const Sample& s : hooks.samples()) {
    if (s.frame < from) continue;
    bench::LiveCounts& p = peaks[static_cast<size_t>(s.game - 1)];
    p.rss_kb = std::max(p.rss_kb, s.counts.rss_kb);
    p.pictures = std::max(p.pictures, s.counts.pictures);
    p.sounds = std::max(p.sounds, s.counts.sounds);
    p.lua_kb = std::max(p.lua_kb, s.counts.lua_kb);
  }
  std::fprintf(out, "each game's peak from the end of the first wave:\n");
  std::fprintf(out, "%4s %9s %8s %6s %8s %10s %7s %6s\n", "game", "rss MB", "pictures", "sounds",
               "lua KB", "characters", "effects", "lasers");
  for (size_t i = 0; i < peaks.size(); ++i) {
    const bench::LiveCounts& p = peaks[i];
    std::fprintf(out, "%4zu %9.1f %8d %6d %8ld %10d %7d %6d\n", i + 1, p.rss_kb / 1024.0,
                 p.pictures, p.sounds, p.lua_kb, p.characters, p.effects, p.lasers);
  }
  const bench::LiveCounts& first = peaks.front();
  bool flat = true;
  auto check = [&](bool ok, const char* what) {
    if (!ok) std::fprintf(out, "grows: %s\n", what);
    flat = flat && ok;
  };
  long rss_peak = 0;
  for (const bench::LiveCounts& p : peaks) {
    rss_peak = std::max(rss_peak, p.rss_kb);
    check(p.pictures <= first.pictures + kCrowdSlack, "live pictures above the first game's");
    check(p.sounds <= first.sounds + kCrowdSlack, "live sounds above the first game's");
    check(p.lua_kb <= first.lua_kb * (1 + kScriptMargin), "script heap above the first game's");
    check(WithinCrowd(p.characters, first.characters) && WithinCrowd(p.effects, first.effects) &&
              WithinCrowd(p.lasers, first.lasers),
          "characters, effects or lasers above the first game's");
  }
  long wave_end_rss = 0;
  for (const Sample& s : hooks.samples()) {
    if (s.frame == from) wave_end_rss = s.counts.rss_kb;
  }
  std::fprintf(out,
               "rss at the end of the first wave %.1f MB, the first game's peak %.1f MB, the "
               "run's peak %.1f MB: %+.1f %% over the first game's\n",
               wave_end_rss / 1024.0, first.rss_kb / 1024.0, rss_peak / 1024.0,
               Percent(rss_peak, first.rss_kb));
  check(rss_peak <= first.rss_kb * (1 + kMemoryMargin), "resident memory");
  // Between games the game scene is gone: the title must hold what it held the first time.
  const std::vector<Sample>& titles = hooks.titles();
  for (const Sample& s : titles) {
    const bench::LiveCounts& t = s.counts;
    const bench::LiveCounts& t0 = titles.front().counts;
    check(t.characters == t0.characters && t.effects == t0.effects && t.lasers == t0.lasers,
          "characters, effects or lasers left at the title");
    check(t.pictures <= t0.pictures && t.sounds <= t0.sounds, "pictures or sounds at the title");
    check(t.lua_kb <= t0.lua_kb * (1 + kScriptMargin), "script heap at the title");
  }
  if (titles.size() < 2) {
    std::fprintf(out, "fewer than two games ended: the title was not compared\n");
  }
  return flat;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: soak [--frames N] [--every N] [--seed N] [--size WxH] [--count-scripts 1]\n");
    return 2;
  }
  std::fflush(stdout);
  bench::Out();
  bench::StageFolder folder;
  if (!folder.Make(options.width, options.height)) {
    std::fprintf(stderr, "could not make the soak's folder\n");
    return 1;
  }
  std::fprintf(bench::Out(),
               "%ld frames of the stage with the built-in player, %dx%d, a sample every %ld\n",
               options.frames, options.width, options.height, options.every);
  PrintHeader();
  if (options.count_scripts) script_sandbox::SetWatchPeriod(1);
  SoakHooks hooks(options);
  const int code = RunProgram(hooks, options);
  if (code != 0) {
    folder.Keep();
    std::fprintf(stderr, "the program ended with %d; see %s/game_log.txt\n", code,
                 folder.path().c_str());
    return 1;
  }
  std::fprintf(bench::Out(), "%ld frames, %d games begun\n", hooks.frame(), hooks.games());
  if (hooks.frame() < options.frames) {
    std::fprintf(bench::Out(), "stopped by a signal after %ld frames\n", hooks.frame());
  }
  PrintScripts(hooks);
  const bool flat = Judge(hooks);
  if (!flat) {
    folder.Keep();
    std::fprintf(bench::Out(), "the game's log stays in %s\n", folder.path().c_str());
  }
  std::fprintf(bench::Out(), "soak: %s\n", flat ? "flat" : "GROWS");
  return flat ? 0 : 1;
}
