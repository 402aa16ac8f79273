/*
 * Drives the title screen frame by frame through the shared fixture: keys go in, and the tests
 * read back its state, the cursor, the drawn texts, the sounds played, the scenes asked for and
 * the values left in the shared data. A test starts the title, usually opens the menu from the
 * prompt, then presses keys. A chosen scene is only recorded as asked for, so the title goes on
 * running, and tests end it by hand before they check the cursor position it leaves. The manual
 * tests add a message box answer and a scratch folder with or without manual files. The last two
 * tests exercise the menu's list without a title.
 */
#include "app/scenes/title.h"

#include <filesystem>

#include "app/save/game_play_informations.h"
#include "app/scenes/menu_items.h"
#include "base/language.h"
#include "game/back_ground.h"
#include "kit/system.h"
#include "title_fixture.h"

namespace {

using namespace kit::input;
using title_test::SceneTest;

// Updates spent in each state that passes by itself: the flash, the slide in and the slide out. A
// key press that enters one, followed by 30 waits, is still inside it; the 31st wait leaves it.
constexpr int kTimedStateUpdates = 31;

class TitleTest : public SceneTest {
 protected:
  // Content is loaded before a title exists, because Title::Init throws when the action sets are
  // missing. The title itself is left to each test, which can then change records, language or
  // data first.
  void SetUp() override {
    SceneTest::SetUp();
    LoadContent();
    data_ = scenes_->Data();
  }
  // Ends the title only if its Init succeeded, since one test leaves a title whose Init threw. The
  // title goes before the base class drops the file loaders.
  void TearDown() override {
    if (title_ != nullptr && title_->IsInitialized()) title_->End();
    title_.reset();
    SceneTest::TearDown();
  }

  // Replaces an earlier title without ending it, so tests that start twice call End first. A
  // failed assertion leaves only this helper, not the test that called it.
  void Start() {
    title_ = std::make_unique<Title>(*scenes_);
    ASSERT_EQ(title_->Init(data_), 0);
  }
  // One press is one frame. Frame releases all keys first, so the same key in two successive calls
  // counts as two presses.
  void Press(std::initializer_list<int> keys) { Frame(*title_, keys); }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) Frame(*title_);
  }
  // From the prompt through the flash and the slide to the menu.
  void OpenMenu() {
    // This frame already enters the flash, so of the 62 that follow the 31st starts the slide and
    // the 62nd reaches the menu.
    Press({kC});
    Wait(2 * kTimedStateUpdates);
    ASSERT_EQ(title_->state(), Title::kMenu);
  }

  // Read by the title in Init and filled for the next scene. It is the scene manager's own
  // container unless a test puts in a fresh one to start without earlier values.
  std::shared_ptr<DataContainer> data_;
  std::unique_ptr<Title> title_;
};

// Goes once round the states: prompt, flash, slide in, menu, slide out and prompt again.
TEST_F(TitleTest, PromptFlashesSlidesTheMenuInAndABringsThePromptBack) {
  Start();
  EXPECT_EQ(title_->state(), Title::kPrompt);
  Wait(3);
  EXPECT_EQ(title_->state(), Title::kPrompt) << "nothing happens without a key";
  Press({kC});
  EXPECT_EQ(title_->state(), Title::kPromptFlash);
  EXPECT_EQ(Played("TitleSelect"), 1);
  // The update that changes the state counts as the first of the 31.
  Wait(kTimedStateUpdates - 1);
  EXPECT_EQ(title_->state(), Title::kPromptFlash);
  Wait(1);
  EXPECT_EQ(title_->state(), Title::kMenuIn);
  Wait(kTimedStateUpdates);
  EXPECT_EQ(title_->state(), Title::kMenu);

  Press({kA});
  EXPECT_EQ(title_->state(), Title::kMenuOut);
  EXPECT_EQ(Played("Cancel"), 1);
  Wait(kTimedStateUpdates);
  EXPECT_EQ(title_->state(), Title::kPrompt);
  EXPECT_TRUE(SoundManager::GetInstance().IsCurrentMusic("Title"));
}

