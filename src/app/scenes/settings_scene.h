// The settings screen ("設定"), reached from the title: pages of rows for the keyboard, the
// controller, sound, display, a calmer picture and the language, each row showing its value. Every
// change is applied at once and written to the settings file at once, so it survives a restart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/check_values.h"
#include "kit/input.h"
#include "scene/scene.h"

class BackGround;
class SceneManager;

// While it runs it gives its page, row and whether it waits for a key as check values.
class SettingsScene : public Scene, public CheckValueSource {
 public:
  // Page order on screen.
  enum Page {
    kKeyboard = 0,
    kController = 1,
    kSound = 2,
    kDisplay = 3,
    kAccessibility = 4,
    kLanguage = 5
  };
  static constexpr int kPageCount = 6;

  SettingsScene();
  explicit SettingsScene(SceneManager& scenes);
  ~SettingsScene() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;
  void AddCheckValues(CheckValues& out) const override;

  int page() const { return page_; }
  // 0 is the row of the page names; the page's own rows follow.
  int row() const { return row_; }
  bool capturing() const { return capturing_; }
  // The rows of the page shown, as drawn: a label and its value.
  struct Line {
    std::string label;
    std::string value;
  };
  std::vector<Line> Lines() const;

 private:
  enum RowKind { kPageRow, kActionRow, kRestoreRow, kValueRow };
  struct RowInfo {
    RowKind kind;
    int index;  // the action, or the value's number on its page
  };
  std::vector<RowInfo> Rows() const;

  void UpdateMenu();
  void UpdateCapture();
  void ChangePage(int step);
  void Decide();
  void Back();
  void StepValue(int index, int step);
  void StepSound(int index, int step);
  void StepDisplay(int index, int step);
  void StepAccessibility(int index, int step);
  void StepLanguage(int step);
  void Capture(int code);
  void CaptureControl(int control);
  void RestoreDefaults();
  // A control of the controller that went down this frame, or -1.
  int NewControl() const;

  void DrawPageNames() const;
  void DrawRows() const;
  void DrawHelp() const;

  SceneManager& scenes_;
  std::shared_ptr<BackGround> background_;
  int font_ = -1;
  int small_font_ = -1;
  int page_ = kKeyboard;
  int row_ = 0;
  bool capturing_ = false;
  kit::input::PadRaw previous_raw_{};
  kit::input::PadRaw raw_{};
  bool checks_added_ = false;
};
