// An expression cell so far out on the face sheet that its pixel position is past what an int
// holds is refused like any other cell off the sheet, and the speaker keeps its other cells.
#include <string>

#include "message_fixture.h"

namespace message_test {
namespace {

TEST_F(MessageTest, ExpressionCellPastIntRangeIsRefused) {
  // 30000 cells of 100000 pixels each once overflowed an int.
  const std::string text =
      "speakers{\n"
      "\tFar{name,F;graphic{pass,Face;size,100000,100000;expression{far,30000,0;low,0,30000;}}}\n"
      "\tNear{name,N;graphic{pass,Face;size,16,16;expression{far,30000,0;ok,1,0;}}}\n"
      "}\n";
  ASSERT_EQ(Load(text), 0);
  const std::string refused =
      "MessageWindowManager::LoadMessageFromFile:話者定義が不完全です。表情画像の読み込みに失敗"
      "しました。";
  for (const char* line : {"(Far,30000,0)", "(Far,0,30000)", "(Near,30000,0)"}) {
    EXPECT_TRUE(log_.Contains(refused + line + "\n")) << line;
  }
  auto near = manager_->GetSpeaker("Near");
  ASSERT_TRUE(near);
  EXPECT_EQ(near->expressions.count("far"), 0u);
  EXPECT_EQ(near->default_expression, near->expressions.at("ok"));
}

// A cell as wide as an int holds, one cell in: its corner fits an int, its far edge does not.
TEST_F(MessageTest, ACellWhoseFarEdgeIsPastIntRangeIsRefused) {
  const std::string text =
      "speakers{\n"
      "\tHuge{name,H;graphic{pass,Face;size,2147483647,2147483647;"
      "expression{first,0,0;next,1,1;}}}\n"
      "}\n";
  ASSERT_EQ(Load(text), 0);
  EXPECT_TRUE(log_.Contains("表情画像の読み込みに失敗しました。(Huge,1,1)\n")) << log_.Text();
}

}  // namespace
}  // namespace message_test