// Escape goes back as A does, in the menu and on the play records; at the prompt, where there
// is nothing to go back to, it starts nothing.
TEST_F(TitleTest, EscapeGoesBackFromTheMenu) {
  // Escape acts through the pad button it is bound to here, so the binding comes before the first
  // press.
  BindKeyToPad(kPadButton9, kEscape);
  Start();
  Press({kEscape});
  // A flash begun by Escape would last 31 updates and still be showing after these two frames.
  Wait(2);
  EXPECT_EQ(title_->state(), Title::kPrompt);
  OpenMenu();
  Press({kEscape});
  EXPECT_EQ(title_->state(), Title::kMenuOut);
  EXPECT_EQ(Played("Cancel"), 1);
}

// Rows run from 0 to 7: start, manual, records, quit, version, settings, replays, practice. Up
// from 0 lands on 7, three more presses reach the version on 4, and four presses down go by 5, 6
// and 7 back to 0.
TEST_F(TitleTest, CursorWrapsBothWaysAndTheVersionShowsOnItsRow) {
  Start();
  OpenMenu();
  kit::test::RecordDraws(true);
  Press({kUp});
  EXPECT_EQ(title_->menu().cursor, Title::kPractice) << "practice is the last row";
  EXPECT_EQ(Played("Select"), 1);
  EXPECT_TRUE(TextsDrawn("1.1.0").empty());
  while (title_->menu().cursor != Title::kVersion) {
    // Cleared before each press, so the texts examined after the loop were drawn in its last frame
    // alone.
    kit::test::ClearDrawCalls();
    Press({kUp});
  }
  const auto version = TextsDrawn("1.1.0");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].args[1], 300);
  EXPECT_EQ(version[0].blend_mode, 0) << "drawn after the blended texts";

  while (title_->menu().cursor != Title::kStart) {
    kit::test::ClearDrawCalls();
    Press({kDown});
  }
  EXPECT_TRUE(TextsDrawn("1.1.0").empty());
  Press({kDown});
  Press({kDown});
  EXPECT_EQ(title_->menu().cursor, Title::kRecords);
  // The scroll is a fractional row number; here it has caught up with the cursor on row 2.
  EXPECT_EQ(title_->menu().scroll, 2.0);
}

TEST_F(TitleTest, StartingAGameHandsTheNewGameOverAndKeepsACursorMovedInTheSameFrame) {
  data_->Set("ContinueFlag", true);  // left over from an earlier game's continue
  Start();
  OpenMenu();
  // Both keys go down in one frame: C chooses row 0 while Up takes the cursor round to row 7. The
  // game must still be the scene asked for, and 7 the position left behind.
  Press({kC, kUp});
  EXPECT_EQ(requested_, std::vector<std::string>{"Game"});
  EXPECT_EQ(scenes_->NextScene(), "Scene_0");
  EXPECT_EQ(Played("Define"), 1);
  std::string initializer, event;
  // The starting values differ from those expected, so a Get that wrote nothing could not pass.
  int param = 0;
  bool continued = true;
  EXPECT_EQ(data_->Get("GameInitializerID", initializer), 0);
  EXPECT_EQ(data_->Get("GameStartEvent", event), 0);
  EXPECT_EQ(data_->Get("GameStartEventParam", param), 0);
  EXPECT_EQ(data_->Get("ContinueFlag", continued), 0);
  EXPECT_EQ(initializer, "NormalStageInitializer");
  EXPECT_EQ(event, "StartEvent");
  EXPECT_EQ(param, 1);
  EXPECT_FALSE(continued);
  bool taped = false;
  EXPECT_EQ(data_->Get("TapeNewGame", taped), 0);
  EXPECT_TRUE(taped) << "a game from the title is kept as a replay";

  EXPECT_EQ(title_->state(), Title::kMenu) << "the title stays as it is until it ends";
  EXPECT_EQ(title_->End(), 0);
  int position = -1;
  EXPECT_EQ(data_->Get("TitleCurPos", position), 0);
  EXPECT_EQ(position, Title::kPractice);
  EXPECT_FALSE(SoundManager::GetInstance().IsMusicSet());
}

