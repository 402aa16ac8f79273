// The talk window: a face and the speaker's name on the left, the message typed out one
// character at a time with a click, and the window script run line by line.
#pragma once

#include "message/message_window.h"

class TextWindow : public MessageWindow {
 public:
  // Where the text starts, right of the face.
  static constexpr int kTextLeft = 93;

  using MessageWindow::MessageWindow;
  ~TextWindow() override;

  int Init(LinesPtr lines, int x, int y, int width, int height) override;
  void Update() override;
  void Draw() override;
  int ReceiveMessage(const std::string& name, int value) override;
  void OnSelectKey() override;

  int talk_sound() const { return talk_sound_; }

 private:
  void HandleDueLine();
  void TypeNextCharacter();
  void DrawFace() const;

  int talk_sound_ = -1;
};
