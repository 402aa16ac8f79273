// A 64-bit FNV-1a digest: quick, stable across machines and builds, and plenty to tell two
// inputs or two stages apart (it guards against accidents, not against anyone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Digest {
 public:
  void Add(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * kPrime;
  }
  void Add(const std::string& text) { Add(text.data(), text.size() + 1); }  // with its end
  void Add(uint32_t number) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
        static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
    Add(bytes, sizeof bytes);
  }

  uint64_t value() const { return value_; }
  // Sixteen lower-case hexadecimal digits.
  std::string Hex() const;
  static std::string Hex(uint64_t value);

 private:
  static constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t value_ = kOffsetBasis;
};
