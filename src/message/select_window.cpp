/*
 * Init splits the message into choices and commands and fits the window to the choices, so it
 * comes before keys and drawing. A key only moves the cursor or records the decision in decided_
 * and line_index_. Update then steps line_index_ through the chosen commands on later frames, and
 * closes the window once it is -1.
 */
#include "message/select_window.h"

#include <algorithm>

#include "base/log.h"
#include "kit/font.h"
#include "message/message_line.h"
#include "message/message_window_manager.h"
#include "resources/sound_manager.h"

namespace {

constexpr int kChoiceLeft = 21;
constexpr int kCursorLeft = 5;
constexpr int kTextTop = 5;
constexpr int kExtraWidth = 24;
constexpr int kExtraHeight = 10;
constexpr const char* kCursor = "→";
constexpr const char* kMoveSound = "Select";
constexpr const char* kDecideSound = "Define";
constexpr const char* kSelectedIndex = "SelectedIndex";
constexpr const char* kActionFailed = "error コマンド実行失敗 : ";

}  // namespace

int SelectWindow::Init(LinesPtr lines, int x, int y, int width, int height) {
  MessageWindow::Init(std::move(lines), x, y, width, height);
  shown_line_limit_ = 0;
  int widest = 0;
  for (size_t i = 0; i < lines_->size(); ++i) {
    const std::string& line = (*lines_)[i];
    if (MessageLine::IsCommand(line)) continue;
    ++shown_line_limit_;
    choice_lines_.push_back(static_cast<int>(i));
    AppendShownLine(line, TranslationOfLine(static_cast<int>(i)));
    // Measured on the same string Draw prints, so a longer translation still fits.
    const std::string shown = DisplayedLine(shown_lines_.size() - 1);
    widest = std::max(widest, kit::font::Width(shown.c_str(), -1, large_font_));
  }
  const int old_width = width_;
  const int old_height = height_;
  width_ = widest + kExtraWidth;
  height_ = static_cast<int>(choice_lines_.size()) * line_height_ + kExtraHeight;
  // The height is known only now, so an anchored window is shifted: shrinking from 96 to 70 moves
  // y_ down by 26 and leaves the bottom edge in place.
  if ((placement_ & kKeepBottomEdge) != 0) y_ += old_height - height_;
  if ((placement_ & kKeepRightEdge) != 0) x_ += old_width - width_;
  waiting_for_key_ = true;
  return 0;
}

void SelectWindow::MoveCursor(int step) {
  sounds_.PlaySound(kMoveSound);
  const int count = static_cast<int>(choice_lines_.size());
  if (!running_ || count == 0) return;
  // The remainder keeps the sign in C++: going up from row 0 of 3 gives -1 % 3 = -1, and adding 3
  // wraps to row 2.
  cursor_ = ((cursor_ + step) % count + count) % count;
}

void SelectWindow::OnUpKey() { MoveCursor(-1); }

void SelectWindow::OnDownKey() { MoveCursor(1); }

void SelectWindow::OnSelectKey() {
  // A second push while the chosen actions run would start them over.
  if (!running_ || decided_ != 0) return;
  sounds_.PlaySound(kDecideSound);
  if (!choice_lines_.empty()) {
    const int action = choice_lines_[cursor_] + 1;
    line_index_ = action < static_cast<int>(lines_->size()) ? action : -1;
    const int scope = parent_id_ == kNoWindow ? MessageWindowManager::kGlobalScope : parent_id_;
    manager_.SetVariable(kSelectedIndex, cursor_, scope);
  }
  decided_ = 1;
}

void SelectWindow::Update() {
  if (decided_ != 1) return;
  if (line_index_ == -1) {
    manager_.CloseWindow(id_, 0);
    return;
  }
  if (running_) RunChosenAction();
}

// The actions of a choice end at the next choice, at the end of the message, or at the first
// command that does not simply succeed; the window closes on the frame after.
void SelectWindow::RunChosenAction() {
  if (!HasCurrentLine()) {
    line_index_ = -1;
    return;
  }
  // Holds the lines so that `line` stays valid should the command replace lines_.
  const LinesPtr lines = lines_;
  const std::string& line = (*lines)[line_index_];
  if (MessageLine::IsCommand(line)) {
    const int result = ExecuteCommand(line);
    // Only 0 goes on to the next command; a text window also goes on after a positive result.
    if (result == 0 && line_index_ + 1 < static_cast<int>(lines->size())) {
      ++line_index_;
      return;
    }
    if (result != 0) AppendShownLine(kActionFailed + line);
  }
  line_index_ = -1;
}

void SelectWindow::Draw() {
  DrawFrame();
  for (size_t i = 0; i < shown_lines_.size(); ++i) {
    kit::font::Draw(x_ + kChoiceLeft, y_ + kTextTop + static_cast<int>(i) * line_height_,
                    DisplayedLine(i).c_str(), text_color_, large_font_);
  }
  kit::font::Draw(x_ + kCursorLeft, y_ + kTextTop + cursor_ * line_height_, kCursor, text_color_,
                  large_font_);
}

int SelectWindow::ReceiveMessage(const std::string& name, int value) {
  return MessageWindow::ReceiveMessage(name, value) == 0 ? 0 : -1;
}

// choice_lines_ and the window's size were worked out from the lines given to Init, so those lines
// stay and the call is only logged.
int SelectWindow::ResetStrings(LinesPtr) {
  Log("SelectWindow::ResetStrings 選択ウインドウでは文字列データのリセットに対応していません。\n");
  return 0;
}
