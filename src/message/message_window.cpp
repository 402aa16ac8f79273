/*
 * Holds the common state of a message window and the commands its script can run. ExecuteCommand
 * parses a line and calls its handler from a table; handlers return 0 when done, 1 when the window
 * has to wait, and a negative number on failure. Windows refer to each other by id and report
 * closing through messages sent by the manager. Lines shown so far are kept with their
 * translations, which change only what DisplayedLine returns, not the script or its position.
 */
#include "message/message_window.h"

#include "base/log.h"
#include "kit/draw.h"
#include "message/message_line.h"
#include "message/message_window_manager.h"
#include "resources/sound_manager.h"

namespace {

constexpr const char* kMarkerOpen = "<<";
constexpr const char* kMarkerClose = ">>";
constexpr size_t kMarkerLength = 2;
constexpr const char* kLocalScope = "L";

// What "\\SelectWindow=message&mode" does with the window it runs in.
enum SelectMode : int {
  kChildOfThis = 0,  // this window waits until the choice is over
  kIndependent = 1,  // no parent; this window goes on
  kReplaceThis = 2,  // this window and its children close first
};

}  // namespace

MessageWindow::MessageWindow(int id, int parent_id, MessageWindowManager& manager)
    : sounds_(SoundManager::GetInstance()), manager_(manager), id_(id), parent_id_(parent_id) {}

MessageWindow::~MessageWindow() = default;

int MessageWindow::Init(LinesPtr lines, int x, int y, int width, int height) {
  // Null becomes an empty list, so the other methods can use lines_ without a check.
  lines_ = lines ? std::move(lines) : std::make_shared<const Lines>();
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  key_handlers_ = {
      {"UpKeyPushed", &MessageWindow::OnUpKey},
      {"DownKeyPushed", &MessageWindow::OnDownKey},
      {"LeftKeyPushed", &MessageWindow::OnLeftKey},
      {"RightKeyPushed", &MessageWindow::OnRightKey},
      {"SelectKeyPushed", &MessageWindow::OnSelectKey},
      {"CancelKeyPushed", &MessageWindow::OnCancelKey},
  };
  // One line fewer than fits: a height of 96 with lines of 16 gives 5. AppendShownLine scrolls by
  // this limit.
  shown_line_limit_ = height_ / line_height_ - 1;
  BuildLabels();
  return 0;
}

int MessageWindow::ResetStrings(LinesPtr lines) {
  lines_ = lines ? std::move(lines) : std::make_shared<const Lines>();
  // Stands before the first line, so HasCurrentLine is false until the index moves on.
  line_index_ = -1;
  char_pos_ = 0;
  draw_counter_ = 0;
  frame_count_ = 0;
  BuildLabels();
  return 0;
}

// Tells both neighbours, so that the parent drops its child and runs again and the child forgets
// its parent. Either may be gone already, hence the lookups.
int MessageWindow::NotifyClosed() {
  if (manager_.FindWindow(parent_id_)) {
    manager_.SendMessageToWindow(parent_id_, "ChildWindowDestructed", id_);
  }
  if (manager_.FindWindow(child_id_)) {
    manager_.SendMessageToWindow(child_id_, "ParentWindowDestructed", id_);
  }
  return 0;
}

int MessageWindow::ReceiveMessage(const std::string& name, int value) {
  // Key messages have handlers only while the window waits for a key; at other times they fall
  // through to the -1 at the end.
  if (waiting_for_key_) {
    auto handler = key_handlers_.find(name);
    if (handler != key_handlers_.end()) {
      (this->*(handler->second))();
      return 0;
    }
  }
  if (name == "ChildWindowDestructed") {
    // Only the child this window waits for sets it running again; a message about another window
    // is accepted without effect.
    if (value == child_id_) {
      child_id_ = kNoWindow;
      running_ = true;
    }
    return 0;
  }
  if (name == "ParentWindowDestructed") {
    if (value == parent_id_) parent_id_ = kNoWindow;
    return 0;
  }
  return -1;
}

// Labels map to indexes into lines_, so this must run again whenever lines_ is replaced. When a
// label occurs twice, emplace keeps the first.
void MessageWindow::BuildLabels() {
  labels_.clear();
  for (size_t i = 0; i < lines_->size(); ++i) {
    const std::string& line = (*lines_)[i];
    if (MessageLine::IsLabel(line)) labels_.emplace(MessageLine::LabelName(line), i);
  }
}

void MessageWindow::DrawFrame() const {
  kit::draw::Box(x_, y_, x_ + width_, y_ + height_, kit::draw::Rgb(0, 0, 0), false);
  kit::draw::Box(x_ + 1, y_ + 1, x_ + width_ - 1, y_ + height_ - 1, kit::draw::Rgb(255, 255, 255),
                 true);
}

void MessageWindow::AppendShownLine(const std::string& line, ShownTranslation translation) {
  shown_lines_.push_back(line);
  shown_translations_.push_back(std::move(translation));
  // Drops the oldest lines from both lists together, since DisplayedLine uses one index for both.
  // The empty test ends the loop when the limit is negative.
  while (static_cast<int>(shown_lines_.size()) > shown_line_limit_ && !shown_lines_.empty()) {
    shown_lines_.erase(shown_lines_.begin());
    shown_translations_.erase(shown_translations_.begin());
  }
}

