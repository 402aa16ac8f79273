#include "support/test_media.h"

#include <cmath>
#include <cstdint>

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string MakeToneWav(int sample_rate, int milliseconds, double frequency_hz) {
  const uint32_t samples = static_cast<uint32_t>(sample_rate) * milliseconds / 1000;
  const uint32_t data_bytes = samples * 2;
  std::string wav = "RIFF";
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
    const auto value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequency_hz * t));
    PutLe(wav, static_cast<uint16_t>(value), 2);
  }
  return wav;
}
