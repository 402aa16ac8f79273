// One player's meter in the HUD: hit points as a green bar, progress through the level as a
// red ring around the face, and under the frame the level, the hit points and the progress
// written out. The current player's meter is drawn large inside its frame picture; other
// players get a narrow one at the screen's edge.
#pragma once

#include <memory>
#include <string>

#include "game/screen_layout.h"

class CharacterBase;
class Player;

class PlayerMeter {
 public:
  struct Window {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  struct Point {
    int x = 0;
    int y = 0;
  };

  PlayerMeter() = default;
  ~PlayerMeter();
  PlayerMeter(const PlayerMeter&) = delete;
  PlayerMeter& operator=(const PlayerMeter&) = delete;

  // Follows `character` when it is a player; other characters leave the meter at its zeros.
  void SetCharacter(const std::shared_ptr<CharacterBase>& character);
  // Looks the meter's pictures up; `face_label` names the face icon.
  void LoadPictures(const std::string& face_label);
  bool HasFont() const { return font_ >= 0; }
  void MakeFont();

  // Takes the player's hit points, level and progress through the level (large meter only).
  void Update();
  void Draw() const;
  void DrawSmall() const;
  // Finds the frame picture's two see-through windows and the ring's centre below them; 0, or
  // -1 without a frame picture.
  int MeasureFrame();
  // What Draw (or DrawSmall, for a minor meter) covers, its labels included.
  ScreenRect Bounds() const;

  bool minor = false;
  int x = 0;
  int y = 0;

  double hp_ratio() const { return hp_ratio_; }
  double exp_ratio() const { return exp_ratio_; }
  int level() const { return level_; }
  int hp() const { return hp_; }
  int max_hp() const { return max_hp_; }
  const Window& window1() const { return window1_; }
  const Window& window2() const { return window2_; }
  const Point& gauge_centre() const { return gauge_centre_; }

  // How far experience `exp` has come through `level`, 0 to 1, when level n starts at
  // factor x (n^2 - 1) points.
  static double LevelProgress(int level, int factor, int exp);

 private:
  void DrawText(int centre_x, int top, const std::string& text) const;
  void DrawLabels() const;

  std::weak_ptr<Player> player_;
  double hp_ratio_ = 0;
  double exp_ratio_ = 0;
  int ring_gauge_ = -1;
  int exp_gauge_board_ = -1;
  int frame_ = -1;
  int face_icon_ = -1;
  int level_ = 0;
  int hp_ = 0;
  int max_hp_ = 0;
  int font_ = -1;
  int level_font_ = -1;
  int frame_width_ = 0;
  int frame_height_ = 0;
  Window window1_;
  Window window2_;
  Point gauge_centre_;
};
