// The shipped stage once through, as a player's machine draws it: the real program, unpaced,
// with the built-in player at the keys from the title to the stage's end and a fixed seed,
// every frame drawn on the software renderer with the glow (a headless run would skip the glow
// on the frames nobody sees; this one does not) and presented. Each frame is timed from the top
// of one pass of the loop to the top of the next, which holds one present and one frame's
// update and drawing. Prints the frame times of each wave (from its banner to the next one's,
// the talk after it included) and of the whole run, then one summary line:
//   stage: frames N p50 MS p95 MS p99 MS max MS over N cpu MS rss MB waves W:P99/MAX ...
// Usage: stage_bench [--seed N] [--frames N] [--size WxH] [--threads N] [--window 0|1]
// --window 1 opens a real window (under a display) with the renderer the settings choose,
// instead of the headless software renderer.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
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
#include "game/game.h"
#include "game/level_change_effect.h"
#include "heavy_scene.h"
#include "kit/draw.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/system.h"
#include "kit/window.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Parts of the run: the title, and the banners' codes that stand for no wave number.
constexpr int kTitle = -1000;
constexpr int kGameOverBanner = -2;
constexpr int kClearBanner = -7;
constexpr int kFinalWaveBanner = -5;
constexpr int kBossBanner = -6;

// A frame over this misses the display's refresh at 60 Hz.
constexpr double kBudgetMs = 1000.0 / 60.0;
// The stage once through takes about 30 000 frames; this bounds a run whose player never ends.
constexpr long kFrameCap = 60000;

