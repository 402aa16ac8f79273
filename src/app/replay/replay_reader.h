// Reads a replay file. Replays are also written by hand and by tools, so every fault is
// reported with the line it is on, and nothing half-read is ever played.
#pragma once

#include <istream>
#include <string>

#include "app/replay/replay.h"

class ReplayReader {
 public:
  // Reads the replay at `path`; false with `error` ("FILE:LINE: what is wrong") when the file
  // cannot be opened or is not a well-formed replay of a version this game reads.
  static bool Load(const std::string& path, Replay* out, std::string* error);
  // The same from a stream; `name` stands for the file in messages.
  static bool Parse(std::istream& in, const std::string& name, Replay* out, std::string* error);
};
