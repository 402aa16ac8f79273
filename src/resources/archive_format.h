// The layout of the packed resource archive, shared by the game's reader and the packing tool
// so that the two can never disagree.
//
//   0        1 byte    mode: 0 stored, 1 zlib, 2 zlib and scrambled (other values read as 0)
//   1        4 bytes   length L of the data area
//   5        L bytes   the entries' stored bytes
//   5 + L    4 bytes   entry count N
//   9 + L    rest      the table: N records of 76 bytes (a zlib stream in modes 1 and 2)
//
// A record: 64-byte name (ended by a zero byte), then offset from the data area, unpacked size
// and stored size. Integers are 32-bit signed little-endian. In mode 2 every byte from
// position 1 on is xored with a keystream byte that depends only on its position.
#pragma once

#include <cstddef>
#include <cstdint>

namespace archive {

// Part of the format: archives written with another key do not read.
constexpr uint16_t kKey = 0x9E37;

enum Mode : int { kStored = 0, kCompressed = 1, kScrambled = 2 };

constexpr int kDataAreaStart = 5;
constexpr int kNameFieldSize = 64;
constexpr int kMaxNameLength = kNameFieldSize - 1;  // what the packing tool writes
constexpr int kRecordSize = 76;
constexpr int kOffsetField = 64;
constexpr int kUnpackedSizeField = 68;
constexpr int kStoredSizeField = 72;
// Deflate cannot expand data by more than this; a record that claims more is damaged.
constexpr long long kMaxInflateRatio = 1032;

// Mode byte as read: anything but 1 and 2 means stored.
Mode ModeFromByte(unsigned char byte);

// The running keystream of mode 2: start and step are the high and low byte of the key.
class KeyStream {
 public:
  explicit KeyStream(uint16_t key = kKey) { SetKey(key); }
  void SetKey(uint16_t key);
  void Reset() { current_ = start_; }
  void Skip(long long count);
  // Puts the stream at the byte for absolute file position `position` (1 or more).
  void SeekTo(long long position);
  // Xors `count` bytes with the stream and moves on; scrambling and descrambling alike.
  void Apply(char* bytes, size_t count);

  uint16_t key() const { return key_; }
  uint8_t current() const { return current_; }

 private:
  uint16_t key_ = 0;
  uint8_t start_ = 0;
  uint8_t step_ = 0;
  uint8_t current_ = 0;
};

int32_t GetInt32(const char* bytes);
void PutInt32(char* bytes, int32_t value);

}  // namespace archive