struct Options {
  unsigned seed = 20261215;
  long frames = kFrameCap;
  int width = 800;
  int height = 600;
  int threads = -1;  // -1: as the settings say; 0: from the cores
  bool window = false;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const char* text = argv[i + 1];
    const long value = std::strtol(text, nullptr, 10);
    if (std::strcmp(name, "--seed") == 0) {
      options.seed = static_cast<unsigned>(value);
    } else if (std::strcmp(name, "--frames") == 0) {
      options.frames = value;
    } else if (std::strcmp(name, "--size") == 0) {
      if (std::sscanf(text, "%dx%d", &options.width, &options.height) != 2) return false;
    } else if (std::strcmp(name, "--threads") == 0) {
      options.threads = static_cast<int>(value);
    } else if (std::strcmp(name, "--window") == 0) {
      options.window = value != 0;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.frames > 0 && options.width >= 64 && options.height >= 48 &&
         options.threads >= -1;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Frame times of one part of the run, in milliseconds.
struct Figures {
  size_t frames = 0;
  double p50 = 0, p95 = 0, p99 = 0, max = 0;
  size_t over = 0;  // frames over the budget
};

Figures Summarise(std::vector<double> times) {
  Figures f;
  f.frames = times.size();
  if (times.empty()) return f;
  std::sort(times.begin(), times.end());
  auto at = [&](double fraction) {
    const size_t i = static_cast<size_t>(fraction * static_cast<double>(times.size() - 1) + 0.5);
    return times[std::min(i, times.size() - 1)];
  };
  f.p50 = at(0.50);
  f.p95 = at(0.95);
  f.p99 = at(0.99);
  f.max = times.back();
  f.over = static_cast<size_t>(
      std::count_if(times.begin(), times.end(), [](double t) { return t > kBudgetMs; }));
  return f;
}

// Times every frame and names the part of the stage it belongs to: the title, or the wave
// whose banner came last (the opening before the first, the clear or the game over after the
// last wave).
class StageHooks : public FrameHooks {
 public:
  void BeginFrame() override {
    const Clock::time_point now = Clock::now();
    if (timing_) TimesOf(part_).push_back(Ms(now - frame_start_));
    frame_start_ = now;
    timing_ = true;
    kit::win::StepFrameClock();
    kit::input::Feed(player_.NextInput(frame_ + 1), nullptr);
  }

  void InputRead(const Key& /*key*/) override { ++frame_; }

  bool FrameDone() override {
    part_ = PartNow();
    if (player_.Finished()) {
      Log("%s\n", player_.Summary(frame_).c_str());
      return false;
    }
    return !bench::StopWanted();
  }

  long frame() const { return frame_; }
  // Each part's frame times, in the order the parts first came.
  const std::vector<std::pair<int, std::vector<double>>>& times() const { return times_; }

 private:
  static double Ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
  }

  std::vector<double>& TimesOf(int part) {
    for (auto& [known, times] : times_) {
      if (known == part) return times;
    }
    return times_.emplace_back(part, std::vector<double>{}).second;
  }

  int PartNow() const {
    const auto game = TapedGame::GameOf(SceneManager::GetInstance().Current());
    if (game == nullptr) return kTitle;
    const auto& banner = game->level_change_effect();
    if (banner == nullptr) return 0;
    // The last two waves come with banners of their own.
    if (banner->level == kFinalWaveBanner) return 9;
    if (banner->level == kBossBanner) return 10;
    return banner->level;
  }

  Autoplayer player_;
  long frame_ = 0;
  int part_ = -1;
  bool timing_ = false;
  Clock::time_point frame_start_;
  std::vector<std::pair<int, std::vector<double>>> times_;
};

int RunProgram(StageHooks& hooks, const Options& options) {
  logging::RedirectTo("game_log.txt");
  kit::SetHeadless(!options.window);
  InitFuncs::StartOptions start;
  start.unpaced = true;
  if (InitFuncs::Initialize(start) != InitFuncs::kStartOk) {
    InitFuncs::Finalize(InitFuncs::kEndNormal);
    kit::win::Stop();
    return -1;
  }
  if (options.threads >= 0) kit::draw::SetDrawThreads(options.threads);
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
  loop.draw_unseen_frames = true;
  const int code = RunFrameLoop(parts, loop);
  kit::input::UseFedInput(false);
  kit::win::UseFrameClock(false);
  kit::win::Stop();
  return code;
}

std::string PartName(int part) {
  switch (part) {
    case kTitle:
      return "title";
    case 0:
      return "opening";
    case kClearBanner:
      return "clear";
    case kGameOverBanner:
      return "game over";
    default:
      return part > 0 ? "wave " + std::to_string(part) : "banner " + std::to_string(part);
  }
}

void PrintRow(const std::string& name, const Figures& f) {
  std::fprintf(bench::Out(), "%-9s %7zu %7.2f %7.2f %7.2f %7.2f %7zu\n", name.c_str(), f.frames,
               f.p50, f.p95, f.p99, f.max, f.over);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: stage_bench [--seed N] [--frames N] [--size WxH] [--threads N] "
                 "[--window 0|1]\n");
    return 2;
  }
  std::fflush(stdout);
  bench::Out();
  bench::StageFolder folder;
  if (!folder.Make(options.width, options.height, "velmora_stage_")) {
    std::fprintf(stderr, "could not make the bench's folder\n");
    return 1;
  }
  StageHooks hooks;
  const double cpu_start = CpuSeconds();
  const int code = RunProgram(hooks, options);
  const double cpu_ms = (CpuSeconds() - cpu_start) * 1000.0;
  if (code != 0) {
    folder.Keep();
    std::fprintf(stderr, "the program ended with %d; see %s/game_log.txt\n", code,
                 folder.path().c_str());
    return 1;
  }
  std::vector<double> all;
  std::fprintf(bench::Out(), "the stage with the built-in player, %dx%d, seed %u, %ld frames%s\n",
               options.width, options.height, options.seed, hooks.frame(),
               bench::StopWanted() ? " (stopped by a signal)" : "");
  std::fprintf(bench::Out(), "%-9s %7s %7s %7s %7s %7s %7s\n", "part (ms)", "frames", "p50", "p95",
               "p99", "max", "over");
  std::string waves;
  for (const auto& [part, times] : hooks.times()) {
    const Figures f = Summarise(times);
    PrintRow(PartName(part), f);
    all.insert(all.end(), times.begin(), times.end());
    if (part > 0) {
      char text[64];
      std::snprintf(text, sizeof text, " %d:%.1f/%.1f", part, f.p99, f.max);
      waves += text;
    }
  }
  const Figures whole = Summarise(all);
  PrintRow("stage", whole);
  const double cpu_per_frame = whole.frames > 0 ? cpu_ms / static_cast<double>(whole.frames) : 0;
  const double rss_mb = static_cast<double>(bench::HeavyScene::PeakRssKb()) / 1024.0;
  std::fprintf(bench::Out(),
               "stage: frames %zu p50 %.2f p95 %.2f p99 %.2f max %.2f over %zu (%.1f %%) cpu %.2f "
               "rss %.1f waves(p99/max)%s\n",
               whole.frames, whole.p50, whole.p95, whole.p99, whole.max, whole.over,
               whole.frames > 0
                   ? 100.0 * static_cast<double>(whole.over) / static_cast<double>(whole.frames)
                   : 0.0,
               cpu_per_frame, rss_mb, waves.c_str());
  return 0;
}
