// Compares a playback with the check values its recording kept, and remembers the first
// difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "base/check_values.h"

class ReplayVerifier {
 public:
  struct Difference {
    uint64_t frame = 0;
    std::string name;
    std::string recorded;
    std::string played;  // "-" when the playback has no such value
  };

  // `checks` in the order of their frames.
  explicit ReplayVerifier(std::vector<ReplayCheck> checks);

  // The frame of the next check to compare, or none when all have been compared.
  std::optional<uint64_t> NextFrame() const;
  // Compares the checks of `frame` with the playback's values; false at the first difference.
  bool Compare(uint64_t frame, const CheckValues& values);

  size_t compared() const { return next_; }
  size_t total() const { return checks_.size(); }
  const std::optional<Difference>& difference() const { return difference_; }

 private:
  std::vector<ReplayCheck> checks_;
  size_t next_ = 0;
  std::optional<Difference> difference_;
};
