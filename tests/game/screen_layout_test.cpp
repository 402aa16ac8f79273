/*
 * Checks how the screen layout finds parts that cover each other and how it counts them over
 * frames. FindOverlaps judges one set of placed parts; Report takes one frame's parts and adds to
 * the counters while checking is on.
 */
#include "game/screen_layout.h"

#include <gtest/gtest.h>

namespace {

using Part = ScreenLayout::Part;

TEST(ScreenLayout, OnlyPartsOfDifferentKindsThatSharePixelsOverlap) {
  // Covers rows 504 to 599. A HUD row at 480 with height 24 ends at row 503 and only touches it;
  // starting at 481 it shares row 504.
  const ScreenRect talk{0, 504, 800, 96};
  struct Case {
    const char* what;
    ScreenLayout::Placed other;
    bool overlaps;
  };
  const Case cases[] = {
      {"a caption on the talk", {ScreenLayout::kCaption, {0, 574, 800, 26}}, true},
      {"the HUD's row just above it", {ScreenLayout::kHud, {4, 480, 100, 24}}, false},
      {"one pixel into it", {ScreenLayout::kHud, {4, 481, 100, 24}}, true},
      {"a choice on its own talk", {ScreenLayout::kTalk, {0, 460, 300, 60}}, false},
      {"beside it", {ScreenLayout::kBanner, {800, 504, 10, 10}}, false},
      {"an empty banner", {ScreenLayout::kBanner, {100, 510, 0, 90}}, false},
  };
  for (const Case& c : cases) {
    const auto found = ScreenLayout::FindOverlaps({{ScreenLayout::kTalk, talk}, c.other});
    EXPECT_EQ(found.size(), c.overlaps ? 1u : 0u) << c.what;
  }
}

// Checking counts the frames each part was on screen and the frames with an overlap; without
// it a report costs nothing and counts nothing.
TEST(ScreenLayout, ChecksCountFramesPartsAndOverlaps) {
  // A local object, so its counters start at zero, apart from the shared instance.
  ScreenLayout layout;
  layout.set_checking(false);
  layout.Report({{ScreenLayout::kHud, {0, 0, 10, 10}}, {ScreenLayout::kTalk, {0, 0, 10, 10}}});
  EXPECT_EQ(layout.frames(), 0u);
  layout.set_checking(true);
  layout.Report({{ScreenLayout::kHud, {0, 0, 10, 10}}, {ScreenLayout::kTalk, {0, 20, 10, 10}}});
  layout.Report({{ScreenLayout::kHud, {0, 0, 10, 10}}, {ScreenLayout::kTalk, {5, 5, 10, 10}}});
  layout.Report({{ScreenLayout::kResult, {}}});
  // The third report holds only an empty part, yet it still counts as a frame.
  EXPECT_EQ(layout.frames(), 3u);
  EXPECT_EQ(layout.overlaps(), 1u);
  EXPECT_EQ(layout.frames_with(ScreenLayout::kHud), 2u);
  EXPECT_EQ(layout.frames_with(ScreenLayout::kResult), 0u) << "an empty panel is not shown";
}

}  // namespace
