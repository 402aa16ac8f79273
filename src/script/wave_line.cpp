/*
 * Turns the split fields of one wave line into an Entry and a Verdict, and a wave block's name
 * into its number. Conversion stops at the first field that fails, and only a fully converted
 * entry reaches the range check.
 */
#include "script/wave_line.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cmath>
#include <limits>

namespace wave_line {

namespace {

bool InRange(const Entry& entry) {
  if (!std::isfinite(entry.direction) || !std::isfinite(entry.speed)) return false;
  if (entry.count < 0 || entry.count > kMostCopiesPerLine || entry.interval < 0) return false;
  // As a long long it keeps the sum below from overflowing an int: 3 copies from frame 100, every
  // 30 frames, end at 100 + 2 * 30 = 160. A count of 0 passes too.
  const long long last_copy = std::max(entry.count - 1, 0);
  return entry.spawn_frame + last_copy * entry.interval <= std::numeric_limits<int>::max();
}

}  // namespace

Verdict Read(const std::vector<std::string>& fields, Entry* entry) {
  if (fields.size() != kShortLine && fields.size() != kLongLine) {
    return Verdict::kWrongFieldCount;
  }
  try {
    entry->spawn_frame = boost::lexical_cast<int>(fields[0]);
    // Told apart before the other fields are read: a negative frame is its own mistake.
    if (entry->spawn_frame < 0) return Verdict::kBeforeWaveStart;
    entry->t = boost::lexical_cast<int>(fields[1]);
    entry->r = boost::lexical_cast<int>(fields[2]);
    entry->direction = boost::lexical_cast<double>(fields[3]);
    entry->speed = boost::lexical_cast<double>(fields[4]);
    entry->init_id = fields[5];
    // A short line leaves count and interval as the caller passed them: 1 and 0 in a fresh Entry.
    if (fields.size() == kLongLine) {
      entry->count = boost::lexical_cast<int>(fields[6]);
      entry->interval = boost::lexical_cast<int>(fields[7]);
    }
  } catch (const boost::bad_lexical_cast&) {
    return Verdict::kNotANumber;
  }
  return InRange(*entry) ? Verdict::kTaken : Verdict::kOutOfRange;
}

bool ReadWaveNumber(const std::string& name, int* wave) {
  try {
    *wave = boost::lexical_cast<int>(name);
  } catch (const boost::bad_lexical_cast&) {
    return false;
  }
  // "-1" converts, so wave already holds -1 when this answers false.
  return *wave >= 0;
}

}  // namespace wave_line
