/*
 * Builds PNG and WAV files byte by byte in strings, with zlib for compression and checksums. The
 * Put helpers append fixed-width numbers, big-endian for PNG and little-endian for WAV.
 */
#include "support/test_media.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBe32(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length field counts only the data, while the checksum covers the four type letters as well.
void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  PutBe32(png, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string MakePng(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
  std::string header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  // The explicit length 5 is needed because the literal contains zero bytes, at which a plain C
  // string would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = pixel(x, y);
      raw.push_back(static_cast<char>((argb >> 16) & 0xFF));
      raw.push_back(static_cast<char>((argb >> 8) & 0xFF));
      raw.push_back(static_cast<char>(argb & 0xFF));
      raw.push_back(static_cast<char>(argb >> 24));
    }
  }
  uLongf packed_size = compressBound(raw.size());
  // Sized for the worst case; compress then lowers packed_size to the bytes really written, and
  // only those go into IDAT.
  std::vector<Bytef> packed(packed_size);
  compress(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", std::string(reinterpret_cast<char*>(packed.data()), packed_size));
  PutChunk(png, "IEND", "");
  return png;
}

std::string MakeSolidPng(int width, int height, uint32_t argb) {
  return MakePng(width, height, [argb](int, int) { return argb; });
}

std::string MakeToneWav(int sample_rate, int milliseconds, double frequency_hz) {
  // For example 8000 Hz for 500 ms gives 4000 samples, and so 8000 data bytes.
  const uint32_t samples = static_cast<uint32_t>(sample_rate) * milliseconds / 1000;
  const uint32_t data_bytes = samples * 2;
  std::string wav = "RIFF";
  // The 36 covers what follows this field before the samples: 4 for WAVE, 24 for the fmt chunk and
  // 8 for the data chunk's header.
  PutLe(wav, 36 + data_bytes, 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, static_cast<uint32_t>(sample_rate), 4);
  PutLe(wav, static_cast<uint32_t>(sample_rate) * 2, 4);
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, data_bytes, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The peak of 12000 stays well inside the 16-bit range.
    const auto value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequency_hz * t));
    PutLe(wav, static_cast<uint16_t>(value), 2);
  }
  return wav;
}
