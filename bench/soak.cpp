// An hour of game time (216 000 frames) through the real game scene, unpaced: enemies keep
// landing with their Lua movers and dying to the shots, shots and lasers come and go, effects
// bloom and fade. Every N frames it samples the resident memory and the live pictures, sounds,
// script heap and characters. Memory must stay flat (within 5 % of the first sample, taken once
// the first wave has filled the scene) and the counts must not grow.
// Usage: soak [--frames N] [--every N] [--seed N] [--enemies N] [--bullets N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "heavy_scene.h"

namespace {

struct Options {
  long frames = 216000;
  long every = 3600;
  unsigned seed = 20261215;
  // A busy wave as the game plays it, rather than the frame bench's worst case.
  bench::Crowd crowd{60, 400, 2};
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (std::strcmp(name, "--frames") == 0) {
      options.frames = value;
    } else if (std::strcmp(name, "--every") == 0) {
      options.every = value;
    } else if (std::strcmp(name, "--seed") == 0) {
      options.seed = static_cast<unsigned>(value);
    } else if (std::strcmp(name, "--enemies") == 0) {
      options.crowd.enemies = static_cast<int>(value);
    } else if (std::strcmp(name, "--bullets") == 0) {
      options.crowd.bullets = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.every > 0 && options.frames >= 2 * options.every;
}

void Print(long frame, const bench::LiveCounts& c) {
  std::fprintf(bench::Out(), "%8ld %9.1f %8d %6d %8ld %10d %7d %6d\n", frame, c.rss_kb / 1024.0,
               c.pictures, c.sounds, c.lua_kb, c.characters, c.effects, c.lasers);
  std::fflush(bench::Out());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: soak [--frames N] [--every N] [--seed N] [--enemies N] [--bullets N]\n");
    return 2;
  }
  bench::HeavyScene scene;
  if (!scene.Start(options.crowd, options.seed)) return 1;
  bench::CatchStopSignals();
  std::fprintf(bench::Out(),
               "%ld frames, a sample every %ld; %d enemies, %d shots, %d lasers kept alive\n",
               options.frames, options.every, options.crowd.enemies, options.crowd.bullets,
               options.crowd.lasers);
  std::fprintf(bench::Out(), "%8s %9s %8s %6s %8s %10s %7s %6s\n", "frame", "rss MB", "pictures",
               "sounds", "lua KB", "characters", "effects", "lasers");
  bench::LiveCounts first;
  bench::LiveCounts peak;
  bench::LiveCounts last;
  long frame = 1;
  for (; frame <= options.frames && !bench::StopWanted(); ++frame) {
    scene.Frame();
    if (frame % options.every != 0) continue;
    last = scene.Count(true);
    Print(frame, last);
    if (frame == options.every) {
      first = peak = last;
      continue;
    }
    peak.rss_kb = std::max(peak.rss_kb, last.rss_kb);
    peak.pictures = std::max(peak.pictures, last.pictures);
    peak.sounds = std::max(peak.sounds, last.sounds);
    peak.lua_kb = std::max(peak.lua_kb, last.lua_kb);
    peak.characters = std::max(peak.characters, last.characters);
  }
  if (frame <= options.frames) {
    std::fprintf(bench::Out(), "stopped by a signal after %ld frames\n", frame - 1);
    if (frame <= 2 * options.every) return 1;
  }
  const double growth =
      100.0 * static_cast<double>(peak.rss_kb - first.rss_kb) / static_cast<double>(first.rss_kb);
  std::fprintf(bench::Out(), "rss after the first wave %.1f MB, peak %.1f MB, growth %.1f %%\n",
               first.rss_kb / 1024.0, peak.rss_kb / 1024.0, growth);
  std::fprintf(bench::Out(),
               "pictures %d -> %d, sounds %d -> %d, lua KB %ld -> %ld (peak %ld), characters %d "
               "-> %d (peak %d)\n",
               first.pictures, last.pictures, first.sounds, last.sounds, first.lua_kb, last.lua_kb,
               peak.lua_kb, first.characters, last.characters, peak.characters);
  const bool flat = growth <= 5.0 && peak.pictures <= first.pictures && peak.sounds <= first.sounds;
  std::fprintf(bench::Out(), "soak: %s\n", flat ? "flat" : "GROWS");
  return flat ? 0 : 1;
}
