/*
 * Makes one random 64-bit key on the first call and keeps it until exit.
 */
#include "base/guarded.h"

#include <random>

namespace guard_detail {

uint64_t ProcessKey() {
  static const uint64_t key = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ 0x9E3779B97F4A7C15ull;
  }();
  return key;
}

}  // namespace guard_detail
