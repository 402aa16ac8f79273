// One line of a wave in the wave file: "gcnt,t,r,direction,speed,init_id" makes one enemy at
// frame gcnt of the wave, and ",count,interval" after it makes that many copies, one every
// interval frames. The generator and the stage checker read every line through here, so the
// checker refuses exactly the lines the game leaves out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wave_line {

// A line is either the short form (one enemy) or the long one (copies at an interval).
constexpr size_t kShortLine = 6;
constexpr size_t kLongLine = 8;
// More copies than this from one line would take the game minutes to prepare, and far more
// than a screen can hold: such a count is a typing error.
constexpr int kMostCopiesPerLine = 10000;
// The same holds for a whole wave: the lines that would bring it past this many enemies, and
// every line after them, are left out.
constexpr int kMostEnemiesPerWave = 10000;

struct Entry {
  int spawn_frame = 0;
  double t = 0;
  double r = 0;
  double direction = 0;  // degrees
  double speed = 0;
  int count = 1;
  int interval = 0;
  std::string init_id;
};

// What became of a line, in the order the rules are applied: the first rule a line breaks is
// the one it is refused for.
enum class Verdict {
  kTaken,
  kWrongFieldCount,  // neither the short nor the long form
  kNotANumber,       // gcnt, t, r, count or interval not a whole number, or direction or
                     // speed not a number
  kBeforeWaveStart,  // gcnt below 0
  // Converts, but no wave can use it: a direction or speed that is not finite, a negative
  // count or interval, too many copies, or copies so late that their frame is past what a
  // frame count holds.
  kOutOfRange,
};

// Reads the fields of one line into `entry`; when the line is refused, `entry` holds what was
// read before the refusal.
Verdict Read(const std::vector<std::string>& fields, Entry* entry);

// The number a wave block's name gives it; false when the name is not a whole number from 0.
bool ReadWaveNumber(const std::string& name, int* wave);

}  // namespace wave_line
