// The game scene as the program runs it: the game itself, taped when it was started from the
// title, or played back from a kept tape with the theatre's controls over it. A tape spans
// every game scene of one game (a continue or a restart starts a new scene of the same game);
// it ends when the game goes anywhere else.
#pragma once

#include <memory>
#include <string>

#include "app/scenes/game_tape.h"
#include "base/check_values.h"
#include "scene/key.h"
#include "scene/scene.h"

class Game;
class GameHost;

class TapedGame : public Scene {
 public:
  // The scene the theatre lists the tapes in.
  static constexpr const char* kTheatreKind = "ReplayTheatre";
  // Set in the scene data by whoever starts a game that is to be taped (the title).
  static constexpr const char* kTapeRequest = "TapeNewGame";
  // Set beside it for a practice game.
  static constexpr const char* kPracticeRequest = "TapePractice";

  explicit TapedGame(std::unique_ptr<GameHost> host);
  ~TapedGame() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;

  Scene& Named() override;
  // The game a scene is or wraps (sharing the scene's ownership); empty for other scenes.
  static std::shared_ptr<Game> GameOf(const std::shared_ptr<Scene>& scene);

  Game& game() { return *game_; }
  // The values a tape checks every second, for the game frame just played.
  static CheckValues TakeCheckValues(const Game& game, uint64_t input_digest);
  static uint64_t AddToInputDigest(uint64_t digest, uint32_t pad, const std::vector<int>& keys);
  // "1:23" from game frames.
  static std::string FormatLength(uint64_t frames);

 private:
  class Host;
  enum class Mode { kPlain, kRecording, kPlayback };

  void RecordFrame();
  void PlayFrame();
  void UpdatePlaybackControls();
  void FinishTape();
  void NoteProgress();
  void DrawOverlay() const;

  Mode mode_ = Mode::kPlain;
  Host* host_ = nullptr;  // owned by game_
  std::unique_ptr<Game> game_;
  bool played_this_frame_ = false;
  int draw_width_ = 0;
  int draw_height_ = 0;
};
