// A value that notices when something outside the game changes it in memory. Beside the value
// it keeps a scrambled copy; reading a value whose copy no longer matches raises
// cheat_detected. Cheap enough for values read and written every frame.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "base/cheat_detected.h"

namespace guard_detail {
// Chosen at random once per run, so the scrambled copy differs from run to run.
uint64_t ProcessKey();
}  // namespace guard_detail

template <typename T>
class Guarded {
  static_assert(std::is_integral_v<T>, "guarded values are integers");
  using Bits = std::make_unsigned_t<T>;

 public:
  Guarded(T value = 0) { Set(value); }  // NOLINT: a holder stands in for its value
  Guarded(const Guarded& other) { Set(other.Get()); }
  Guarded& operator=(const Guarded& other) {
    Set(other.Get());
    return *this;
  }
  Guarded& operator=(T value) {
    Set(value);
    return *this;
  }

  T Get() const {
    if (!Intact()) throw cheat_detected("guarded value changed from outside");
    return value_;
  }
  // False once the value has been changed from outside; Set makes it whole again.
  bool Intact() const { return check_ == Scramble(value_); }
  void Set(T value) {
    value_ = value;
    check_ = Scramble(value);
  }
  T Add(T amount) {
    Set(static_cast<T>(static_cast<Bits>(Get()) + static_cast<Bits>(amount)));
    return value_;
  }
  operator T() const { return Get(); }  // NOLINT

  // The bare value as it sits in memory: what a memory editor would change (for tests).
  T& RawForTests() { return value_; }

 private:
  static Bits Scramble(T value) {
    const auto key = static_cast<Bits>(guard_detail::ProcessKey());
    const Bits bits = static_cast<Bits>(value) ^ key;
    constexpr int kWidth = sizeof(Bits) * 8;
    return static_cast<Bits>((bits << 7) | (bits >> (kWidth - 7)));
  }

  T value_;
  Bits check_;
};
