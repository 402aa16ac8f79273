// What the game scene shows around play: nothing drawn over what the player must read, and
// the pause reached by every way the player or the window asks for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/key.h"
#include "game/information_area.h"
#include "game/level_change_effect.h"
#include "game/screen_layout.h"
#include "game_fixture.h"
#include "kit/window.h"
#include "message/message_window_manager.h"
#include "world/wave_counters.h"

namespace game_test {
namespace {

std::vector<kit::test::DrawCall> DrawnIn(const std::function<void()>& frame) {
  kit::test::ClearDrawCalls();
  kit::test::RecordDraws(true);
  frame();
  kit::test::RecordDraws(false);
  return kit::test::DrawCalls();
}

const kit::test::DrawCall* FindText(const std::vector<kit::test::DrawCall>& calls,
                                    const std::string& prefix) {
  for (const auto& call : calls) {
    if (call.kind == "text" && call.text.rfind(prefix, 0) == 0) return &call;
  }
  return nullptr;
}

class Presentation : public GameTest {
 protected:
  void TearDown() override {
    ScreenLayout::GetInstance().set_checking(false);
    GameTest::TearDown();
  }
};

// Escape pauses and resumes beside the pause key; a focus lost while the game already waits
// asks for no second pause once the player has resumed.
TEST_F(Presentation, EscapePausesAndAPauseDuringThePauseIsNotRepeated) {
  ASSERT_EQ(Start(), 0);
  Frame({Key::kBack});
  EXPECT_TRUE(game_->paused());
  kit::test::Focus(false);
  kit::win::Pump();
  kit::test::Focus(true);
  kit::test::LoseController();
  Frame();
  Frame({Key::kBack});
  EXPECT_FALSE(game_->paused());
  Frame();
  EXPECT_FALSE(game_->paused()) << "the suspension during the pause came back";
  // A focus lost in play pauses with the pause screen on show.
  kit::test::Focus(false);
  kit::win::Pump();
  kit::test::Focus(true);
  const auto calls = DrawnIn([&] { Frame(); });
  EXPECT_TRUE(game_->paused());
  EXPECT_NE(FindText(calls, "PAUSE"), nullptr);
}

// The pause help names the key of every action, Heal and Pause included, on four lines that
// stay clear of the "PAUSE" title.
TEST_F(Presentation, PauseHelpNamesEveryAction) {
  ASSERT_EQ(Start(), 0);
  const auto calls = DrawnIn([&] { Frame({Key::kPause}); });
  const auto* title = FindText(calls, "PAUSE");
  ASSERT_NE(title, nullptr);
  int lines = 0;
  for (const char* action : {"[Move:", "[Shot:", "[Barrier:", "[Heal:"}) {
    const auto* line = FindText(calls, action);
    ASSERT_NE(line, nullptr) << action;
    EXPECT_LE(line->args[1] + 32, title->args[1]) << action << " runs into the title";
    ++lines;
  }
  EXPECT_EQ(lines, 4);
  EXPECT_NE(FindText(calls, "[Heal:S-Key] [Pause:"), nullptr);
}

// The wave's count and the results are written on a dimmed panel; the result has the screen
// to itself, so the HUD steps aside while it runs and comes back after it.
TEST_F(Presentation, CountsAndResultsStandOnADimmedPanel) {
  ASSERT_EQ(Start(), 0);
  auto panel = [](const std::vector<kit::test::DrawCall>& calls) {
    for (const auto& call : calls) {
      if (call.kind == "box" && call.color == 0 && call.blend_mode != 0 && call.blend_param > 100 &&
          call.args[0] > 0) {
        return true;
      }
    }
    return false;
  };
  WaveCounters::GetInstance().AddWaveScore(100);
  ASSERT_EQ(game_->StartWaveEndScoreCounting(), 0);
  auto calls = DrawnIn([&] { Frame(); });
  EXPECT_TRUE(panel(calls));
  EXPECT_NE(FindText(calls, "SCORE:"), nullptr) << "the HUD stays beside the count";
  for (int i = 0; i < 330; ++i) Frame();
  calls = DrawnIn([&] { Frame(); });
  EXPECT_FALSE(panel(calls)) << "the count is over";
  ASSERT_EQ(game_->StartResultCounting(0), 0);
  calls = DrawnIn([&] { Frame(); });
  EXPECT_TRUE(panel(calls));
  EXPECT_EQ(FindText(calls, "SCORE:"), nullptr) << "the HUD over the result";
  EXPECT_NE(FindText(calls, "Final Score"), nullptr);
}

// A caption at the top moves the HUD's top line below it, and the banner keeps beside the
// meter: the layout check sees no two parts overlap.
TEST_F(Presentation, TopCaptionAndBannerLeaveTheHudReadable) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(MessageWindowManager::GetInstance().Init(), 0);
  ScreenLayout& layout = ScreenLayout::GetInstance();
  layout.set_checking(true);
  const uint64_t overlaps = layout.overlaps();
  ASSERT_GE(game_->CreateSingleLineWindow("caption", 200, "Top"), 0);
  game_->StartLevelChangeEffect(3);
  Frame();
  bool seen_banner = false;
  for (int i = 0; i < 100; ++i) {
    const auto calls = DrawnIn([&] { Frame(); });
    const auto* score = FindText(calls, "SCORE:");
    ASSERT_NE(score, nullptr);
    EXPECT_GE(score->args[1], 26) << "under the caption";
    seen_banner = seen_banner || !game_->level_change_effect()->drawn().Empty();
  }
  EXPECT_TRUE(seen_banner);
  EXPECT_EQ(layout.overlaps(), overlaps);
}

}  // namespace
}  // namespace game_test
