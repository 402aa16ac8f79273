/*
 * Checks that the prompts, the pause help and the captions name whatever key or controller button
 * is bound at the moment of the call. The tests change bindings through the kit's input functions
 * and then compare the texts built by key_prompt. Bindings, controller prompts and the current
 * language are shared state outside the test objects, so the fixture resets the input before and
 * after each test, and a test that changes the language sets it back itself.
 */
#include "game/key_prompt.h"

#include <gtest/gtest.h>

#include "base/language.h"
#include "kit/input.h"
#include "kit/testing.h"

namespace {

using namespace kit::input;

// Keys as the game binds them at start-up, then as the settings may change them.
class KeyPrompt : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Static and free of test state, so a test can also call it between its cases. The two binds
  // come after the clearing, which would otherwise undo them: Space is the key the prompts name
  // for Pause.
  static void Reset() {
    ResetControls();
    kit::test::ClearKeyBindings();
    kit::test::ReleaseAll();
    BindKeyToPad(kPadButton12, kSpace);
    BindKeyToPad(kPadButton9, kEscape);
  }
};

// With the default keys the prompts read as they always have; the pause help now also names
// Heal and Pause.
TEST_F(KeyPrompt, DefaultKeysGiveTheTextsTheGameHasAlwaysShown) {
  // The texts must be the same in both languages.
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    SetCurrentLanguage(language);
    EXPECT_EQ(key_prompt::TitlePrompt(), "PUSH SPACE OR C-KEY");
    EXPECT_EQ(key_prompt::ToTitle(), "C-Key To Title");
    EXPECT_EQ(key_prompt::HelpLine(0), "[Move:LEFTorRIGHT-Key] [Jump:C-Key]");
    EXPECT_EQ(key_prompt::HelpLine(1), "[Shot:A-Key] [HorizontalShot:X-Key]");
    EXPECT_EQ(key_prompt::HelpLine(2), "[Barrier:D-Key] [MakeClone:Z-Key]");
    EXPECT_EQ(key_prompt::HelpLine(3), "[Heal:S-Key] [Pause:Space-Key]");
  }
  // The language outlives the test, so it is put back for whatever runs next.
  SetCurrentLanguage(Language::kJapanese);
}

TEST_F(KeyPrompt, RemappedUnboundAndControllerKeysAreNamedAsTheyAreNow) {
  struct Case {
    const char* what;
    void (*set)();
    const char* title;
    const char* to_title;
    const char* help0;
    const char* help3;
  };
  // Each case rebinds and then lists the expected texts. With two keys on Jump the prompts name K,
  // the first in the list. An unbound action reads "---" in the help, but the title prompt drops
  // its half and asks for Space alone. When Pause and Jump share C, the title names it once
  // instead of "C-KEY OR C-KEY".
  const Case cases[] = {
      {"Jump on K and Space, Pause on P, moving on A and D",
       [] {
         SetKeysForBit(kPadButton3, {0x25, kSpace});
         SetKeysForBit(kPadButton12, {kP});
         SetKeysForBit(kPadLeft, {kA});
         SetKeysForBit(kPadRight, {kD});
       },
       "PUSH P-KEY OR K-KEY", "K-Key To Title", "[Move:AorD-Key] [Jump:K-Key]",
       "[Heal:S-Key] [Pause:P-Key]"},
      {"Jump and Heal unbound",
       [] {
         SetKeysForBit(kPadButton3, {});
         SetKeysForBit(kPadButton5, {});
       },
       "PUSH SPACE", "--- To Title", "[Move:LEFTorRIGHT-Key] [Jump:---]",
       "[Heal:---] [Pause:Space-Key]"},
      {"Pause on C as well as jump", [] { SetKeysForBit(kPadButton12, {kC}); }, "PUSH C-KEY",
       "C-Key To Title", "[Move:LEFTorRIGHT-Key] [Jump:C-Key]", "[Heal:S-Key] [Pause:C-Key]"},
      {"a controller in use", [] { kit::test::UseControllerPrompts(true); },
       "PUSH START-BUTTON OR A-BUTTON", "A-Button To Title", "[Move:D-Pad] [Jump:A-Button]",
       "[Heal:LB-Button] [Pause:Start-Button]"},
      {"a controller with jump on b",
       [] {
         kit::test::UseControllerPrompts(true);
         // Controller buttons can be remapped too, and the prompts then follow the new button: B
         // replaces A in all three Jump texts, while Pause stays on Start.
         SetControlsForBit(kPadButton3, {ControlFromName("b")});
       },
       "PUSH START-BUTTON OR B-BUTTON", "B-Button To Title", "[Move:D-Pad] [Jump:B-Button]",
       "[Heal:LB-Button] [Pause:Start-Button]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, keys remapped by one case would still be bound in the next.
    Reset();
    c.set();
    EXPECT_EQ(key_prompt::TitlePrompt(), c.title);
    EXPECT_EQ(key_prompt::ToTitle(), c.to_title);
    EXPECT_EQ(key_prompt::HelpLine(0), c.help0);
    EXPECT_EQ(key_prompt::HelpLine(3), c.help3);
  }
}

// A stage's captions name keys through markers, which follow the keys as they are now.
TEST_F(KeyPrompt, CaptionMarkersBecomeTheBoundKeys) {
  struct Case {
    const char* text;
    bool controller;
    const char* shown;
  };
  // A marker becomes the bare key name, without the "-Key" ending of the help lines. Markers with
  // an unknown action, no closing brackets or no "Key:" part stay exactly as written, and the rest
  // of the text is still expanded.
  const Case cases[] = {
      {"<<Key:Shot>>:fan  <<Key:SideShot>>:side", false, "A:fan  X:side"},
      {"<<Key:Shot>>:fan  <<Key:SideShot>>:side", true, "X:fan  B:side"},
      {"<<Key:Heal>><<Key:Heal>>", false, "SS"},
      {"<<Key:Dance>> and <<Key:Shot", false, "<<Key:Dance>> and <<Key:Shot"},
      {"<<Shot>> stays, <<Key:Pause>> goes", false, "<<Shot>> stays, Space goes"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    kit::test::UseControllerPrompts(c.controller);
    EXPECT_EQ(key_prompt::ExpandKeyNames(c.text), c.shown) << c.text;
  }
  // Back to keyboard names, since the lines below check keys and not buttons.
  kit::test::UseControllerPrompts(false);
  SetKeysForBit(kPadButton4, {});
  EXPECT_EQ(key_prompt::ExpandKeyNames("<<Key:Shot>>:fan"), "---:fan");
  // The same marker goes from "---" to K as soon as a key is bound again, so nothing is remembered
  // from the earlier call.
  SetKeysForBit(kPadButton4, {0x25});
  EXPECT_EQ(key_prompt::ExpandKeyNames("<<Key:Shot>>:fan"), "K:fan");
}

}  // namespace
