// The built-in player behind --autoplay. Each frame it looks at the game as it stood after the
// frame before and chooses the buttons a player would hold: it walks under the enemies and
// shoots, clears enemies that landed with the side shot before they blow up, fights a boss from
// under it, steps away from shots, beams and bodies, raises the barrier when a shot is about to
// hit, heals when hurt, makes a clone when it has experience to spare, reads through talk
// windows and answers the continue offer. It only ever gives input, as a player at the keyboard
// would, so a recording of it plays back like any other.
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

  // The row to pick in a choice window: after a lost game the continue (row 0) while offers
  // are left to take, else giving up (row 1); any other choice of the story takes row 0.
  static int ChoiceRow(bool game_lost, int continues_taken);

  // When to hold the barrier: up for a short while once a shot comes close, but down after a
  // long spell and then left down for a rest, so that a shot circling the pilot cannot keep
  // it standing (and paying) for ever.
  class BarrierHand {
   public:
    // True while the barrier is to be held this frame.
    bool Step(bool threatened);

   private:
    int hold_ = 0;
    int run_ = 0;
    int rest_ = 0;
  };

 private:
  int PlayInput(const Game& game, const Player& player, uint64_t frame);
  int WindowInput(uint64_t frame);
  int ChoiceInput(bool game_over, uint64_t frame);

  Style style_;
  bool seen_game_ = false;
  bool finished_ = false;
  int start_clears_ = -1;
  int continues_taken_ = 0;
  bool in_choice_ = false;
  // The game scene being played and whether it is lost.
  std::weak_ptr<const Game> current_game_;
  bool game_lost_ = false;
  unsigned int last_score_ = 0;
  uint64_t clone_until_ = 0;
  uint64_t next_clone_ = 0;
  BarrierHand barrier_;
};