// Going up from row 0 passes 7 and 6 and stops at 5. End leaves the title's music set here,
// whereas ending for a game removes it.
TEST_F(TitleTest, TheSettingsRowOpensTheSettingsWithTheMusicPlayingOn) {
  Start();
  OpenMenu();
  while (title_->menu().cursor != Title::kSettings) Press({kUp});
  Press({kC});
  EXPECT_EQ(requested_, std::vector<std::string>{"Settings"});
  EXPECT_EQ(Played("Define"), 1);
  EXPECT_EQ(title_->End(), 0);
  int position = -1;
  EXPECT_EQ(data_->Get("TitleCurPos", position), 0);
  EXPECT_EQ(position, Title::kSettings);
  EXPECT_TRUE(SoundManager::GetInstance().IsCurrentMusic("Title"));
}

// One title serves all three rows in turn, since asking for the records scene leaves it in its
// menu.
TEST_F(TitleTest, RecordsQuitAndVersionRows) {
  Start();
  OpenMenu();
  Press({kDown});
  Press({kDown});
  Press({kC});
  EXPECT_EQ(requested_, std::vector<std::string>{"ViewPlayInformations"});
  EXPECT_EQ(Played("Define"), 1);

  Press({kDown, kDown});  // one press, one row
  // The doubled key moved the cursor from 2 to 3; this press takes it to 4.
  Press({kDown});
  EXPECT_EQ(title_->menu().cursor, Title::kVersion);
  // Choosing the version row only gives the cancel sound and asks for no scene, so the list of
  // requests must keep its length of one.
  kit::test::ClearSoundLog();
  Press({kC});
  EXPECT_EQ(Played("Cancel"), 1);
  EXPECT_EQ(requested_.size(), 1u);

  Press({kUp});
  // Quitting shows in what EndFrame returns, not as a requested scene.
  Press({kC});
  EXPECT_EQ(scenes_->EndFrame(), 1) << "終了 ends the program after this frame";
}

TEST_F(TitleTest, TheReplayAndPracticeRowsOpenTheirScenesAfterTheOriginalRows) {
  const struct {
    int row;
    const char* text;
    const char* kind;
  } cases[] = {
      {Title::kReplays, "リプレイ", "ReplayTheatre"},
      {Title::kPractice, "練習", "Practice"},
  };
  for (const auto& c : cases) {
    // A fresh container keeps the position left by the first round out of the second. Each round
    // then starts from row 0 and goes down six rows to the replays or seven to practice.
    data_ = std::make_shared<DataContainer>();
    requested_.clear();
    kit::test::ClearSoundLog();
    Start();
    OpenMenu();
    EXPECT_EQ(title_->menu().items[Title::kVersion], "バージョン");
    EXPECT_EQ(title_->menu().items[c.row], c.text);
    while (title_->menu().cursor != c.row) Press({kDown});
    Press({kC});
    EXPECT_EQ(requested_, std::vector<std::string>{c.kind});
    EXPECT_EQ(Played("Define"), 1);
    EXPECT_EQ(title_->End(), 0);
    int position = -1;
    EXPECT_EQ(data_->Get("TitleCurPos", position), 0);
    EXPECT_EQ(position, c.row);
  }
}

TEST_F(TitleTest, TheMenuIsWrittenInTheLanguageChosenWhenTheTitleOpens) {
  SetCurrentLanguage(Language::kEnglish);
  // Init fills in the items, so the language has to be set before this call, and the menu need not
  // be opened to read them.
  Start();
  EXPECT_EQ(title_->menu().items,
            (std::vector<std::string>{"Start", "Manual", "Play Records", "Quit", "Version",
                                      "Settings", "Replays", "Practice"}));
}

