// Bytes of a text resource becoming UTF-8 text; what comes out must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "resources/text_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = text::DecodeResourceText(bytes);
  if (!text::IsValidUtf8(text)) std::abort();
  // UTF-8 comes out as it went in, less one leading byte order mark.
  if (text::IsValidUtf8(bytes)) {
    std::string_view expected = bytes;
    if (expected.substr(0, 3) == "\xEF\xBB\xBF") expected.remove_prefix(3);
    if (text != expected) std::abort();
  }
  return 0;
}