void MessageWindow::ClearShownLines() {
  shown_lines_.clear();
  shown_translations_.clear();
}

// The character count comes from the default line, because that is the one being typed;
// DisplayedLine measures progress against it. Without a translated line at this index the result
// is marked as not translated.
MessageWindow::ShownTranslation MessageWindow::TranslationOfLine(int index) const {
  if (!shown_text_ || index < 0 || index >= static_cast<int>(shown_text_->size()) ||
      index >= static_cast<int>(lines_->size())) {
    return {};
  }
  return {true, (*shown_text_)[index], MessageLine::CharCount((*lines_)[index])};
}

std::string MessageWindow::DisplayedLine(size_t index) const {
  const std::string& typed = shown_lines_[index];
  const ShownTranslation& translation = shown_translations_[index];
  if (!translation.translated) return typed;
  const int done = MessageLine::CharCount(typed);
  const int total = translation.original_characters;
  // Also catches a default line of no characters, which would otherwise divide by zero below.
  if (done >= total) return translation.text;
  // Rounded up, so that the first character typed already shows something.
  const long long characters = MessageLine::CharCount(translation.text);
  // With 4 default and 10 translated characters, the first one typed shows (10 + 3) / 4 = 3, the
  // second 23 / 4 = 5 and the third 33 / 4 = 8.
  const long long shown = (done * characters + total - 1) / total;
  return MessageLine::FirstCharacters(translation.text, static_cast<int>(shown));
}

int MessageWindow::FindLabel(const std::string& name) const {
  auto found = labels_.find(name);
  return found == labels_.end() ? -1 : found->second;
}

// Replaces each "<<name>>" with the variable's value, looking in this window's scope before the
// global one. With x set to 7, "a<<x>>b" becomes "a7b". An opening mark without a closing one ends
// the search and stays as written.
std::string MessageWindow::ReplaceVariableMarkers(const std::string& operand) const {
  std::string text = operand;
  size_t from = 0;
  for (;;) {
    const size_t open = text.find(kMarkerOpen, from);
    if (open == std::string::npos) return text;
    const size_t close = text.find(kMarkerClose, open + kMarkerLength);
    if (close == std::string::npos) return text;
    const std::string name = text.substr(open + kMarkerLength, close - open - kMarkerLength);
    std::string value = manager_.GetVariable(name, id_);
    if (value == MessageWindowManager::kNullValue) {
      value = manager_.GetVariable(name, MessageWindowManager::kGlobalScope);
    }
    if (value == MessageWindowManager::kNullValue) {
      from = close + kMarkerLength;  // an unset variable's marker stays as written
      continue;
    }
    text.replace(open, close + kMarkerLength - open, value);
    // Goes on behind the inserted value, so a value that contains "<<" is not expanded again and
    // cannot keep the loop going.
    from = open + value.size();
  }
}

bool MessageWindow::HasCurrentLine() const {
  return line_index_ >= 0 && line_index_ < static_cast<int>(lines_->size());
}

// Valid only while HasCurrentLine() is true; the index is not checked here.
const std::string& MessageWindow::CurrentLine() const { return (*lines_)[line_index_]; }

const std::map<std::string, MessageWindow::CommandHandler>& MessageWindow::Commands() {
  // Built on the first call and shared by all windows; the entries are member pointers, so
  // ExecuteCommand supplies the window.
  static const std::map<std::string, CommandHandler> commands = {
      {"ReadText", &MessageWindow::ReadText},
      {"SelectWindow", &MessageWindow::SelectWindow},
      {"SetVariable", &MessageWindow::SetVariable},
      {"Close", &MessageWindow::Close},
      {"ChangeSpeaker", &MessageWindow::ChangeSpeaker},
      {"ChangeExpression", &MessageWindow::ChangeExpression},
      {"WaitKeyPush", &MessageWindow::WaitKeyPush},
      {"WaitTime", &MessageWindow::WaitTime},
      {"ChangeDrawSpeed", &MessageWindow::ChangeDrawSpeed},
      {"Clear", &MessageWindow::Clear},
      {"Jump", &MessageWindow::Jump},
      {"IfEqualJump", &MessageWindow::IfEqualJump},
      {"IfnEqualJump", &MessageWindow::IfnEqualJump},
  };
  return commands;
}

// Returns -1 for a line that is no command and -3 for an unknown name, otherwise the handler's own
// result, which may be the same numbers.
int MessageWindow::ExecuteCommand(const std::string& line) {
  if (!MessageLine::IsCommand(line)) return -1;
  const MessageLine::Command command = MessageLine::ParseCommand(line);
  auto found = Commands().find(command.name);
  if (found == Commands().end()) return -3;
  return (this->*(found->second))(command.args);
}

