/*
 * Turns raw bytes into UTF-8 text. DecodeResourceText judges the input as a whole: if IsValidUtf8
 * accepts it, it is copied without its byte order mark, and one bad byte anywhere sends all of it
 * through FromCp932 instead.
 */
#include "resources/text_decode.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string FromCp932(std::string_view bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  // Without a CP932 converter the bytes go back unconverted.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  std::vector<char> buffer(4096);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  while (in_left > 0) {
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    const size_t result = iconv(converter, &in, &in_left, &dst, &dst_left);
    out.append(buffer.data(), buffer.size() - dst_left);
    if (result != static_cast<size_t>(-1)) continue;
    // The output buffer was full; iconv has moved in and in_left on, so the next round continues
    // from there with an empty buffer.
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence: mark it and go on with the next byte.
    out.append(kReplacement);
    ++in;
    --in_left;
    // Puts the converter back in its initial state before it reads on.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(converter);
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, surrogates and codes past the Unicode range. C0 80, for example,
    // passes the bit tests but gives code 0, below the two-byte minimum 0x80.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string DecodeResourceText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      bytes.remove_prefix(kByteOrderMark.size());
    }
    return std::string(bytes);
  }
  return FromCp932(bytes);
}

}  // namespace text
