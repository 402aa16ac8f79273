// A recorded run: the seed of the game's random numbers and the input of every frame, with
// values taken along the way to check a playback against. Stored as text (see README.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The file's first line is the magic word and the version.
constexpr const char* kReplayMagic = "velmora-replay";
constexpr int kReplayVersion = 1;
// Check values are taken every second of play.
constexpr uint64_t kReplayCheckInterval = 60;

// The same input for `count` frames in a row: the combined pad bits and the raw keys held.
struct ReplayInput {
  uint64_t count = 0;
  uint32_t pad = 0;
  std::vector<int> keys;  // ascending scan codes
};

// A value the run had at the end of `frame` (frames count from 1).
struct ReplayCheck {
  uint64_t frame = 0;
  std::string name;
  std::string value;
};

struct Replay {
  uint32_t seed = 0;
  // Digest of the stage's scripts and lists when the run was recorded; absent in replays
  // written by hand.
  std::optional<uint64_t> stage;
  // Digest of the stage pack's own files (--pack) when the run played one.
  std::optional<uint64_t> pack;
  std::vector<ReplayInput> input;
  std::vector<ReplayCheck> checks;  // in the order of the file
  // Facts about the run ("#: NAME VALUE" lines: outcome, score, date, ...), in the order of
  // the file. Written as comments, so that a reader that does not know them passes over them.
  std::vector<std::pair<std::string, std::string>> info;
  // The value of the first info line called `name`; empty when there is none.
  std::string Info(const std::string& name) const {
    for (const auto& [key, value] : info) {
      if (key == name) return value;
    }
    return {};
  }
};
// Info lines start with this.
constexpr const char* kReplayInfoMark = "#:";
