// The title screen: the game's planet with the cast circling it over the animated backdrop,
// the logo and a blinking prompt; a key brings in the menu that starts a game, opens the
// manual, shows the play records, quits, shows the version or opens the settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/check_values.h"
#include "scene/scene.h"

class Action;
class BackGround;
class MenuItems;
class SceneManager;
class Velmora;

// While it runs it gives its state and menu row as check values of a recorded run.
class Title : public Scene, public CheckValueSource {
 public:
  enum State { kPrompt = 0, kMenu = 1, kPromptFlash = 2, kMenuIn = 3, kMenuOut = 4 };
  // The row numbers are also what the title keeps of its cursor between visits.
  enum Row {
    kStart = 0,
    kManual = 1,
    kRecords = 2,
    kQuit = 3,
    kVersion = 4,
    kSettings = 5,
    kReplays = 6,
    kPractice = 7
  };

  static constexpr const char* kVersionText = "1.1.0";
  static constexpr const char* kManualPath = "manual/index.html";
  static constexpr const char* kEnglishManualPath = "manual/en/index.html";
  // The manual in the player's language, as the manual row opens it.
  static std::string ManualPath();

  // Scene switches and the end go to `scenes` (the program's own manager by default).
  Title();
  explicit Title(SceneManager& scenes);
  ~Title() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;
  void AddCheckValues(CheckValues& out) const override;

  int state() const { return state_; }
  int state_counter() const { return state_counter_; }
  const MenuItems& menu() const { return *menu_; }
  const BackGround& background() const { return *background_; }
  const Velmora& planet() const { return *planet_; }

 private:
  void SetupPlanet();
  void SetupMenu();
  void RestoreMenuPosition();

  void UpdateMenu();
  void Decide();
  void StartGame();
  void OpenManual();
  void Advance(int after, State next);
  void ChangeState(State next);

  void DrawOrbiters() const;
  void DrawTexts() const;
  void DrawPrompt() const;
  // The menu and the two numbers, `slide` (0 in place, 1 off screen) of the way out.
  void DrawMenuPart(double slide) const;

  SceneManager& scenes_;
  std::shared_ptr<Velmora> planet_;
  std::shared_ptr<BackGround> background_;
  int font_ = -1;
  int logo_ = -1;
  int draw_width_ = 0;
  int draw_height_ = 0;
  std::vector<std::unique_ptr<Action>> orbiters_;
  int orbit_clock_ = 0;
  int state_counter_ = 0;
  std::shared_ptr<MenuItems> menu_;
  int state_ = kPrompt;
  int game_points_ = 0;
  int high_score_ = 0;
  bool checks_added_ = false;
  // The title's music plays on in the settings, where the volume is tried.
  bool keep_music_ = false;
};
