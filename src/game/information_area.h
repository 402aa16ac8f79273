// The HUD: the score and the high score along the top of the screen and one meter per
// registered player at the left edge, the current player's large and the others narrow.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/player_meter.h"
#include "game/screen_layout.h"

class CharacterBase;

class InformationArea {
 public:
  // The drawing size from the settings.
  InformationArea();
  InformationArea(int draw_width, int draw_height);
  ~InformationArea();
  InformationArea(const InformationArea&) = delete;
  InformationArea& operator=(const InformationArea&) = delete;

  // Makes the font again if it was lost and shows `stored_high_score` (the play statistics'
  // high score) as the high score; 0.
  int Init(uint32_t stored_high_score);
  // Registers a player's meter with the face picture named `label`; 0, -1 when `name` is
  // already registered, -2 when the frame picture cannot be measured.
  int AddPlayer(const std::string& name, const std::string& label,
                const std::shared_ptr<CharacterBase>& character);
  // Makes a registered player the one shown large; 0, or -1 for a name never registered.
  int SetCurrentPlayer(const std::string& name);
  // Refreshes the current player's meter from its character.
  void RefreshCurrent();
  void Draw();

  // The score shown, set by the game every frame.
  uint64_t score = 0;

  // Where the HUD's top line may start: below any window the stage opened at the top of the
  // screen, so that nothing of the HUD is drawn over text the player must read. Set by the game
  // every frame; 0 when the top is free.
  void set_top(int top) { top_ = top; }
  int top() const { return top_; }
  // The health of an enemy of boss strength on the field, shown as a gauge under the top line;
  // a `max_hp` of 0 hides it.
  void SetBoss(int hp, int max_hp);
  bool boss_shown() const { return boss_max_hp_ > 0; }
  // The rectangles the last Draw covered.
  const std::vector<ScreenRect>& drawn() const { return drawn_; }

  uint64_t high_score() const { return high_score_; }
  const std::string& current_name() const { return current_name_; }
  // The meter registered under `name`, or null.
  const PlayerMeter* Meter(const std::string& name) const;
  // The registered names in drawing order, the current one first.
  std::vector<std::string> Order() const;

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<PlayerMeter> meter;
    std::shared_ptr<CharacterBase> character;
  };

  void Layout();
  void DrawTopLine();
  void DrawBossGauge();

  int draw_width_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  std::string current_name_ = "NULL";
  Entry* current_ = nullptr;
  std::list<Entry*> order_;
  uint64_t high_score_ = 0;
  int font_ = -1;
  int top_ = 0;
  int boss_hp_ = 0;
  int boss_max_hp_ = 0;
  std::vector<ScreenRect> drawn_;
};
