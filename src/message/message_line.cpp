/*
 * Sorts message lines by their first two bytes and takes commands apart into a name and arguments.
 * It keeps no state, and steps through text a whole character at a time with the length that the
 * text entry code uses.
 */
#include "message/message_line.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "kit/text_entry.h"

namespace MessageLine {
namespace {

// Two backslash characters once the escapes are read, which matches kMarkLength.
constexpr const char* kCommandMark = "\\\\";
constexpr const char* kLabelMark = "@@";
constexpr size_t kMarkLength = 2;

}  // namespace

// compare stops at the end of a short line, so an empty line is simply not a command.
bool IsCommand(const std::string& line) { return line.compare(0, kMarkLength, kCommandMark) == 0; }

bool IsLabel(const std::string& line) {
  return line.size() > kMarkLength && line.compare(0, kMarkLength, kLabelMark) == 0;
}

std::string LabelName(const std::string& line) {
  return line.size() > kMarkLength ? line.substr(kMarkLength) : std::string();
}

Command ParseCommand(const std::string& line) {
  Command command;
  const std::string body = line.size() > kMarkLength ? line.substr(kMarkLength) : std::string();
  const size_t equals = body.find('=');
  // Without "=" the position is npos, and substr then takes the whole body.
  command.name = body.substr(0, equals);
  if (equals == std::string::npos) return command;
  size_t start = equals + 1;
  for (;;) {
    const size_t amp = body.find('&', start);
    // For the last argument amp is npos, and the oversized count is cut at the end of the body.
    command.args.push_back(body.substr(start, amp - start));
    if (amp == std::string::npos) return command;
    start = amp + 1;
  }
}

int ReadInt(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  long long value = 0;
  // The cap lies one above INT_MAX so that "-2147483648" still comes out as INT_MIN; without a
  // minus sign the final clamp brings it down to INT_MAX.
  for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0; ++pos) {
    // Huge numbers stop at the int range instead of wrapping round.
    value = std::min<long long>(value * 10 + (text[pos] - '0'), 1LL + INT_MAX);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

size_t CharLength(const std::string& text, size_t pos) { return kit::input::CharLength(text, pos); }

int CharCount(const std::string& text) {
  int count = 0;
  for (size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) ++count;
  return count;
}

std::string FirstCharacters(const std::string& text, int count) {
  size_t pos = 0;
  // Moves by whole characters, so the cut never falls inside a multi-byte one.
  for (int i = 0; i < count && pos < text.size(); ++i) pos += CharLength(text, pos);
  return text.substr(0, pos);
}

}  // namespace MessageLine
