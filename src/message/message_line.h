// The three forms a line of a message takes: "\\Name=a&b" commands, "@@name" labels and text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace MessageLine {

struct Command {
  std::string name;
  std::vector<std::string> args;
};

// Starts with two backslashes.
bool IsCommand(const std::string& line);
// Starts with two at signs and names something.
bool IsLabel(const std::string& line);
// The name of a label line ("@@intro" -> "intro").
std::string LabelName(const std::string& line);

// Splits a command line into its name and arguments: without "=" there are none; after it,
// every "&" starts one more argument, so "\\A=" has one empty argument and "\\A=x&" two.
Command ParseCommand(const std::string& line);

// A numeric argument as the script reads it: leading blanks, an optional sign, then the digits
// that follow; whatever comes after them is ignored, and text that starts with no number is 0.
int ReadInt(const std::string& text);

// Bytes of the UTF-8 character that starts at `pos` (1 for a stray byte).
size_t CharLength(const std::string& text, size_t pos);
// Characters of the text, as the typing counts them.
int CharCount(const std::string& text);
// The text's first `count` characters (all of it when it has fewer).
std::string FirstCharacters(const std::string& text, int count);

}  // namespace MessageLine
