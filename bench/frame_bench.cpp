// A heavy wave through the real game scene, headless and unpaced on the software renderer: the
// player, 300 enemies with their Lua movers, 2000 shots, 5 lasers, the effects, the HUD and
// the glow at 800x600. Prints the median and 95th percentile of each part of the frame and the
// peak memory; the last line is the summary scripts compare:
//   frame: logic MS frame MS glow MS rss MB
// Usage: frame_bench [--frames N] [--warmup N] [--seed N] [--enemies N] [--bullets N]
//                    [--turn-in-layer 0|1] [--threads N] [--screenshot FILE]
// --turn-in-layer 0 leaves every turned picture to the software renderer, as before the
// layer turned them itself, to compare. --threads N draws on N threads (0: from the cores).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "heavy_scene.h"
#include "kit/draw.h"
#include "kit/testing.h"

namespace {

struct Options {
  int frames = 400;
  int warmup = 100;
  unsigned seed = 20261215;
  bench::Crowd crowd;
  std::string screenshot;
  bool turn_in_layer = true;
  int threads = -1;  // -1: as the settings say
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    if (std::strcmp(name, "--screenshot") == 0) {
      options.screenshot = argv[i + 1];
      continue;
    }
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (std::strcmp(name, "--frames") == 0) {
      options.frames = static_cast<int>(value);
    } else if (std::strcmp(name, "--warmup") == 0) {
      options.warmup = static_cast<int>(value);
    } else if (std::strcmp(name, "--seed") == 0) {
      options.seed = static_cast<unsigned>(value);
    } else if (std::strcmp(name, "--enemies") == 0) {
      options.crowd.enemies = static_cast<int>(value);
    } else if (std::strcmp(name, "--bullets") == 0) {
      options.crowd.bullets = static_cast<int>(value);
    } else if (std::strcmp(name, "--threads") == 0) {
      options.threads = static_cast<int>(value);
    } else if (std::strcmp(name, "--turn-in-layer") == 0) {
      options.turn_in_layer = value != 0;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.frames > 0 && options.warmup >= 0;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: frame_bench [--frames N] [--warmup N] [--seed N] [--enemies N] "
                 "[--bullets N] [--turn-in-layer 0|1] [--threads N] [--screenshot FILE]\n");
    return 2;
  }
  double median_logic = 0;
  double median_frame = 0;
  double median_glow = 0;
  {
    bench::HeavyScene scene;
    if (!scene.Start(options.crowd, options.seed)) return 1;
    bench::CatchStopSignals();
    kit::test::TurnPicturesInLayer(options.turn_in_layer);
    if (options.threads >= 0) kit::draw::SetDrawThreads(options.threads);
    for (int i = 0; i < options.warmup && !bench::StopWanted(); ++i) scene.Frame();
    std::vector<bench::FrameTimes> frames;
    frames.reserve(options.frames);
    const double cpu_start = CpuSeconds();
    for (int i = 0; i < options.frames && !bench::StopWanted(); ++i) {
      frames.push_back(scene.Frame());
    }
    if (frames.empty()) return 1;
    // A stopped run still reports the frames it measured.
    const double cpu_ms = (CpuSeconds() - cpu_start) * 1000.0 / static_cast<double>(frames.size());
    const bench::LiveCounts counts = scene.Count();
    if (!options.screenshot.empty() && !scene.SaveScreenshot(options.screenshot)) {
      std::fprintf(stderr, "could not write %s\n", options.screenshot.c_str());
    }

    std::fprintf(bench::Out(),
                 "frames %d after %d to warm up, seed %u; live at the end: %d characters, %d "
                 "effects, %d lasers\n",
                 static_cast<int>(frames.size()), options.warmup, options.seed, counts.characters,
                 counts.effects, counts.lasers);
    std::fprintf(bench::Out(), "%-10s %10s %10s\n", "part (ms)", "median", "p95");
    const std::pair<const char*, std::function<double(const bench::FrameTimes&)>> parts[] = {
        {"update", [](const bench::FrameTimes& f) { return f.update; }},
        {"collision", [](const bench::FrameTimes& f) { return f.collision; }},
        {"scripts", [](const bench::FrameTimes& f) { return f.scripts; }},
        {"draw", [](const bench::FrameTimes& f) { return f.draw; }},
        {"glow", [](const bench::FrameTimes& f) { return f.glow; }},
        {"logic", [](const bench::FrameTimes& f) { return f.logic(); }},
        {"frame", [](const bench::FrameTimes& f) { return f.frame(); }},
    };
    for (const auto& [name, part] : parts) {
      std::vector<double> values;
      values.reserve(frames.size());
      for (const bench::FrameTimes& frame : frames) values.push_back(part(frame));
      const double median = Percentile(values, 0.5);
      std::fprintf(bench::Out(), "%-10s %10.3f %10.3f\n", name, median, Percentile(values, 0.95));
      if (std::strcmp(name, "logic") == 0) median_logic = median;
      if (std::strcmp(name, "frame") == 0) median_frame = median;
      if (std::strcmp(name, "glow") == 0) median_glow = median;
    }
    std::fprintf(bench::Out(), "cpu time per frame %.3f ms (user+system, whole process)\n", cpu_ms);
    std::fprintf(bench::Out(), "drawing threads %d\n", kit::draw::DrawThreads());
  }
  const double rss_mb = static_cast<double>(bench::HeavyScene::PeakRssKb()) / 1024.0;
  std::fprintf(bench::Out(), "peak rss %.1f MB\n", rss_mb);
  std::fprintf(bench::Out(), "frame: logic %.3f frame %.3f glow %.3f rss %.1f\n", median_logic,
               median_frame, median_glow, rss_mb);
  return 0;
}