TEST_F(TitleTest, ComingBackFromThePlayRecordsOpensTheMenuOnTheRowLeft) {
  // State 1 opens the menu and takes the position if it is a row from 0 to 7, so 7 is kept while 8
  // and -1 give row 0. With state 0 or none the prompt opens and the position is ignored: state 0
  // with position 3 still gives cursor 0.
  const struct {
    bool has_state;
    int state;
    bool has_position;
    int position;
    int want_state;
    int want_cursor;
  } cases[] = {
      {false, 0, true, 2, Title::kPrompt, 0},  // after a game: the prompt
      {true, 1, true, 2, Title::kMenu, 2},    {true, 1, true, 4, Title::kMenu, 4},
      {true, 1, false, 0, Title::kMenu, 0},   {true, 0, true, 3, Title::kPrompt, 0},
      {true, 1, true, 5, Title::kMenu, 5},  // the settings row
      {true, 1, true, 7, Title::kMenu, 7},  // the practice row
      {true, 1, true, 8, Title::kMenu, 0},  // a position the title never writes
      {true, 1, true, -1, Title::kMenu, 0},
  };
  for (const auto& c : cases) {
    // What a title leaves in the data at its end would otherwise turn up in the next case, above
    // all where no position is meant to be there.
    data_ = std::make_shared<DataContainer>();
    if (c.has_state) data_->Set("TitleState", c.state);
    if (c.has_position) data_->Set("TitleCurPos", c.position);
    Start();
    EXPECT_EQ(title_->state(), c.want_state) << c.state << "/" << c.position;
    EXPECT_EQ(title_->menu().cursor, c.want_cursor) << c.state << "/" << c.position;
    title_->End();
  }
}

TEST_F(TitleTest, TheMenuSlidesInFromTheLeftAndTheNumbersDropFromAbove) {
  GamePlayInformations::GetInstance().SetHighScore(1234);
  GamePlayInformations::GetInstance().AddGamePoints(56);
  Start();
  Press({kC});
  Wait(kTimedStateUpdates - 1);
  // Recording begins one frame before the slide, because the update that enters it is followed at
  // once by its first drawing.
  kit::test::RecordDraws(true);
  Wait(1);  // the first drawing of the slide
  ASSERT_EQ(title_->state(), Title::kMenuIn);
  auto arrow = TextsDrawn("⇒");
  auto high = TextsDrawn("HIGH SCORE 1234");
  ASSERT_EQ(arrow.size(), 1u);
  ASSERT_EQ(high.size(), 1u);
  // The arrow starts 250 pixels left of its resting place, at 70 - 250 = -180, which is off the
  // screen.
  EXPECT_NEAR(arrow[0].args[0], 70 - 250, 1);
  EXPECT_NEAR(high[0].args[1], -24, 1);
  EXPECT_EQ(high[0].blend_mode, 1);
  EXPECT_EQ(high[0].blend_param, 100);

  // The last of these 31 frames is the first in the menu. One more is drawn after clearing, so no
  // step of the slide is among the texts found.
  Wait(kTimedStateUpdates);
  kit::test::ClearDrawCalls();
  Wait(1);
  ASSERT_EQ(title_->state(), Title::kMenu);
  arrow = TextsDrawn("⇒");
  high = TextsDrawn("HIGH SCORE 1234");
  const auto points = TextsDrawn("GamePoint 56");
  ASSERT_EQ(arrow.size(), 1u);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(arrow[0].args[0], 70);
  EXPECT_EQ(high[0].args[1], 0);
  EXPECT_EQ(points[0].args[1], 0);
  EXPECT_GT(points[0].args[0], 400) << "the game points stand at the right edge";
}

TEST_F(TitleTest, TheBackdropTurnsToItsLastPatternOnceTheStageIsCleared) {
  Start();
  EXPECT_EQ(title_->background().pattern(), 0);
  title_->End();
  // Counted before the second title starts, so that its Init can see the clear.
  GamePlayInformations::GetInstance().CountClear();
  Start();
  EXPECT_EQ(title_->background().pattern(), 7);
}

TEST_F(TitleTest, AMissingActionSetStopsTheStart) {
  ActionDataAdmin::GetInstance().Reset();
  // Built by hand because Start expects Init to return 0. The exception leaves the title
  // uninitialised, and TearDown then does not call End on it.
  title_ = std::make_unique<Title>(*scenes_);
  EXPECT_THROW(title_->Init(data_), std::out_of_range);
  EXPECT_FALSE(title_->IsInitialized());
}

