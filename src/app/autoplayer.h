// The built-in player behind --autoplay. Each frame it looks at the game as it stood after the
// frame before and chooses the buttons a player would hold: it walks under the enemies and
// shoots, clears enemies that landed with the side shot before they blow up, steps away from
// shots and bodies, raises the barrier when a shot is about to hit, heals when hurt, makes a
// clone when it has experience to spare, reads through talk windows and answers the continue
// offer. It only ever gives input, as a player at the keyboard would, so a recording of it
// plays back like any other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Game;
class Player;

class Autoplayer {
 public:
  // How it plays: kFight to win; kStand never moves nor shoots (it only reads the windows and
  // answers the continue offer), which is how a careless player loses.
  enum class Style { kFight, kStand };

  explicit Autoplayer(Style style = Style::kFight) : style_(style) {}

  // The pad bits to hold in frame `frame` (from 1), from the game's state now.
  int NextInput(uint64_t frame);
  // True once the game has ended and the run has nothing more to play.
  bool Finished() const { return finished_; }
  // "autoplay: cleared frame F score S" or "autoplay: game over frame F score S".
  std::string Summary(uint64_t frame) const;

  // The style named by the environment variable VELMORA_AUTOPLAY_STYLE ("stand"), else kFight.
  static Style StyleFromEnvironment();

 private:
  int PlayInput(const Game& game, const Player& player, uint64_t frame);
  int WindowInput(const Game& game, uint64_t frame);
  int ChoiceInput(bool game_over, uint64_t frame);

  Style style_;
  bool seen_game_ = false;
  bool finished_ = false;
  int start_clears_ = -1;
  int continues_taken_ = 0;
  bool in_choice_ = false;
  unsigned int last_score_ = 0;
  uint64_t clone_until_ = 0;
  uint64_t next_clone_ = 0;
  int barrier_frames_ = 0;
};
