#include "resources/text_decode.h"

#include <gtest/gtest.h>

namespace {

TEST(TextDecode, Utf8KeptBomDroppedCp932Converted) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xEF\xBB\xBFwith bom", "with bom"},
      {"日本語", "日本語"},
      {"\x95\x5C", "表"},  // trail byte 0x5C, the backslash
      {"\x83\x7D", "マ"},  // trail byte 0x7D, the closing brace
      {"\x82\xA0\x82\xA2", "あい"},
      {"ok\x81", "ok\xEF\xBF\xBD"},  // a lead byte cut off at the end
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::DecodeResourceText(c.bytes), c.text) << c.bytes;
}

TEST(TextDecode, Utf8Validation) {
  EXPECT_TRUE(text::IsValidUtf8("aé日😀"));
  EXPECT_FALSE(text::IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(text::IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(text::IsValidUtf8("\xE6\x97"));          // cut short
  EXPECT_FALSE(text::IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
