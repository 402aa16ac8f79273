#include "message/text_window.h"

#include "kit/draw.h"
#include "kit/font.h"
#include "message/message_line.h"
#include "message/message_window_manager.h"
#include "resources/sound_manager.h"

namespace {

constexpr const char* kTalkSound = "TalkSound";
// The click is played higher than recorded so that quick typing does not blur into a hum.
constexpr int kTalkSoundFrequency = 15000;
constexpr int kTextTop = 5;
constexpr int kFaceLeft = 5;
constexpr int kFaceTop = 5;
constexpr int kFaceRight = 77;
constexpr int kFaceBottom = 77;
constexpr int kNameLeft = 5;
constexpr int kNameTop = 78;
constexpr int kMarkMargin = 5;
// The "more" mark bobs by a pixel every half second.
constexpr int kBobPeriod = 60;
constexpr const char* kMoreMark = "▼";
constexpr const char* kNoFace = "No Image";

}  // namespace

TextWindow::~TextWindow() {
  if (talk_sound_ >= 0) sounds_.DeleteSoundPlayHandle(talk_sound_);
}

int TextWindow::Init(LinesPtr lines, int x, int y, int width, int height) {
  MessageWindow::Init(std::move(lines), x, y, width, height);
  waiting_for_key_ = false;
  talk_sound_ = sounds_.CreateSoundPlayHandle(kTalkSound);
  return 0;
}

void TextWindow::Update() {
  // While its select window is open, the talk window holds still until the choice is made.
  if (running_ && !waiting_for_key_ && wait_frames_ <= 0) {
    if (char_pos_ < 0 && line_index_ >= 0) {
      HandleDueLine();
    } else if (draw_counter_ >= draw_speed_) {
      draw_counter_ = 0;
      TypeNextCharacter();
    }
  }
  // A negative wait is no wait: it goes to 0 at once instead of counting down for ever.
  if (wait_frames_ != 0) wait_frames_ = wait_frames_ > 0 ? wait_frames_ - 1 : 0;
  ++draw_counter_;
  ++frame_count_;
}

// A command or label takes one frame; a text line (or a command that failed, so that the
// author sees it) starts being typed.
void TextWindow::HandleDueLine() {
  if (!HasCurrentLine()) {
    manager_.CloseWindow(id_, 0);
    return;
  }
  // The command may swap the lines ("ReadText"), so keep this line alive through it.
  const LinesPtr lines = lines_;
  const std::string& line = (*lines)[line_index_];
  const int result = ExecuteCommand(line);
  if (result >= 0 || MessageLine::IsLabel(line)) {
    ++line_index_;
    char_pos_ = -1;
  } else {
    char_pos_ = 0;
  }
}

void TextWindow::TypeNextCharacter() {
  if (!HasCurrentLine() || char_pos_ >= static_cast<int>(CurrentLine().size())) {
    ++line_index_;
    char_pos_ = -1;
    return;
  }
  const std::string& line = CurrentLine();
  if (char_pos_ == 0) AppendShownLine("", TranslationOfLine(line_index_));
  const size_t length = MessageLine::CharLength(line, static_cast<size_t>(char_pos_));
  if (!shown_lines_.empty()) shown_lines_.back().append(line, char_pos_, length);
  char_pos_ += static_cast<int>(length);
  sounds_.PlaySoundByHandle(talk_sound_, false, kTalkSoundFrequency);
}

void TextWindow::Draw() {
  DrawFrame();
  for (size_t i = 0; i < shown_lines_.size(); ++i) {
    kit::font::Draw(x_ + kTextLeft, y_ + kTextTop + static_cast<int>(i) * line_height_,
                    DisplayedLine(i).c_str(), text_color_, large_font_);
  }
  if (speaker_) {
    kit::font::Draw(x_ + kNameLeft, y_ + kNameTop, speaker_name_.c_str(), text_color_, small_font_);
    DrawFace();
  }
  if (waiting_for_key_) {
    const int bob = frame_count_ % kBobPeriod >= kBobPeriod / 2 ? 1 : 0;
    kit::font::Draw(x_ + width_ - line_height_ - kMarkMargin,
                    y_ + height_ - line_height_ - kMarkMargin - bob, kMoreMark, text_color_,
                    large_font_);
  }
}

void TextWindow::DrawFace() const {
  if (expression_ == -1) {
    kit::draw::Box(x_ + kFaceLeft, y_ + kFaceTop, x_ + kFaceRight, y_ + kFaceBottom, text_color_,
                   false);
    kit::font::Draw(x_ + kFaceLeft, y_ + kFaceTop, kNoFace, text_color_, large_font_);
    return;
  }
  kit::draw::PictureStretched(x_ + kFaceLeft, y_ + kFaceTop, x_ + kFaceRight, y_ + kFaceBottom,
                              expression_, true);
}

int TextWindow::ReceiveMessage(const std::string& name, int value) {
  if (MessageWindow::ReceiveMessage(name, value) == 0) return 0;
  return name == "ProgressLine" ? 0 : -1;
}

void TextWindow::OnSelectKey() { waiting_for_key_ = false; }
