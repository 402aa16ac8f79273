// A list of choices with a cursor. Every text line of its message is a choice; the command
// lines after a choice are what choosing it does, run one per frame once the player decides.
#pragma once

#include <vector>

#include "message/message_window.h"

class SelectWindow : public MessageWindow {
 public:
  using MessageWindow::MessageWindow;

  int Init(LinesPtr lines, int x, int y, int width, int height) override;
  void Update() override;
  void Draw() override;
  int ReceiveMessage(const std::string& name, int value) override;
  void OnUpKey() override;
  void OnDownKey() override;
  void OnSelectKey() override;
  int ResetStrings(LinesPtr lines) override;

  int cursor() const { return cursor_; }
  bool decided() const { return decided_ != 0; }
  const std::vector<int>& choice_lines() const { return choice_lines_; }

 private:
  void MoveCursor(int step);
  void RunChosenAction();

  int cursor_ = 0;
  std::vector<int> choice_lines_;
  int decided_ = 0;
};
