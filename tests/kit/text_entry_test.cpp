/*
 * Drives a text entry with simulated typing, key presses and input method text, then reads back
 * its contents and state. Open makes an entry 20 narrow places wide and gives it focus, so what
 * the test types lands there, and TearDown closes it.
 */
#include "kit/text_entry.h"

#include <gtest/gtest.h>

#include "kit/input.h"

namespace {

using namespace kit::input;

class TextEntryTest : public ::testing::Test {
 protected:
  // Also runs after a test has closed the entry itself; a second close only returns -1.
  void TearDown() override { CloseTextEntry(entry_); }
  void Open(bool cancel_allowed = false) {
    entry_ = OpenTextEntry(20, cancel_allowed);
    ASSERT_GE(entry_, 0);
    ASSERT_EQ(FocusTextEntry(entry_), 0);
  }
  int entry_ = -1;
};

TEST_F(TextEntryTest, HoldsTwentyNarrowPlacesAndNeverSplitsACharacter) {
  // Width counts, not bytes or characters: ten wide kana fill the 20 places at two each, while
  // half-width kana take one each.
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"あいうえおかきくけこさしす", "あいうえおかきくけこ"},
      {"abcdefghijklmnopqrsあ", "abcdefghijklmnopqrs"},    // 19 + 2 does not fit
      {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ"},  // half-width kana
  };
  for (const auto& c : cases) {
    Open();
    kit::test::TypeText(c.typed);
    EXPECT_EQ(TextEntryText(entry_), c.kept) << c.typed;
    EXPECT_LE(TextWidthUnits(TextEntryText(entry_)), 20);
    CloseTextEntry(entry_);
  }
}

TEST_F(TextEntryTest, BackspaceEnterAndTheInputMethod) {
  Open();
  kit::test::TypeText("名前a");
  kit::test::PressTextKey(kBackspace);
  // The first Backspace removes "a", the second the whole of "前", however many bytes it has.
  kit::test::PressTextKey(kBackspace);
  EXPECT_EQ(TextEntryText(entry_), "名");
  // While the input method composes, Enter and Backspace are its own.
  kit::test::ComposeText("かな");
  EXPECT_EQ(TextEntryComposition(entry_), "かな");
  kit::test::PressTextKey(kReturn);
  kit::test::PressTextKey(kBackspace);
  EXPECT_EQ(GetTextEntryState(entry_), kTextEntryTyping);
  // Empty composition text ends composing, so Return below reaches the entry again.
  kit::test::ComposeText("");
  kit::test::TypeText("仮名");
  kit::test::PressTextKey(kEscape);  // cancel is not allowed
  EXPECT_EQ(GetTextEntryState(entry_), kTextEntryTyping);
  kit::test::PressTextKey(kReturn);
  EXPECT_EQ(GetTextEntryState(entry_), kTextEntryDone);
  kit::test::TypeText("late");
  EXPECT_EQ(TextEntryText(entry_), "名仮名");
}

TEST_F(TextEntryTest, OnlyTheFocusedEntryTypesAndEscapeCancelsWhereAllowed) {
  Open(true);
  // Opening a second entry leaves the focus on the first.
  const int other = OpenTextEntry(20, false);
  kit::test::TypeText("x");
  EXPECT_EQ(TextEntryText(other), "");
  kit::test::PressTextKey(kEscape);
  EXPECT_EQ(GetTextEntryState(entry_), kTextEntryCancelled);
  EXPECT_EQ(CloseTextEntry(other), 0);
  EXPECT_EQ(CloseTextEntry(other), -1);
  EXPECT_EQ(GetTextEntryState(other), -1);
  EXPECT_EQ(OpenTextEntry(0, false), -1);
}

}  // namespace