// Begins each test on the manual row with empty sound and document logs, so later counts come from
// what the test itself does.
class TitleManualTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    Start();
    OpenMenu();
    Press({kDown});
    kit::test::ClearSoundLog();
    kit::test::ClearOpenedDocs();
    // Passes the kit's diagnostic lines on to Log, so that log_ holds the questions and error
    // boxes the tests look for.
    kit::SetDiagnosticSink([](const char* line) { Log("%s\n", line); });
  }
  void TearDown() override {
    kit::SetDiagnosticSink(nullptr);
    TitleTest::TearDown();
  }
};

TEST_F(TitleManualTest, CancelOpensNothing) {
  // The manual is there, so only the answer can be the reason that nothing opens.
  dir_.Write("manual/index.html", "<html></html>");
  Press({kC});  // a headless question answers Cancel
  EXPECT_TRUE(log_.Contains("確認: 既定のブラウザでマニュアルを開きます。 -> Cancel"));
  EXPECT_TRUE(log_.Contains("Title::Update Manualを開きませんでした。\n"));
  EXPECT_TRUE(kit::test::OpenedDocs().empty());
  EXPECT_EQ(Played("Cancel"), 1);
}

TEST_F(TitleManualTest, OkOpensTheManualByItsAbsolutePath) {
  dir_.Write("manual/index.html", "<html></html>");
  kit::test::SetBoxAnswer(kit::sys::kAnswerOk);
  Press({kC});
  EXPECT_TRUE(log_.Contains("Title::Update Manualを開きました。\n"));
  EXPECT_TRUE(
      log_.Contains("FileUOUtilFuncs::ExcuteFile ファイル\"manual/index.html\"を開きました。\n"));
  ASSERT_EQ(kit::test::OpenedDocs().size(), 1u);
  // The log names the manual by its relative path, while the document is handed over by its full
  // path.
  EXPECT_EQ(kit::test::OpenedDocs()[0], (dir_.path() / "manual" / "index.html").string());
  EXPECT_EQ(Played("Define"), 1);
  EXPECT_EQ(title_->state(), Title::kMenu);
}

TEST_F(TitleManualTest, AMissingManualIsReportedInAnErrorBox) {
  // No manual was written, and the answer is OK, so the opening is tried and fails. Define is
  // played only once the manual has opened; a failure plays Cancel, just as declining does.
  kit::test::SetBoxAnswer(kit::sys::kAnswerOk);
  Press({kC});
  EXPECT_TRUE(
      log_.Contains("FileUOUtilFuncs::ExcuteFile "
                    "ファイル\"manual/index.html\"を開けませんでした。(ShellExecute=2)\n"));
  EXPECT_TRUE(
      log_.Contains("エラー: マニュアルを開くことができませんでした。manualフォルダのindex."
                    "htmlを直接開いてください。"));
  EXPECT_TRUE(kit::test::OpenedDocs().empty());
  EXPECT_EQ(Played("Cancel"), 1);
  EXPECT_EQ(Played("Define"), 0);
}

// In English the question is English and the English manual opens; a copy of the game without
// one opens the first manual rather than failing.
TEST_F(TitleManualTest, InEnglishTheEnglishManualOpensWhereThereIsOne) {
  // SetUp has already opened the title in the first language; the question and the choice of
  // manual follow the language in force when the row is chosen.
  SetCurrentLanguage(Language::kEnglish);
  dir_.Write("manual/index.html", "<html></html>");
  dir_.Write("manual/en/index.html", "<html></html>");
  // Both manuals exist in the first pass, and the English one opens. That pass removes it, so the
  // second falls back to the other.
  for (const char* expected : {"manual/en/index.html", "manual/index.html"}) {
    SCOPED_TRACE(expected);
    kit::test::ClearOpenedDocs();
    // Cleared in each pass, so the notice looked for after the loop comes from the second.
    log_.Clear();
    kit::test::SetBoxAnswer(kit::sys::kAnswerOk);
    Press({kC});
    EXPECT_TRUE(log_.Contains("Manual: The manual will open in your web browser. -> OK"))
        << log_.Text();
    ASSERT_EQ(kit::test::OpenedDocs().size(), 1u);
    EXPECT_EQ(kit::test::OpenedDocs()[0], (dir_.path() / expected).string());
    // In the second pass the file is already gone; remove then returns false and raises nothing.
    std::filesystem::remove(dir_.path() / "manual" / "en" / "index.html");
  }
  EXPECT_TRUE(
      log_.Contains("Title::Update manual/en/index.htmlがないため、manual/index.htmlを開きます。"));
}

