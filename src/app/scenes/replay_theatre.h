// The replay theatre: the kept games, newest first, with their date, outcome, score, waves and
// length. C plays the chosen one back in the game scene; A goes back to the title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/game_tape.h"
#include "scene/scene.h"

class BackGround;
class SceneManager;

class ReplayTheatre : public Scene {
 public:
  ReplayTheatre();
  explicit ReplayTheatre(SceneManager& scenes);
  ~ReplayTheatre() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;

  const std::vector<KeptReplay>& entries() const { return entries_; }
  int cursor() const { return cursor_; }
  // The line under the list: why the chosen replay cannot be played, if it cannot.
  const std::string& notice() const { return notice_; }
  // The list as drawn, one row a replay.
  std::vector<std::string> Rows() const;

 private:
  void Play();

  SceneManager& scenes_;
  std::unique_ptr<BackGround> background_;
  std::vector<KeptReplay> entries_;
  int cursor_ = 0;
  std::string notice_;
  bool leaving_ = false;
};
