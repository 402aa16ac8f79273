/*
 * Checks how a line of message text is told apart as command or label, how a command splits into a
 * name and arguments, and how numbers are read from text, with no window or file involved.
 */
#include "message/message_line.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageLine, LineForms) {
  EXPECT_TRUE(MessageLine::IsCommand("\\\\Clear"));
  EXPECT_FALSE(MessageLine::IsCommand(" \\\\Clear"));
  EXPECT_FALSE(MessageLine::IsCommand("\\Clear"));
  EXPECT_TRUE(MessageLine::IsLabel("@@a"));
  EXPECT_FALSE(MessageLine::IsLabel("@@"));
  EXPECT_EQ(MessageLine::LabelName("@@start"), "start");
}

// The name ends at the first equals sign and ampersands split the rest, so "eq&a=b" keeps "a=b"
// whole. A trailing = or & leaves an empty last argument.
TEST(MessageLine, CommandArguments) {
  using Args = std::vector<std::string>;
  const struct {
    const char* line;
    const char* name;
    Args args;
  } cases[] = {
      {"\\\\WaitKeyPush", "WaitKeyPush", {}},
      {"\\\\ChangeDrawSpeed=", "ChangeDrawSpeed", {""}},
      {"\\\\SetVariable=a&b&", "SetVariable", {"a", "b", ""}},
      {"\\\\IfEqualJump=<<v>>&1&end", "IfEqualJump", {"<<v>>", "1", "end"}},
      {"\\\\SetVariable=eq&a=b", "SetVariable", {"eq", "a=b"}},
      {"\\\\", "", {}},
  };
  for (const auto& c : cases) {
    const auto command = MessageLine::ParseCommand(c.line);
    EXPECT_EQ(command.name, c.name) << c.line;
    EXPECT_EQ(command.args, c.args) << c.line;
  }
}

// Leading spaces, a sign and trailing text are accepted, text without a leading number gives 0,
// and values out of range stop at the limits of int.
TEST(MessageLine, NumbersReadLikeTheScriptExpects) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},
      {"  7", 7},
      {"-3", -3},
      {"+4", 4},
      {"5frames", 5},
      {"x5", 0},
      {"", 0},
      {"- 1", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageLine::ReadInt(c.text), c.value) << c.text;
}

}  // namespace