// Step by step: b enters the empty list, a goes before it, 5 is past the end and appends d, c at 2
// goes before d, and -1 appends e. The cursor then moves from 0 to 1, back to 0, round to 4 and on
// to 0.
TEST(MenuItems, AddItemInsertsBeforeAnExistingRowElseAppends) {
  MenuItems menu;
  menu.AddItem(0, "b");
  menu.AddItem(0, "a");
  menu.AddItem(5, "d");
  menu.AddItem(2, "c");
  menu.AddItem(-1, "e");
  EXPECT_EQ(menu.items, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(menu.Next(), 1);
  EXPECT_EQ(menu.Previous(), 0);
  EXPECT_EQ(menu.Previous(), 4);
  EXPECT_EQ(menu.Next(), 0);
}

// Five items in five rows: the selected one beside the arrow, two before it above and two
// after it below, wrapping round the list; a scroll behind the cursor offsets every row.
TEST(MenuItems, RowsWrapRoundTheSelectedItem) {
  KitSurface surface(800, 600);
  ASSERT_TRUE(surface.ok());
  MenuItems menu;
  menu.SetFont();
  menu.line_gap = 3;
  menu.x = 70;
  menu.y = 300;
  menu.height = 100;
  menu.visible_rows = 5;
  for (const char* item : {"0", "1", "2", "3", "4"}) menu.AddItem(99, item);
  // The middle of the menu less half the font's height: 50 + 300 - 8 = 342. Rows are 16 + 3 = 19
  // pixels apart, so without an offset they stand at 304, 323, 342, 361 and 380.
  const int centre = 100 / 2 + 300 - 16 / 2;
  // The scroll, not the cursor, decides the middle item: with cursor 1 and scroll 0.5 it is item
  // 0. The half row still to go, 0.5 * 19 = 9.5, is cut to 9 and added to each row, so the middle
  // one stands at 351.
  const struct {
    int cursor;
    double scroll;
    std::vector<std::string> rows;
    int offset;
  } cases[] = {
      {0, 0.0, {"3", "4", "0", "1", "2"}, 0},
      {4, 4.0, {"2", "3", "4", "0", "1"}, 0},
      {2, 2.0, {"0", "1", "2", "3", "4"}, 0},
      {1, 0.5, {"3", "4", "0", "1", "2"}, 9},  // half a row of 19 pixels behind
  };
  for (const auto& c : cases) {
    menu.cursor = c.cursor;
    menu.scroll = c.scroll;
    kit::test::RecordDraws(true);
    kit::test::ClearDrawCalls();
    menu.Draw();
    std::vector<std::string> rows;
    for (const auto& call : kit::test::DrawCalls()) {
      if (call.kind != "text") continue;
      // The arrow keeps its place whatever the scroll, and counting it as an item would shift the
      // row numbers.
      if (call.text == "⇒") {
        EXPECT_EQ(call.args[0], 70);
        EXPECT_EQ(call.args[1], centre);
        continue;
      }
      // The number of items found so far is the row's number, which relies on the rows being drawn
      // from top to bottom.
      const int r = static_cast<int>(rows.size());
      EXPECT_EQ(call.args[1], (r - 2) * 19 + centre + c.offset) << "row " << r;
      EXPECT_GT(call.args[0], 70) << "items stand right of the arrow";
      rows.push_back(call.text);
    }
    EXPECT_EQ(rows, c.rows) << "cursor " << c.cursor;
  }
}

}  // namespace
