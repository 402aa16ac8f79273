// The window script: every command, its error results, labels, jumps and variables, and how a
// talk window types, waits and closes.
#include <algorithm>

#include "kit/sound.h"
#include "message/select_window.h"
#include "message/text_window.h"
#include "message_fixture.h"

namespace {

using message_test::MessageTest;
using Lines = std::vector<std::string>;

// Writes messages 1, 2, ... from the given lines (with the test speaker) and loads them.
std::string MessageText(const std::vector<Lines>& messages) {
  // The speakers come first, so ChangeSpeaker finds its names in each text built here. Message
  // numbers start at 1, one above the index in the list.
  std::string text = message_test::kSpeakers;
  for (size_t i = 0; i < messages.size(); ++i) {
    text += "message" + std::to_string(i + 1) + "{\n";
    for (const std::string& line : messages[i]) text += "\t" + line + ";\n";
    text += "}\n";
  }
  return text;
}

// Runs scripts through the real manager, frame by frame. Tests either let a window work through
// its lines or call ExecuteCommand on it directly, which returns the result code without waiting
// for a frame.
class CommandScript : public MessageTest {
 protected:
  // Opens message 1 as the talk window and answers it.
  std::shared_ptr<TextWindow> Talk(const std::vector<Lines>& messages) {
    // One frame has already run when the window is returned, so frame counts in the tests start
    // after it. The result is null if no talk window was opened.
    EXPECT_EQ(Load(MessageText(messages)), 0);
    manager_->CreateTextWindow(1, MessageWindowManager::kBottom);
    Frame();
    return std::dynamic_pointer_cast<TextWindow>(Window(manager_->talk_window_id()));
  }
  // Runs frames until the window waits for a key or is gone; how many it took.
  int RunUntilWaiting(const std::shared_ptr<MessageWindow>& window, int limit = 600) {
    // The state is checked before a frame is run, so a window that already waits gives 0. The
    // caller's shared pointer keeps the object readable after the manager has dropped it.
    for (int frames = 0; frames < limit; ++frames) {
      if (window->waiting_for_key() || !Window(window->id())) return frames;
      Frame();
    }
    ADD_FAILURE() << "still running after " << limit << " frames";
    return limit;
  }
  template <typename Done>
  void RunUntil(Done done, int limit = 600) {
    for (int frames = 0; frames < limit && !done(); ++frames) Frame();
    EXPECT_TRUE(done());
  }
};

TEST_F(CommandScript, ResultsOfEveryCommand) {
  // The cases share one window, so their order matters. ChangeSpeaker=Navi comes before
  // ChangeExpression=smile, which is looked up on the current speaker, and ReadText=2 comes last
  // because it replaces the lines that hold the label "here". In the script itself a command
  // starts with two backslashes. The two waits return 1 where other commands that succeed return
  // 0.
  auto talk = Talk({{"text", "@@here"}, {"other"}});
  ASSERT_TRUE(talk);
  const struct {
    const char* line;
    int result;
  } cases[] = {
      {"plain text", -1},
      {"\\\\Unknown", -3},
      {"\\\\AddVariable=a&1", -3},
      {"\\\\ReadText", -2},
      {"\\\\ReadText=99", -3},
      {"\\\\SelectWindow", -2},
      {"\\\\SelectWindow=99", -2},
      {"\\\\SetVariable=onlyname", -2},
      {"\\\\SetVariable=a&1", 0},
      {"\\\\Close", -2},
      {"\\\\ChangeSpeaker", -2},
      {"\\\\ChangeSpeaker=Navi", 0},
      {"\\\\ChangeExpression", -2},
      {"\\\\ChangeExpression=smile", 0},
      {"\\\\WaitTime", -2},
      {"\\\\WaitTime=3", 1},
      {"\\\\ChangeDrawSpeed", 0},
      {"\\\\Clear", 0},
      {"\\\\Jump", -2},
      {"\\\\Jump=nowhere", -1},
      {"\\\\Jump=here", 0},
      {"\\\\IfEqualJump=a&a", -2},
      {"\\\\IfEqualJump=a&a&nowhere", -1},
      {"\\\\IfnEqualJump=a&b&here", 0},
      {"\\\\WaitKeyPush", 1},
      {"\\\\ReadText=2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(talk->ExecuteCommand(c.line), c.result) << c.line;
}

TEST_F(CommandScript, JumpMissingLabelChangesNothing) {
  auto talk = Talk({{"a", "b", "@@there"}});
  // The index is remembered rather than written as a number, since Talk has already run a frame.
  // "@@there" is the third line, so the jump that works gives 2.
  const int before = talk->line_index();
  EXPECT_EQ(talk->ExecuteCommand("\\\\Jump=elsewhere"), -1);
  EXPECT_EQ(talk->line_index(), before);
  EXPECT_EQ(talk->ExecuteCommand("\\\\Jump=there"), 0);
  EXPECT_EQ(talk->line_index(), 2);
}

TEST_F(CommandScript, VariablesInBothScopes) {
  // The script just waits for a key, which keeps the window open while commands are given to it by
  // hand.
  auto talk = Talk({{"\\\\WaitKeyPush"}});
  const int id = talk->id();
  EXPECT_EQ(talk->ExecuteCommand("\\\\SetVariable=trail&1&"), 0);  // empty scope: global
  EXPECT_EQ(talk->ExecuteCommand("\\\\SetVariable=glob&2&G"), 0);
  EXPECT_EQ(talk->ExecuteCommand("\\\\SetVariable=loc&3&L"), 0);
  // Owner -1 reads the global scope and a window id reads that window's own. "loc" was set with L,
  // so the global read answers the text "NULL", as for a name that was not set.
  EXPECT_EQ(manager_->GetVariable("trail", -1), "1");
  EXPECT_EQ(manager_->GetVariable("glob", -1), "2");
  EXPECT_EQ(manager_->GetVariable("loc", -1), "NULL");
  EXPECT_EQ(manager_->GetVariable("loc", id), "3");
  EXPECT_EQ(manager_->GetVariable("never", -1), "NULL");
  EXPECT_EQ(manager_->GetVariableInt("never", -1), 16777215);
  // A new name returns 1 and overwriting it returns 0. Text that is not a number reads as the same
  // integer as an unset variable.
  EXPECT_EQ(manager_->SetVariable("word", "abc", -1), 1);
  EXPECT_EQ(manager_->SetVariable("word", "abd", -1), 0);
  EXPECT_EQ(manager_->GetVariableInt("word", -1), 16777215);
  // Closing a window drops its own variables.
  EXPECT_EQ(manager_->CloseWindow(id, 0), 0);
  EXPECT_EQ(manager_->GetVariable("loc", id), "NULL");
  EXPECT_EQ(manager_->GetVariable("glob", -1), "2");
}

TEST_F(CommandScript, ConditionalJumpsReadVariableMarkers) {
  auto talk = Talk({{
      "\\\\SetVariable=who&local&L",
      "\\\\SetVariable=who&global",
      "\\\\SetVariable=count&7",
      "\\\\IfEqualJump=<<who>>&local&one",  // the window's own value comes first
      "wrong 1",
      "@@one",
      "\\\\IfnEqualJump=n<<count>>n&n7n&wrong",   // replaced inside a longer text
      "\\\\IfEqualJump=<<unset>>&<<unset>>&two",  // unset markers stay and compare equal
      "wrong 2",
      "@@two",
      "\\\\IfEqualJump=<<count>>&8&wrong",
      "done",
      "\\\\WaitKeyPush",
      "@@wrong",
      "wrong 3",
  }});
  RunUntilWaiting(talk);
  // "done" alone proves every branch: <<who>> gives "local" and jumps to one, n<<count>>n becomes
  // n7n and so does not jump, the two unset markers are equal and jump to two, and 7 is not 8. A
  // wrong turn would add a "wrong" line.
  EXPECT_EQ(talk->shown_lines(), Lines{"done"});
}

TEST_F(CommandScript, TalkWindowTypesWholeCharactersAndClosesAfterTheLastOne) {
  // Cleared first so that the clicks counted below come from this window.
  kit::test::ClearSoundLog();
  auto talk = Talk({{"aあ", "b"}});
  RunUntil([&] { return !talk->shown_lines().empty(); });
  EXPECT_EQ(talk->shown_lines(), Lines{"a"});
  Frame();
  EXPECT_EQ(talk->shown_lines(), Lines{"aあ"});  // the wide character in one step
  Frames(3);  // the end of the line, the next line taken up, its character
  EXPECT_EQ(talk->shown_lines(), (Lines{"aあ", "b"}));
  int clicks = 0;
  // One click for each of the three characters "a", "あ" and "b"; a wide character clicks once.
  // rfind with position 0 tests for the prefix.
  for (const auto& line : kit::test::SoundLog()) clicks += line.rfind("play ", 0) == 0;
  EXPECT_EQ(clicks, 3);
  const int id = talk->id();
  // Without a WaitKeyPush the window closes by itself, on the second frame after its last
  // character. It is looked up by id because the pointer held here would keep the object alive.
  Frame();
  EXPECT_TRUE(Window(id));
  Frame();
  EXPECT_FALSE(Window(id));
  EXPECT_FALSE(manager_->IsTalkWindowActive());
}

TEST_F(CommandScript, WaitsForKeyAndForFrames) {
  auto talk = Talk({{"\\\\WaitTime=10", "x", "\\\\WaitKeyPush", "y", "\\\\WaitKeyPush"}});
  const int waited = RunUntilWaiting(talk);
  // Ten frames are the wait itself; the rest of the range leaves room for taking up the lines and
  // typing "x".
  EXPECT_GE(waited, 10);
  EXPECT_LE(waited, 16);
  EXPECT_EQ(talk->shown_lines(), Lines{"x"});
  Frames(50);
  EXPECT_EQ(talk->shown_lines(), Lines{"x"});
  Frame(MessageWindowManager::kUpKey);  // not the decide key
  Frames(5);
  EXPECT_TRUE(talk->waiting_for_key());
  // The decide key has to end the wait within this frame, or RunUntilWaiting would return at once
  // with "y" still missing.
  Frame(MessageWindowManager::kSelectKey);
  RunUntilWaiting(talk);
  EXPECT_EQ(talk->shown_lines(), (Lines{"x", "y"}));
}

// A negative wait (the most negative too) is no wait, and never counts down past the int range.
TEST_F(CommandScript, ANegativeWaitIsNoWait) {
  for (const char* wait : {"\\\\WaitTime=-5", "\\\\WaitTime=-2147483648"}) {
    SCOPED_TRACE(wait);
    auto talk = Talk({{wait, "x", "\\\\WaitKeyPush"}});
    EXPECT_LE(RunUntilWaiting(talk), 6);
    EXPECT_EQ(talk->shown_lines(), Lines{"x"});
    EXPECT_EQ(talk->wait_frames(), 0);
    manager_->Reset();
  }
}

TEST_F(CommandScript, DrawSpeedIsFramesPerCharacter) {
  auto talk =
      Talk({{"\\\\ChangeDrawSpeed=3", "abcd", "\\\\ChangeDrawSpeed=", "efgh", "\\\\WaitKeyPush"}});
  Frames(2);  // the command, then the text line comes up
  // At three frames per character, six frames type two characters.
  Frames(6);
  EXPECT_EQ(talk->shown_lines().back(), "ab");
  Frames(8);
  RunUntilWaiting(talk);
  // The count is two because "abcd" and "efgh" are both shown. ChangeDrawSpeed with an empty value
  // set the speed back to 0 between them.
  const int before = static_cast<int>(talk->shown_lines().size());
  EXPECT_EQ(before, 2);
  EXPECT_EQ(talk->shown_lines().back(), "efgh");
  EXPECT_EQ(talk->draw_speed(), 0);
}

TEST_F(CommandScript, ReadTextClearSpeakerAndExpression) {
  auto talk = Talk(
      {{"\\\\ChangeSpeaker=Navi", "\\\\ChangeExpression=smile", "hello", "\\\\ChangeExpression=cry",
        "\\\\ChangeSpeaker=Nobody", "\\\\ChangeExpression=smile", "\\\\ReadText=2"},
       {"second", "\\\\WaitKeyPush"}});
  auto navi = manager_->GetSpeaker("Navi");
  // Stops the script early, while Navi and the smile are still set; the lines after "hello" change
  // both.
  Frames(3);
  EXPECT_EQ(talk->speaker(), navi);
  EXPECT_EQ(talk->expression(), navi->expressions.at("smile"));
  RunUntilWaiting(talk);
  EXPECT_EQ(talk->shown_lines(), Lines{"second"});
  // Naming an unknown speaker removes the current one, which is why the second "smile" logs that
  // no speaker is set. A failed command does not stop the script, so ReadText=2 is still reached
  // and its message replaces "hello".
  EXPECT_FALSE(talk->speaker());
  EXPECT_TRUE(log_.Contains("指定された表情が存在しません:cry\n"));
  EXPECT_TRUE(log_.Contains("指定された話者が存在しません:Nobody\n"));
  EXPECT_TRUE(log_.Contains("話者がセットされていません:smile\n"));
}

TEST_F(CommandScript, MistypedCommandIsShownAsText) {
  auto talk = Talk({{"\\\\Wait", "\\\\WaitKeyPush"}});
  RunUntilWaiting(talk);
  // The line is not a known command, so it is typed as it stands, backslashes included.
  EXPECT_EQ(talk->shown_lines(), Lines{"\\\\Wait"});
}

TEST_F(CommandScript, ChoiceReachesParentVariablesAndLastSelectedIndex) {
  auto talk =
      Talk({{"Continue?", "\\\\SelectWindow=2&0", "@@after", "\\\\IfEqualJump=<<picked>>&two&yes",
             "no", "\\\\WaitKeyPush", "@@yes", "yes", "\\\\WaitKeyPush"},
            {"one", "\\\\SetVariable=picked&one&G", "two", "\\\\SetVariable=picked&two",
             "\\\\SetVariable=also&1", "three", "\\\\SetVariable=picked&three"}});
  RunUntil([&] { return talk->child_id() >= 0; });
  Frame();
  const int select_id = talk->child_id();
  auto select = std::dynamic_pointer_cast<SelectWindow>(Window(select_id));
  ASSERT_TRUE(select);
  // Mode 0 stops the parent's script until the choice has closed. Without that the IfEqualJump
  // would read "picked" before it is set.
  EXPECT_FALSE(talk->running());
  EXPECT_EQ(select->parent_id(), talk->id());
  // Plain lines of message 2 are the choices, and the commands under a choice are its actions,
  // kept out of the list.
  EXPECT_EQ(select->shown_lines(), (Lines{"one", "two", "three"}));
  // Placed on the talk window's top edge, as wide as the widest choice.
  EXPECT_EQ(select->y() + select->height(), talk->y());
  // Three lines of 16 plus 10 for the frame make 58.
  EXPECT_EQ(select->height(), 3 * 16 + 10);

  Frame(MessageWindowManager::kUpKey);  // wraps from the first choice to the last
  EXPECT_EQ(select->cursor(), 2);
  // Down wraps as well: from 2 to 0, then to 1.
  Frame(MessageWindowManager::kDownKey);
  Frame(MessageWindowManager::kDownKey);
  EXPECT_EQ(select->cursor(), 1);
  EXPECT_EQ(manager_->GetLastSelectedIndex(), -1);
  Frame(MessageWindowManager::kSelectKey);
  // The index is written as a local variable of the parent, so the global scope does not see it.
  // It is there in the frame of the key press, before the actions have finished.
  EXPECT_EQ(manager_->GetVariable("SelectedIndex", talk->id()), "1");
  EXPECT_EQ(manager_->GetVariable("SelectedIndex", -1), "NULL");
  EXPECT_EQ(manager_->GetLastSelectedIndex(), 1);
  Frames(4);
  EXPECT_FALSE(Window(select_id));
  EXPECT_EQ(manager_->GetVariable("picked", -1), "two");  // the second choice's actions only
  EXPECT_EQ(manager_->GetVariable("also", -1), "1");
  EXPECT_TRUE(talk->running());

  // The parent goes on after its SelectWindow line. <<picked>> is now "two", so it jumps over
  // "no".
  RunUntilWaiting(talk);
  EXPECT_EQ(talk->shown_lines().back(), "yes");
  Frame(MessageWindowManager::kSelectKey);
  Frames(3);
  EXPECT_FALSE(manager_->IsTalkWindowActive());
  EXPECT_EQ(manager_->GetLastSelectedIndex(), 1);  // kept after the window is gone
  manager_->CreateTextWindow(1, MessageWindowManager::kTop);
  // Opening a new talk window is what clears the index.
  EXPECT_EQ(manager_->GetLastSelectedIndex(), -1);
}

TEST_F(CommandScript, SelectWindowModes) {
  auto talk = Talk({{"\\\\WaitKeyPush"}, {"a", "b"}});
  const int id = talk->id();
  // Mode 1: no parent, the talk window goes on.
  ASSERT_EQ(talk->ExecuteCommand("\\\\SelectWindow=2&1"), 0);
  EXPECT_EQ(talk->child_id(), -1);
  EXPECT_TRUE(talk->running());
  // Any other mode: a parent that does not wait.
  ASSERT_EQ(talk->ExecuteCommand("\\\\SelectWindow=2&5"), 0);
  // Ids are handed out in order: the mode 1 window took id + 1, this one id + 2, and the next gets
  // id + 3.
  EXPECT_EQ(Window(id + 2)->parent_id(), id);
  EXPECT_TRUE(talk->running());
  // Mode 0 twice: the second has a child already.
  ASSERT_EQ(talk->ExecuteCommand("\\\\SelectWindow=2"), 0);
  // A missing mode counts as 0. The refused call below uses up no id, so the window opened by mode
  // 2 is id + 4.
  EXPECT_EQ(talk->child_id(), id + 3);
  EXPECT_EQ(talk->ExecuteCommand("\\\\SelectWindow=2"), -2);
  Frame();
  // Mode 2 from the chosen actions replaces the talk window with a window of its own.
  auto select = Window(id + 3);
  ASSERT_EQ(select->ExecuteCommand("\\\\SelectWindow=2&2"), 0);
  Frame();
  EXPECT_FALSE(Window(id + 3));
  EXPECT_TRUE(Window(id));  // the select window's parents stay
  EXPECT_EQ(Window(id + 4)->parent_id(), -1);
  EXPECT_TRUE(talk->running());  // its child has gone
}

TEST_F(CommandScript, FailedActionIsShownAndTheSelectWindowCloses) {
  auto talk = Talk({{"\\\\SelectWindow=2", "\\\\WaitKeyPush"}, {"pick", "\\\\WaitKeyPush"}});
  Frames(2);
  const int select_id = talk->child_id();
  auto select = Window(select_id);
  ASSERT_TRUE(select);
  Frame(MessageWindowManager::kSelectKey);
  Frame();
  // WaitKeyPush works in a talk window but counts as a failed action in a select window. The
  // message says that running the command failed, and it stays for one frame before the window
  // closes.
  EXPECT_EQ(select->shown_lines().back(), "error コマンド実行失敗 : \\\\WaitKeyPush");
  Frame();
  EXPECT_FALSE(Window(select_id));
  // The object outlives its window through the pointer held here. The call returns 0 although all
  // it does is log that select windows do not support it.
  EXPECT_EQ(select->ResetStrings(nullptr), 0);
  EXPECT_TRUE(log_.Contains(
      "SelectWindow::ResetStrings 選択ウインドウでは文字列データのリセットに対応していません。\n"));
}

TEST_F(CommandScript, SelectWindowWithoutChoicesClosesAfterDecide) {
  auto talk = Talk({{"\\\\SelectWindow=2", "\\\\WaitKeyPush"}, {"\\\\Clear"}});
  Frames(2);
  auto select = std::dynamic_pointer_cast<SelectWindow>(Window(talk->child_id()));
  ASSERT_TRUE(select);
  // Clear is a command with no choice above it, so the list stays empty. The keys below must cope
  // with having no entry to move to or pick, and no SelectedIndex is stored.
  EXPECT_TRUE(select->choice_lines().empty());
  Frame(MessageWindowManager::kUpKey);
  Frame(MessageWindowManager::kSelectKey);
  EXPECT_TRUE(select->decided());
  EXPECT_EQ(manager_->GetVariable("SelectedIndex", talk->id()), "NULL");
  Frame();
  EXPECT_FALSE(Window(select->id()));
}

TEST_F(CommandScript, CloseModesFollowTheChain) {
  auto talk = Talk({{"\\\\WaitKeyPush"}, {"a"}});
  const int top = talk->id();
  ASSERT_EQ(talk->ExecuteCommand("\\\\SelectWindow=2"), 0);
  const int middle = talk->child_id();
  ASSERT_EQ(Window(middle)->ExecuteCommand("\\\\SelectWindow=2"), 0);
  const int bottom = Window(middle)->child_id();
  ASSERT_EQ(Window(bottom)->ExecuteCommand("\\\\SelectWindow=2&1"), 0);  // unrelated
  Frame();
  EXPECT_EQ(manager_->CloseWindow(99, 0), -1);
  // Mode 3 closes the chain in both directions from the middle: top, middle and bottom go. The
  // fourth window was opened with mode 1, has no parent, and is the one left.
  EXPECT_EQ(manager_->CloseWindow(middle, 3), 0);
  Frame();
  EXPECT_EQ(manager_->window_count(), 1);
  EXPECT_FALSE(Window(top));
  EXPECT_FALSE(manager_->IsTalkWindowActive());  // its child closed the chain

  // Mode 1 keeps the parent and tells it the child has gone.
  talk = Talk({{"\\\\SelectWindow=2", "\\\\WaitKeyPush"}, {"a", "\\\\Close=1"}});
  Frames(2);
  EXPECT_FALSE(talk->running());
  Frame(MessageWindowManager::kSelectKey);
  Frames(2);
  EXPECT_TRUE(Window(talk->id()));
  EXPECT_TRUE(talk->running());
}

// A choice whose lines open two more choices that do not wait for it: every open window hears
// the select key, so the windows double with each press until the manager refuses more, and a
// player can still answer them all.
TEST_F(CommandScript, ChoicesThatOpenChoicesStopAtTheWindowLimit) {
  // Each press turns one choice into two, so the count would go 1, 2, 4 and reach 64 after six
  // presses. Twelve presses run well into the limit.
  auto talk = Talk({{"\\\\SelectWindow=2&5", "\\\\WaitKeyPush"},
                    {"again", "\\\\SelectWindow=2&5", "\\\\SelectWindow=2&5"}});
  ASSERT_TRUE(talk);
  Frames(2);
  int most = 0;
  for (int press = 0; press < 12; ++press) {
    Frame(MessageWindowManager::kSelectKey);
    Frames(3);
    most = std::max(most, manager_->window_count());
    ASSERT_LE(manager_->window_count(), MessageWindowManager::kMaxOpenWindows);
  }
  EXPECT_GE(most, MessageWindowManager::kMaxOpenWindows / 2);  // it did double
  EXPECT_TRUE(log_.Contains(
      "MessageWindowManager::CreateWindow 開いているウインドウが多すぎます。(message_text.txt "
      "message2, 上限:64)\n"));
  // Full: a talk window is refused as well, and a caption is not.
  while (manager_->open_window_count() < MessageWindowManager::kMaxOpenWindows) {
    ASSERT_GE(manager_->CreateWindow(MessageWindowManager::kSelectWindow, 2, -1, 0, 0, 0, 0), 0);
  }
  EXPECT_EQ(manager_->CreateWindow(MessageWindowManager::kTextWindow, 1, -1, 0, 0, 0, 0), -2);
  EXPECT_GE(manager_->CreateSingleLineWindow("caption", 0, 0, 0), 0);
}

TEST_F(CommandScript, TalkWindowForAbsentMessage) {
  ASSERT_EQ(Load(MessageText({{"a"}})), 0);
  // A missing message is no error for CreateTextWindow, which returns 0 and opens nothing;
  // CreateWindow reports it as -2. The last call names message 1, which exists, so there it is the
  // window type 7 that is refused.
  EXPECT_EQ(manager_->CreateTextWindow(5, 0), 0);
  EXPECT_FALSE(manager_->IsTalkWindowActive());
  EXPECT_EQ(manager_->CreateWindow(0, 5, -1, 0, 0, 10, 10), -2);
  EXPECT_EQ(manager_->CreateWindow(7, 1, -1, 0, 0, 10, 10), -2);
}

TEST_F(CommandScript, ResetDropsWindowsVariablesAndTheTalkWindow) {
  auto talk = Talk({{"\\\\SetVariable=v&1&L", "\\\\SetVariable=g&1", "\\\\WaitKeyPush"}});
  RunUntilWaiting(talk);
  EXPECT_EQ(manager_->Reset(), 0);
  Frame();
  EXPECT_EQ(manager_->window_count(), 0);
  EXPECT_FALSE(manager_->IsTalkWindowActive());
  EXPECT_EQ(manager_->GetVariable("g", -1), "NULL");
  EXPECT_EQ(manager_->GetVariable("v", 0), "NULL");
  // Ids restart at 0, so an id kept from before a Reset may name a different window afterwards.
  EXPECT_EQ(manager_->CreateSingleLineWindow("x", 0, 0, 0), 0);  // ids start again
}

TEST_F(CommandScript, SingleLineWindowLifetime) {
  ASSERT_EQ(Load(MessageText({})), 0);
  const struct {
    int frames;
    // Requests for 0 and 1 frames both last 120, while 300 is kept as given.
    int lives;
  } cases[] = {{1, 120}, {0, 120}, {300, 300}};
  for (const auto& c : cases) {
    const int id = manager_->CreateSingleLineWindow("caption", c.frames, 2, 0);
    ASSERT_GE(id, 0);
    // The caption is still there after lives + 1 frames and gone one frame later: 301 and 302 for
    // the last case.
    Frames(c.lives + 1);
    EXPECT_TRUE(Window(id)) << c.frames;
    Frame();
    EXPECT_FALSE(Window(id)) << c.frames;
  }
  const int centre = manager_->CreateSingleLineWindow("c", 0, 2, 1);
  // The last argument, 1, centres the caption in a height of 240: (240 - 26) / 2 is 107. One line
  // of 16 plus 10 gives the 26.
  EXPECT_EQ(Window(centre)->y(), (240 - 26) / 2);
  EXPECT_EQ(Window(centre)->height(), 26);
}

}  // namespace
