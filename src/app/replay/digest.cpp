/*
 * Formats digests as zero-padded hexadecimal, so 255 gives 00000000000000ff.
 */
#include "app/replay/digest.h"

#include <cstdio>

std::string Digest::Hex() const { return Hex(value_); }

std::string Digest::Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}
