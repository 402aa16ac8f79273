// Asks the player to type a short text; what was typed becomes the global message variable
// "InputText" when Enter ends the typing.
#pragma once

#include "message/message_window.h"

class InputWindow : public MessageWindow {
 public:
  // Twenty narrow characters (ten wide ones).
  static constexpr int kMaxInputWidth = 20;

  using MessageWindow::MessageWindow;
  ~InputWindow() override;

  int Init(LinesPtr lines, int x, int y, int width, int height) override;
  void Update() override;
  void Draw() override;
  int NotifyClosed() override;

  int text_entry() const { return text_entry_; }

 private:
  void CloseTextEntry();

  int text_entry_ = -1;
};
