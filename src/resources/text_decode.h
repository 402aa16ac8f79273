// Text resources come as UTF-8 or, from older tools, as CP932 (Shift-JIS). Everything inside
// the game is UTF-8; this is the one place where bytes read from a file become text.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Valid UTF-8 is kept as it is (without a leading byte order mark); anything else is read as
// CP932. Bytes that are not CP932 either become U+FFFD.
std::string DecodeResourceText(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

}  // namespace text