int MessageWindow::ReadText(const Args& args) {
  if (args.empty()) return -2;
  ClearShownLines();
  const int message = MessageLine::ReadInt(args[0]);
  LinesPtr lines = manager_.GetMessageByID(message);
  if (!lines) return -3;
  // Passes a copy of the pointer, so that the comparison below can tell whether lines_ really took
  // these lines. A translation may be set only then, because both are read with the same index.
  ResetStrings(lines);
  // A kind that keeps its own lines keeps their translation too.
  if (lines_ == lines) shown_text_ = manager_.GetShownMessage(message);
  return 0;
}

int MessageWindow::SelectWindow(const Args& args) {
  // A window has one child at a time: while one is noted, another choice is refused.
  if (args.empty() || child_id_ != kNoWindow) return -2;
  const int message = MessageLine::ReadInt(args[0]);
  // Without a second argument the new window becomes a child and this one waits.
  const int mode = args.size() >= 2 ? MessageLine::ReadInt(args[1]) : kChildOfThis;
  if (mode == kReplaceThis) manager_.CloseWindow(id_, 1);
  const int parent = mode == kIndependent || mode == kReplaceThis ? kNoWindow : id_;
  const int created =
      manager_.CreateWindow(MessageWindowManager::kSelectWindow, message, parent, x_, y_, 0, 0);
  if (created < 0) return -2;
  if (mode == kChildOfThis) {
    // The id is what ReceiveMessage compares when the child closes; together with running_ it
    // holds this window until then.
    child_id_ = created;
    running_ = false;
  }
  return 0;
}

int MessageWindow::SetVariable(const Args& args) {
  if (args.size() < 2) return -2;
  // A third argument "L" stores the value under this window's id, where ReplaceVariableMarkers
  // looks first. Markers in the value are not expanded here.
  const bool local = args.size() >= 3 && args[2] == kLocalScope;
  manager_.SetVariable(args[0], args[1], local ? id_ : MessageWindowManager::kGlobalScope);
  return 0;
}

int MessageWindow::Close(const Args& args) {
  if (args.empty()) return -2;
  return manager_.CloseWindow(id_, MessageLine::ReadInt(args[0])) == 0 ? 0 : -2;
}

// Changing the speaker also clears the lines shown so far. An unknown id is logged but still
// returns 0; it leaves speaker_ null, which ChangeExpression tests for.
int MessageWindow::ChangeSpeaker(const Args& args) {
  if (args.empty()) return -2;
  speaker_ = manager_.GetSpeaker(args[0]);
  ClearShownLines();
  if (speaker_) {
    speaker_name_ = manager_.GetShownSpeakerName(args[0], *speaker_);
    expression_ = speaker_->default_expression;
  } else {
    expression_ = -1;
    Log("指定された話者が存在しません:%s\n", args[0].c_str());
  }
  return 0;
}

int MessageWindow::ChangeExpression(const Args& args) {
  if (args.empty()) return -2;
  // A missing speaker or an unknown expression is only logged: the current expression stays and
  // the script goes on.
  if (!speaker_) {
    Log("話者がセットされていません:%s\n", args[0].c_str());
    return 0;
  }
  auto found = speaker_->expressions.find(args[0]);
  if (found == speaker_->expressions.end()) {
    Log("指定された表情が存在しません:%s\n", args[0].c_str());
  } else {
    expression_ = found->second;
  }
  return 0;
}

int MessageWindow::WaitKeyPush(const Args&) {
  // Opens the way for ReceiveMessage to call the key handlers.
  waiting_for_key_ = true;
  return 1;
}

int MessageWindow::WaitTime(const Args& args) {
  if (args.empty()) return -2;
  wait_frames_ = MessageLine::ReadInt(args[0]);
  return 1;
}

int MessageWindow::ChangeDrawSpeed(const Args& args) {
  // Without an argument the speed goes back to 1.
  draw_speed_ = args.empty() ? 1 : MessageLine::ReadInt(args[0]);
  return 0;
}

int MessageWindow::Clear(const Args&) {
  ClearShownLines();
  return 0;
}

int MessageWindow::Jump(const Args& args) {
  if (args.empty()) return -2;
  const int target = FindLabel(args[0]);
  if (target < 0) return -1;
  // The index lands on the label's own line, not on the one after it.
  line_index_ = target;
  return 0;
}

int MessageWindow::ConditionalJump(const Args& args, bool jump_when_equal) {
  if (args.size() < 3) return -2;
  // The label is looked up before the comparison, so a missing one fails even when the jump would
  // not be taken.
  const int target = FindLabel(args[2]);
  if (target < 0) return -1;
  // Compared as text, so "01" and "1" differ, and an unset variable takes part as its unreplaced
  // marker.
  const bool equal = ReplaceVariableMarkers(args[0]) == ReplaceVariableMarkers(args[1]);
  if (equal == jump_when_equal) line_index_ = target;
  return 0;
}

int MessageWindow::IfEqualJump(const Args& args) { return ConditionalJump(args, true); }

// "\\IfnEqualJump=<<n>>&3&end" jumps to "end" when n is 4 and goes on when n is 3; both cases
// return 0.
int MessageWindow::IfnEqualJump(const Args& args) { return ConditionalJump(args, false); }
