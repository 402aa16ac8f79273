/*
 * Runs a typed answer from prompt to result. Init opens and focuses a text entry, Update polls it
 * each time and, once typing is done, stores the text as a global variable and closes the window,
 * and Draw puts the entry's box below the prompt lines. The window owns the entry; a negative
 * handle means it has none.
 */
#include "message/input_window.h"

#include "kit/draw.h"
#include "kit/font.h"
#include "kit/text_entry.h"
#include "message/message_window_manager.h"

namespace {

constexpr const char* kInputVariable = "InputText";
constexpr int kTextLeft = 5;
constexpr int kTextTop = 5;

}  // namespace

InputWindow::~InputWindow() { CloseTextEntry(); }

int InputWindow::Init(LinesPtr lines, int x, int y, int width, int height) {
  MessageWindow::Init(std::move(lines), x, y, width, height);
  text_entry_ = kit::input::OpenTextEntry(kMaxInputWidth, false);
  // An entry that opened but could not be focused stays in text_entry_, and the destructor closes
  // it.
  if (text_entry_ < 0 || kit::input::FocusTextEntry(text_entry_) != 0) return -1;
  // Keeps ReceiveMessage from passing key messages to the key handlers while the player types.
  waiting_for_key_ = false;
  return 0;
}

void InputWindow::Update() {
  if (kit::input::GetTextEntryState(text_entry_) != kit::input::kTextEntryDone) return;
  manager_.SetVariable(kInputVariable, kit::input::TextEntryText(text_entry_),
                       MessageWindowManager::kGlobalScope);
  manager_.CloseWindow(id_, 0);
}

void InputWindow::Draw() {
  DrawFrame();
  const int left = x_ + kTextLeft;
  const int top = y_ + kTextTop;
  // The prompt in the player's language, when the message has a translation.
  const Lines& prompt = shown_text_ ? *shown_text_ : *lines_;
  const int count = static_cast<int>(prompt.size());
  for (int i = 0; i < count; ++i) {
    kit::font::Draw(left, top + i * line_height_, prompt[i].c_str(), text_color_, large_font_);
  }
  // The box is as wide as the longest text the entry takes.
  const int box_top = top + count * line_height_;
  // Counts half a line height per narrow character: a line height of 16 gives 8 * 20 = 160 pixels.
  kit::draw::Box(left, box_top, left + (line_height_ / 2) * kMaxInputWidth, box_top + line_height_,
                 text_color_, false);
  kit::input::DrawTextEntry(left, box_top, text_entry_, large_font_, text_color_);
}

int InputWindow::NotifyClosed() {
  MessageWindow::NotifyClosed();
  CloseTextEntry();
  return 0;
}

void InputWindow::CloseTextEntry() {
  if (text_entry_ >= 0) kit::input::CloseTextEntry(text_entry_);
  // NotifyClosed and the destructor both come here; the reset makes the second call do nothing.
  text_entry_ = -1;
}
