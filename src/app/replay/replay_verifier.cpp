/*
 * Walks the sorted checks with one cursor, next_, which moves only past checks that matched; the
 * first difference stops it for good.
 */
#include "app/replay/replay_verifier.h"

#include <utility>

ReplayVerifier::ReplayVerifier(std::vector<ReplayCheck> checks) : checks_(std::move(checks)) {}

std::optional<uint64_t> ReplayVerifier::NextFrame() const {
  if (difference_ || next_ >= checks_.size()) return std::nullopt;
  return checks_[next_].frame;
}

bool ReplayVerifier::Compare(uint64_t frame, const CheckValues& values) {
  if (difference_) return false;
  // With checks of 60 already matched, a call for frame 180 finds one of 120 still waiting and
  // reports it as different, with "-" as played.
  for (; next_ < checks_.size() && checks_[next_].frame <= frame; ++next_) {
    const ReplayCheck& check = checks_[next_];
    const std::string* played = values.Find(check.name);
    // A check whose frame went by unseen counts as different: nothing was there to compare.
    if (check.frame != frame || played == nullptr || *played != check.value) {
      difference_ = Difference{check.frame, check.name, check.value,
                               check.frame == frame && played != nullptr ? *played : "-"};
      return false;
    }
  }
  return true;
}
