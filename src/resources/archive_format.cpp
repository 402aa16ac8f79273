/*
 * Turns raw archive bytes into modes and integers and back, and makes the xor bytes of mode 2. The
 * reader and the writer both call SeekTo with a file position and then Apply, so each block can be
 * handled alone, in any order.
 */
#include "resources/archive_format.h"

namespace archive {

Mode ModeFromByte(unsigned char byte) {
  if (byte == kCompressed) return kCompressed;
  if (byte == kScrambled) return kScrambled;
  return kStored;
}

void KeyStream::SetKey(uint16_t key) {
  key_ = key;
  start_ = static_cast<uint8_t>(key >> 8);
  step_ = static_cast<uint8_t>(key & 0xFF);
  current_ = start_;
}

void KeyStream::Skip(long long count) {
  // Only the count modulo 256 moves an 8-bit stream.
  const auto turns = static_cast<unsigned>(static_cast<unsigned long long>(count) & 0xFF);
  current_ = static_cast<uint8_t>(current_ + step_ * turns);
}

// Position 1 takes the start byte itself, hence the minus one. With key 0x0A03 the start is 10 and
// the step 3, so position 5 gives 10 + 4 * 3 = 22.
void KeyStream::SeekTo(long long position) {
  Reset();
  Skip(position - 1);
}

void KeyStream::Apply(char* bytes, size_t count) {
  uint8_t k = current_;
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ k);
    k = static_cast<uint8_t>(k + step_);
  }
  current_ = k;
}

int32_t GetInt32(const char* bytes) {
  // Unsigned bytes keep values of 0x80 and above from sign-extending into the higher bytes.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const uint32_t value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(value);
}

void PutInt32(char* bytes, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace archive
