// Owns the messages and speakers read from "message_text.txt", the variables that window
// scripts set and test, the open message windows and the fonts they draw with. The game scene
// updates, applies and draws the windows each frame and forwards the menu keys.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/language.h"
#include "message/message_translation.h"
#include "message/message_window.h"
#include "message/speaker_data.h"

class DataBlock;

class MessageWindowManager {
 public:
  // The stage's message text, and the kinds of its top blocks ("message1", "speaker2", ...).
  static constexpr const char* kMessageFile = "message_text.txt";
  static constexpr const char* kMessagePrefix = "message";
  static constexpr const char* kSpeakerPrefix = "speaker";
  using Lines = MessageWindow::Lines;
  using LinesPtr = MessageWindow::LinesPtr;

  enum WindowKind : int { kTextWindow = 0, kSelectWindow = 1, kInputWindow = 2 };
  enum Place : int { kBottom = 0, kTop = 1, kCenter = 2 };
  static constexpr int kGlobalScope = -1;
  static constexpr const char* kNullValue = "NULL";
  // What the int form of GetVariable answers for an unset or non-numeric variable.
  static constexpr int kNoIntValue = 16777215;
  // Bits of SendKeyEvents.
  static constexpr int kSelectKey = 1, kCancelKey = 2, kUpKey = 4, kDownKey = 8, kLeftKey = 16,
                       kRightKey = 32;
  // Open windows beyond which CreateWindow refuses (captions are not refused). A choice whose
  // lines open more choices without waiting for them is easy to write by mistake, and every
  // open window hears every key, so such windows double with each press.
  static constexpr int kMaxOpenWindows = 64;
  // The talk window spans the drawing surface's width, this high.
  static constexpr int kTalkWindowHeight = 96;

  static MessageWindowManager& GetInstance();
  MessageWindowManager();
  ~MessageWindowManager();
  MessageWindowManager(const MessageWindowManager&) = delete;
  MessageWindowManager& operator=(const MessageWindowManager&) = delete;

  // Reads the message text and makes the fonts: 0, -1 (message file unreadable), -2 (settings
  // section missing, or no font), -3 (the draw size is not a number).
  int Init();
  // A new game: no windows, no variables.
  int Reset();

  // The new window's id, or -2.
  int CreateWindow(int kind, int message, int parent, int x, int y, int width, int height);
  // The talk window at the bottom (place 0) or top (1) of the screen; always 0.
  int CreateTextWindow(int message, int place);
  // A caption at the bottom, top or centre that closes itself after `frames` (when above 1,
  // else 120); the window id or -2.
  int CreateSingleLineWindow(const std::string& text, int frames, int place, int look);
  // Mode 0 the window alone, 1 with its children, 2 with its parents, 3 with both; 0, or -1
  // for a window that is not open.
  int CloseWindow(int id, int mode);

  // The lines of a message; null (logged) when there is no such message.
  LinesPtr GetMessageByID(int number) const;
  std::shared_ptr<SpeakerData> GetSpeaker(const std::string& id) const;

  // What the player reads in the current language. The translation is read the first time a
  // language other than the default is asked for, and kept for as long as the message text:
  // a language chosen on the settings screen reaches the next window opened.
  // The message's translated lines; null when they are the default ones.
  LinesPtr GetShownMessage(int number);
  // The speaker's name as shown under the face.
  std::string GetShownSpeakerName(const std::string& id, const SpeakerData& speaker);
  // A caption passed as literal text, through the translation's caption table.
  std::string TranslateCaption(const std::string& text);
  // The translation of the current language; null for the default language and when the
  // stage has none that can be read.
  const MessageTranslation* GetTranslation();

  // 0 when an existing variable was replaced, 1 when it was created.
  int SetVariable(const std::string& name, const std::string& value, int scope);
  int SetVariable(const std::string& name, int value, int scope);
  // The value, or "NULL".
  std::string GetVariable(const std::string& name, int scope) const;
  // The value as a number, or kNoIntValue.
  int GetVariableInt(const std::string& name, int scope) const;

  int GetLastSelectedIndex();
  bool IsTalkWindowActive() const { return talk_window_id_ != MessageWindow::kNoWindow; }
  void SendKeyEvents(int flags);

  // The frame: update every open window, then take in the windows made and drop the ones
  // closed meanwhile, then draw.
  void UpdateWindows();
  void ApplyWindowChanges();
  void DrawWindows();

  // An open window, also one made this frame and not taken in yet; null when there is none.
  std::shared_ptr<MessageWindow> FindWindow(int id) const;
  // Calls ReceiveMessage of an open window; -1 when there is none.
  int SendMessageToWindow(int id, const std::string& name, int value);

  int talk_window_id() const { return talk_window_id_; }
  int window_count() const { return static_cast<int>(windows_.size()); }
  // Open windows, counting those that appear at the next ApplyWindowChanges.
  int open_window_count() const { return static_cast<int>(windows_.size() + pending_add_.size()); }
  const std::map<int, std::shared_ptr<MessageWindow>>& windows() const { return windows_; }
  int draw_width() const { return draw_width_; }
  int draw_height() const { return draw_height_; }
  int text_color() const { return text_color_; }
  int large_font() const { return large_font_; }
  int small_font() const { return small_font_; }

 private:
  using WindowPtr = std::shared_ptr<MessageWindow>;

  int LoadMessageFromFile();
  int ReadDrawSize();
  void AddMessage(const std::string& block_name, const DataBlock& block);
  void AddSpeakers(const DataBlock& block);
  std::shared_ptr<const MessageTranslation> LoadTranslation(Language language) const;
  std::shared_ptr<const MessageTranslation> ReadTranslation(const DataBlock& root,
                                                            const std::string& file) const;
  void RemoveAllWindows();
  int AddWindow(WindowPtr window);
  void Equip(MessageWindow& window) const;
  std::vector<int> CloseChain(int id, int mode) const;
  void TakeSelectedIndex(int talk_id);

  int next_window_id_ = 0;
  // Windows by id: the open ones, the ones made this frame, and the ones closed this frame.
  std::map<int, WindowPtr> windows_;
  std::map<int, WindowPtr> pending_add_;
  std::vector<int> pending_remove_;
  std::map<int, std::shared_ptr<Lines>> messages_;
  std::unordered_map<int, std::map<std::string, std::string>> variables_;
  int draw_width_ = 0;
  int draw_height_ = 0;
  int text_color_ = -1;
  int large_font_ = -1;
  int small_font_ = -1;
  std::unordered_map<std::string, std::shared_ptr<SpeakerData>> speakers_;
  // By language, also when the stage had none (null), so that its absence is logged once.
  std::map<Language, std::shared_ptr<const MessageTranslation>> translations_;
  int talk_window_id_ = MessageWindow::kNoWindow;
  int last_selected_index_ = -1;
};
