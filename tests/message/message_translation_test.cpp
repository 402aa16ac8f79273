// The stage's message text in the player's language: what a translation shows, what it may
// not change, and what the game does when a stage's translation is missing or damaged.
#include "message/message_translation.h"

#include <algorithm>
#include <tuple>

#include "base/language.h"
#include "message/select_window.h"
#include "message/single_line_window.h"
#include "message/text_window.h"
#include "message_fixture.h"

namespace {

using message_test::MessageTest;
using Lines = std::vector<std::string>;

// Each "{n}" in a source text matches a whole number, with or without a minus sign, and the
// matched digits fill the slots of the translation. A caption has to match an entry from end to
// end; otherwise it is returned as it came.
TEST(MessageTranslation, CaptionsAreLookedUpByTheirDefaultTextWithNumbersStandingIn) {
  MessageTranslation table;
  ASSERT_TRUE(table.AddCaption("もう少しだ！", "Almost there!"));
  ASSERT_TRUE(table.AddCaption("ウェーブ{n}から再開", "Back to wave {n}"));
  ASSERT_TRUE(table.AddCaption("{n}対{n}", "{n} to {n}"));
  // For "残り120秒" the slot has to stop at 12, since the 0 before 秒 belongs to the fixed text. The
  // result is "12" followed by "0 seconds left".
  ASSERT_TRUE(table.AddCaption("残り{n}0秒", "{n}0 seconds left"));
  const struct {
    const char* caption;
    const char* shown;
  } cases[] = {
      {"もう少しだ！", "Almost there!"},
      {"ウェーブ7から再開", "Back to wave 7"},
      {"ウェーブ-12から再開", "Back to wave -12"},
      {"3対10", "3 to 10"},
      // The number gives back the digit that the text after it needs.
      {"残り120秒", "120 seconds left"},
      // Not a whole number, no number, or more text: shown as given.
      {"ウェーブ1.5から再開", "ウェーブ1.5から再開"},
      {"ウェーブから再開", "ウェーブから再開"},
      {"ウェーブ-から再開", "ウェーブ-から再開"},
      {"もう少しだ！！", "もう少しだ！！"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(table.TranslateCaption(c.caption), c.shown) << c.caption;
  // Many numbers in a row end quickly, matched or not.
  std::string many_slots;
  // Each slot needs at least one digit, and 200 digits can be shared among 40 slots in an
  // astronomical number of ways, so trying them one after another would never finish. However they
  // are shared, the slots of the translation stand side by side and give back the same 200 digits.
  for (int i = 0; i < 40; ++i) many_slots += "{n}";
  ASSERT_TRUE(table.AddCaption(many_slots + "x", many_slots + "!"));
  EXPECT_EQ(table.TranslateCaption(std::string(200, '7')), std::string(200, '7'));
  EXPECT_EQ(table.TranslateCaption(std::string(200, '7') + "x"), std::string(200, '7') + "!");
  // A text that cannot take the source's numbers is refused.
  EXPECT_FALSE(table.AddCaption("{n}点", "points"));
  // The slot counts must agree in both directions: one against none was refused above, none
  // against one is refused here. A refused entry is not kept, so "5点" comes back untouched.
  EXPECT_FALSE(table.AddCaption("点", "{n} points"));
  EXPECT_EQ(table.TranslateCaption("5点"), "5点");
}

TEST(MessageTranslation, AMessageStandsForTheDefaultOnlyLineForLine) {
  const Lines original = {"\\\\ChangeSpeaker=Navi", "こんにちは", "@@end", "\\\\WaitKeyPush"};
  const struct {
    Lines translated;
    // The zero-based index of the first line that does not correspond, or -1 if there is none.
    // Commands and labels must be identical, while a text line may say anything but must remain
    // text. When one list just ends early, the index is the length of the shorter: 3 for the
    // missing last line, 4 for the added one.
    int difference;
  } cases[] = {
      {{"\\\\ChangeSpeaker=Navi", "Hello, there", "@@end", "\\\\WaitKeyPush"}, -1},
      {{"\\\\ChangeSpeaker=Pilot", "Hello", "@@end", "\\\\WaitKeyPush"}, 0},
      {{"\\\\ChangeSpeaker=Navi", "\\\\Clear", "@@end", "\\\\WaitKeyPush"}, 1},
      {{"\\\\ChangeSpeaker=Navi", "Hello", "@@fin", "\\\\WaitKeyPush"}, 2},
      {{"\\\\ChangeSpeaker=Navi", "Hello", "@@end"}, 3},
      {{"\\\\ChangeSpeaker=Navi", "Hello", "Again", "@@end", "\\\\WaitKeyPush"}, 2},
      {{"\\\\ChangeSpeaker=Navi", "Hello", "@@end", "\\\\WaitKeyPush", "More"}, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageTranslation::FirstDifference(original, c.translated), c.difference)
        << c.translated[1];
  }
}

// Block(9, {"extra"}) gives "message9{", a tabbed "extra;" and "}", each ending in a newline. The
// line numbers expected in the logs rely on that layout.
std::string Block(int number, const Lines& lines) {
  std::string text = "message" + std::to_string(number) + "{\n";
  for (const std::string& line : lines) text += "\t" + line + ";\n";
  return text + "}\n";
}

// Navi's name in English, and message 1 as a talk with a choice (message 2).
const std::string kDefault =
    std::string(message_test::kSpeakers) +
    Block(1, {"\\\\ChangeSpeaker=Navi", "\\\\ChangeDrawSpeed=2", "あいうえお", "かきく",
              "\\\\WaitKeyPush", "\\\\SelectWindow=2&0", "\\\\WaitKeyPush"}) +
    Block(2, {"はい", "\\\\SetVariable=Answer&yes", "いいえ", "\\\\SetVariable=Answer&no"}) +
    Block(3, {"\\\\ChangeSpeaker=Navi", "みっつめ", "\\\\WaitKeyPush"});
const std::string kEnglishSpeakers =
    "speakers{\n\tNavi{\n\t\tname,Navi;\n\t\tgraphic{\n\t\t\tpass,Face;\n\t\t\tsize,16,16;\n"
    "\t\t\texpression{\n\t\t\t\tnormal,0,0;\n\t\t\t}\n\t\t}\n\t}\n}\n";
// The commands repeat those of kDefault line for line, which is what lets these messages stand in
// for it. The commas in "Hello, pilot" and "Wave {n}, go" are part of the text and have to reach
// the screen.
const std::string kEnglish =
    kEnglishSpeakers +
    Block(1, {"\\\\ChangeSpeaker=Navi", "\\\\ChangeDrawSpeed=2", "Hello, pilot", "Hi",
              "\\\\WaitKeyPush", "\\\\SelectWindow=2&0", "\\\\WaitKeyPush"}) +
    Block(2, {"Yes, sure", "\\\\SetVariable=Answer&yes", "No", "\\\\SetVariable=Answer&no"}) +
    Block(3, {"\\\\ChangeSpeaker=Navi", "Third", "\\\\WaitKeyPush"}) +
    "captions{\n\tcaption{\n\t\tsource,ウェーブ{n};\n\t\ttext,Wave {n}, go;\n\t}\n}\n";

// Puts an English file beside kDefault and runs talks over the pair. LoadIn picks the language and
// builds the manager, Talk opens a window, Play records a whole talk with its choice, and
// Displayed gives what the player reads, as opposed to the default lines that shown_lines returns.
class Translated : public MessageTest {
 protected:
  void TearDown() override {
    SetCurrentLanguage(kDefaultLanguage);
    MessageTest::TearDown();
  }
  int LoadIn(Language language, const std::string& english = kEnglish) {
    SetCurrentLanguage(language);
    // Must be on disk before Load, which reads the folder. It is written for Japanese too, so that
    // run also shows that the English file is left alone.
    dir_.Write("resources/data/message_text.en.txt", english);
    return Load(kDefault);
  }
  std::shared_ptr<MessageWindow> Talk(int message = 1) {
    manager_->CreateTextWindow(message, MessageWindowManager::kBottom);
    // The new window is taken in at the end of a frame, so one has to pass before it is looked up.
    Frame();
    return Window(manager_->talk_window_id());
  }
  // What decides play, frame by frame, through a talk with a choice: the same whatever the
  // player reads.
  using Step = std::tuple<int, Lines, bool, int, int>;
  std::vector<Step> Play() {
    std::vector<Step> steps;
    std::shared_ptr<MessageWindow> window = Talk();
    // Ends when the talk window is gone; the limit keeps a talk that never closes from hanging the
    // test.
    for (int i = 0; i < 200 && window; ++i) {
      steps.emplace_back(window->line_index(), window->shown_lines(), window->waiting_for_key(),
                         manager_->open_window_count(), manager_->GetLastSelectedIndex());
      // The decide key every 40 frames, the cursor down once in the choice.
      int keys = i % 40 == 39 ? MessageWindowManager::kSelectKey : 0;
      // The select key falls on frames 39, 79, 119 and so on, and 100 % 40 is 20, so this replaces
      // none of them.
      if (i == 100) keys = MessageWindowManager::kDownKey;
      Frame(keys);
      // Looked up again every frame, because a pointer held from before would keep a closed window
      // alive and hide that the talk had ended.
      window = Window(manager_->talk_window_id());
    }
    return steps;
  }
  std::vector<std::string> Displayed(const MessageWindow& window) const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < window.shown_lines().size(); ++i)
      lines.push_back(window.DisplayedLine(i));
    return lines;
  }
};

TEST_F(Translated, TheWindowRunsTheDefaultLinesInEveryLanguage) {
  ASSERT_EQ(LoadIn(Language::kJapanese), 0);
  const auto japanese = Play();
  // Copied now, since the next LoadIn replaces the manager and its variables with it.
  const std::string answer = manager_->GetVariable("Answer", MessageWindowManager::kGlobalScope);
  ASSERT_EQ(LoadIn(Language::kEnglish), 0);
  const auto english = Play();
  EXPECT_EQ(english, japanese);
  EXPECT_EQ(manager_->GetVariable("Answer", MessageWindowManager::kGlobalScope), answer);
  // Without this the test would also pass if neither talk ever got as far as storing an answer.
  EXPECT_NE(answer, MessageWindowManager::kNullValue);
}

TEST_F(Translated, ATranslatedLineShowsTheShareTypedOfTheDefaultLine) {
  ASSERT_EQ(LoadIn(Language::kEnglish), 0);
  auto talk = Talk();
  ASSERT_TRUE(talk);
  // "あいうえお" has 5 characters, "Hello, pilot" 12: after k typed, ceil(12k/5) are shown.
  std::vector<std::string> seen;
  for (int i = 0; i < 40 && !talk->waiting_for_key(); ++i) {
    if (!talk->shown_lines().empty()) {
      const std::string shown = talk->DisplayedLine(0);
      // A character can stay on screen for several frames, so only changes are recorded.
      if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    Frame();
  }
  // With k from 1 to 5, 12k/5 is 2.4, 4.8, 7.2, 9.6 and 12, rounded up to 3, 5, 8, 10 and 12
  // characters.
  EXPECT_EQ(seen, (Lines{"Hel", "Hello", "Hello, p", "Hello, pil", "Hello, pilot"}));
  EXPECT_EQ(talk->speaker_name(), "Navi");
  // The shorter translation of "かきく" is whole once its line is.
  EXPECT_EQ(Displayed(*talk), (Lines{"Hello, pilot", "Hi"}));
  EXPECT_EQ(talk->shown_lines(), (Lines{"あいうえお", "かきく"}));
}

TEST_F(Translated, ChoicesAndCaptionsShowTheTranslation) {
  ASSERT_EQ(LoadIn(Language::kEnglish), 0);
  auto talk = Talk();
  for (int i = 0; i < 40 && !talk->waiting_for_key(); ++i) Frame();
  // Answers the key wait, after which the talk runs on to its SelectWindow line; the frames that
  // follow give the child window time to appear.
  Frame(MessageWindowManager::kSelectKey);
  Frames(3);
  auto choice = Window(talk->child_id());
  ASSERT_TRUE(std::dynamic_pointer_cast<SelectWindow>(choice));
  // Message 2 has four lines, but its SetVariable commands are not choices, so two remain.
  EXPECT_EQ(Displayed(*choice), (Lines{"Yes, sure", "No"}));
  EXPECT_EQ(manager_->TranslateCaption("ウェーブ3"), "Wave 3, go");
  EXPECT_EQ(manager_->TranslateCaption("ウェーブ"), "ウェーブ");
}

TEST_F(Translated, ALanguageChosenMidGameReachesTheNextWindow) {
  ASSERT_EQ(LoadIn(Language::kJapanese), 0);
  auto talk = Talk(3);
  Frames(20);
  EXPECT_EQ(Displayed(*talk), Lines{"みっつめ"});
  EXPECT_EQ(talk->speaker_name(), "ナビ");
  manager_->CloseWindow(talk->id(), 0);
  Frame();
  // There is no new Load here: the manager that was set up in Japanese has to turn to the English
  // file for the next window by itself.
  SetCurrentLanguage(Language::kEnglish);
  talk = Talk(3);
  Frames(20);
  EXPECT_EQ(Displayed(*talk), Lines{"Third"});
  EXPECT_EQ(talk->speaker_name(), "Navi");
}

// Each broken translation: the log line the author reads, and what the player is shown then.
struct BrokenTranslation {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string english;
  std::string logged;
  Lines message3;  // what message 3 shows
};

class TranslationFallback : public Translated,
                            public ::testing::WithParamInterface<BrokenTranslation> {};

TEST_P(TranslationFallback, LogsTheFileAndShowsTheDefaultText) {
  const BrokenTranslation& broken = GetParam();
  // However broken the translation is, Init still succeeds, because the default text is enough to
  // play.
  ASSERT_EQ(LoadIn(Language::kEnglish, broken.english), 0);
  auto talk = Talk(3);
  Frames(20);
  EXPECT_EQ(Displayed(*talk), broken.message3);
  EXPECT_TRUE(log_.Contains(broken.logged)) << log_.Text();
  // Once for the stage, not for every window.
  manager_->CloseWindow(talk->id(), 0);
  Frame();
  // Cleared only after the first window has reported the problem, so any mention of the file from
  // here on would be a repeat.
  log_.Clear();
  Talk(3);
  EXPECT_FALSE(log_.Contains("message_text.en.txt")) << log_.Text();
}

// The line after the last of a text.
std::string LineAfter(const std::string& text) {
  // "a\nb\n" has two newlines and gives 3, the line on which appended text starts. This holds for
  // a text that ends in a newline.
  return std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationFallback,
    ::testing::Values(
        BrokenTranslation{"Damaged",
                          kEnglish + "}\n",
                          "\"message_text.en.txt\"を読み込めません。(" + LineAfter(kEnglish) +
                              "行目の'}'に対応する'{'がありません) 既定のメッセージを表示します。",
                          {"みっつめ"}},
        BrokenTranslation{"Unclosed",
                          kEnglish + "message9{\n",
                          "\"message_text.en.txt\"を読み込めません。(" + LineAfter(kEnglish) +
                              "行目の'{'が閉じていません)",
                          {"みっつめ"}},
        BrokenTranslation{"MessageMissing",
                          kEnglishSpeakers + Block(1, {"\\\\ChangeSpeaker=Navi"}),
                          "\"message_text.en.txt\"にmessage3がありません。既定のメッセージを表示"
                          "します。",
                          {"みっつめ"}},
        BrokenTranslation{
            "CommandChanged",
            Block(3, {"\\\\ChangeSpeaker=Pilot", "Third", "\\\\WaitKeyPush"}) + kEnglish,
            "\"message_text.en.txt\"のmessage3(2行目)のコマンドか行の数が"
            "\"message_text.txt\"と違います。既定のメッセージを表示します。",
            {"みっつめ"}},
        BrokenTranslation{"ExtraMessage",
                          kEnglish + Block(9, {"extra"}),
                          "\"message_text.en.txt\"のmessage9は\"message_text.txt\"にありません。",
                          {"Third"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Translated, AStageWithoutATranslationBesideItsMessagesShowsTheDefault) {
  SetCurrentLanguage(Language::kEnglish);
  // The translation is there, but the message text that overrides the shipped one is not
  // beside it: its messages are not the ones translated.
  dir_.Write("resources/data/message_text.en.txt", kEnglish);
  dir_.Write("resources/test_data/message_text.txt", kDefault);
  ASSERT_EQ(Load(kDefault), 0);
  auto& files = FileLoadManager::GetInstance();
  // Has to follow Load, which removes the loaders already there.
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/test_data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  // The same manager is initialised a second time, now reading its messages from the folder added
  // last.
  ASSERT_EQ(manager_->Init(), 0);
  // Cleared after Init, so the line expected below must come from opening the talk: that is when
  // the translation is looked for.
  log_.Clear();
  auto talk = Talk(3);
  Frames(20);
  // Both folders hold the same default text, so the English file would have matched line for line;
  // "Third" here would mean that it had been used.
  EXPECT_EQ(Displayed(*talk), Lines{"みっつめ"});
  EXPECT_EQ(talk->speaker_name(), "ナビ");
  EXPECT_TRUE(
      log_.Contains("MessageWindowManager::LoadTranslation 翻訳ファイル"
                    "\"message_text.en.txt\"がありません。既定のメッセージを表示します。"))
      << log_.Text();
}

}  // namespace
