// The common part of every message window: the lines of one message, the labels in it, key
// pushes routed to the kind's handlers, the link to a parent and a child window, and the
// interpreter of the "\\Command=args" lines that stage authors write into their messages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "message/speaker_data.h"

class MessageWindowManager;
class SoundManager;

class MessageWindow {
 public:
  using Lines = std::vector<std::string>;
  using LinesPtr = std::shared_ptr<const Lines>;

  static constexpr int kLineHeight = 16;
  // Placement flags: when a kind sizes itself, keep the bottom (right) edge where it was.
  static constexpr int kKeepBottomEdge = 8;
  static constexpr int kKeepRightEdge = 2;
  static constexpr int kNoWindow = -1;

  MessageWindow(int id, int parent_id, MessageWindowManager& manager);
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual int Init(LinesPtr lines, int x, int y, int width, int height);
  // The manager closes the window: its parent and child hear of it.
  virtual int NotifyClosed();
  virtual int ReceiveMessage(const std::string& name, int value);
  virtual void OnUpKey() {}
  virtual void OnDownKey() {}
  virtual void OnLeftKey() {}
  virtual void OnRightKey() {}
  virtual void OnSelectKey() {}
  virtual void OnCancelKey() {}
  // Starts the window over on other lines (the "ReadText" command).
  virtual int ResetStrings(LinesPtr lines);

  // Runs one command line. 0 done, 1 done and now waiting (key or time), -1 not a command or
  // no such label, -2 arguments missing or a window could not be made or closed, -3 unknown
  // command or absent message.
  int ExecuteCommand(const std::string& line);

  // Set by the manager before Init.
  void SetPlacement(int flags) { placement_ = flags; }
  void SetTextColor(int color) { text_color_ = color; }
  void SetFonts(int large, int small) {
    large_font_ = large;
    small_font_ = small;
  }
  // The lines the player reads in place of the message's own, line for line; null shows the
  // message as it is. Set before Init.
  void SetShownText(LinesPtr lines) { shown_text_ = std::move(lines); }

  int id() const { return id_; }
  int parent_id() const { return parent_id_; }
  int child_id() const { return child_id_; }
  bool running() const { return running_; }
  bool waiting_for_key() const { return waiting_for_key_; }
  int wait_frames() const { return wait_frames_; }
  int draw_speed() const { return draw_speed_; }
  int line_index() const { return line_index_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The shown lines as the window runs them: the message's own text, typed so far.
  const std::vector<std::string>& shown_lines() const { return shown_lines_; }
  // A shown line as the player reads it: of a translated line, the same share as is typed of
  // the message's own line (the whole of it once that is done).
  std::string DisplayedLine(size_t index) const;
  // The speaker's name as the player reads it.
  const std::string& speaker_name() const { return speaker_name_; }
  const std::shared_ptr<SpeakerData>& speaker() const { return speaker_; }
  int expression() const { return expression_; }

 protected:
  // An outline in black over the whole window and white inside it.
  void DrawFrame() const;
  // What a shown line stands for in the player's language.
  struct ShownTranslation {
    bool translated = false;
    std::string text;
    int original_characters = 0;  // of the message's own line, all of it
  };
  // The translation of line `index` of the lines; none when the message is shown as it is.
  ShownTranslation TranslationOfLine(int index) const;
  // Adds a line under the shown ones; the oldest goes when there are too many.
  void AppendShownLine(const std::string& line, ShownTranslation translation);
  void AppendShownLine(const std::string& line) { AppendShownLine(line, ShownTranslation()); }
  void ClearShownLines();
  // The line index of a label, or -1.
  int FindLabel(const std::string& name) const;
  // Replaces every "<<name>>" whose variable is set (own scope first, then global).
  std::string ReplaceVariableMarkers(const std::string& operand) const;
  const std::string& CurrentLine() const;
  bool HasCurrentLine() const;

  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int placement_ = 0;
  int line_height_ = kLineHeight;
  LinesPtr lines_;
  LinesPtr shown_text_;
  SoundManager& sounds_;
  MessageWindowManager& manager_;
  int text_color_ = -1;
  int large_font_ = -1;
  int small_font_ = -1;
  std::shared_ptr<SpeakerData> speaker_;
  int expression_ = -1;
  int draw_speed_ = 1;
  bool waiting_for_key_ = false;
  int wait_frames_ = 0;
  std::vector<std::string> shown_lines_;
  std::vector<ShownTranslation> shown_translations_;  // one for each shown line
  std::string speaker_name_;
  int shown_line_limit_ = 0;
  int line_index_ = -1;
  int char_pos_ = -1;
  int draw_counter_ = 1;
  int frame_count_ = 0;
  std::unordered_map<std::string, int> labels_;
  int id_;
  int parent_id_;
  int child_id_ = kNoWindow;
  bool running_ = true;

 private:
  using KeyHandler = void (MessageWindow::*)();
  using Args = std::vector<std::string>;
  using CommandHandler = int (MessageWindow::*)(const Args&);
  static const std::map<std::string, CommandHandler>& Commands();

  void BuildLabels();
  int ConditionalJump(const Args& args, bool jump_when_equal);

  int ReadText(const Args& args);
  int SelectWindow(const Args& args);
  int SetVariable(const Args& args);
  int Close(const Args& args);
  int ChangeSpeaker(const Args& args);
  int ChangeExpression(const Args& args);
  int WaitKeyPush(const Args& args);
  int WaitTime(const Args& args);
  int ChangeDrawSpeed(const Args& args);
  int Clear(const Args& args);
  int Jump(const Args& args);
  int IfEqualJump(const Args& args);
  int IfnEqualJump(const Args& args);

  std::map<std::string, KeyHandler> key_handlers_;
};
