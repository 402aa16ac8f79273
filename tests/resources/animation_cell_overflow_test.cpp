// Frames given by cell whose pixel position is past what an int holds draw nothing; the
// file still loads and its other frames are cut as usual.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kit/screen.h"
#include "resources/animation_data.h"
#include "resources/data_script.h"

namespace {

TEST(AnimationCellOverflow, FarCellDrawsNothingAndNearCellIsCut) {
  kit::screen::Pixels pixels;
  pixels.width = 128;
  pixels.height = 64;
  pixels.argb.assign(128 * 64, 0xFF808080u);
  const AnimLib::GraphicTable table = {{"sheet", kit::screen::FromPixels(pixels)}};
  // 30000 cells of 100000 pixels each once overflowed an int.
  const std::string text =
      "version{3;}size{64,64;}graph_pass{sheet;}animation{"
      "far{size,100000,100000;frame{coordinates,block;30000,0;0,-30000;}}"
      "near{size,64,64;frame{coordinates,block;1,0;}}}";
  DataScript script;
  ASSERT_EQ(script.LoadFromMemory(text.data(), text.size()), 0);
  AnimLib::AnimationData set;
  ASSERT_EQ(set.Load(script, &table), AnimLib::AnimationData::kOk);
  ASSERT_EQ(set.unit_count(), 2);
  const AnimLib::AnimationUnit* far = set.units()[0].get();
  const AnimLib::AnimationUnit* near = set.units()[1].get();
  if (far->name != "far") std::swap(far, near);
  ASSERT_EQ(far->frame_count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(far->frames[i].image, -1) << i;
    EXPECT_EQ(far->frame_graphics[i + 1], -1) << i;
  }
  ASSERT_EQ(near->frame_count, 1);
  EXPECT_EQ(near->frames[0].x, 64);
  EXPECT_GE(near->frame_graphics[1], 0);
}

}  // namespace
