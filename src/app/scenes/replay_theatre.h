// The replay theatre: the kept games, newest first, with their date, outcome, score, waves and
// length, and on a second page (Left and Right turn the pages) the score table. C plays the
// chosen game back in the game scene; A goes back to the title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/game_tape.h"
#include "scene/scene.h"

class BackGround;
class SceneManager;

// `text` in lines no wider than `width` pixels in `font`, each as long as it can be: broken
// after a full stop or before a bracket where one leaves a line that fits, else at a space; a
// text with no such place stays one line however wide.
std::vector<std::string> BreakToWidth(const std::string& text, int width, int font);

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
  // The pages: the kept games, the score table.
  enum Page { kList = 0, kScores = 1 };
  int page() const { return page_; }
  // The rows of the page shown, as drawn.
  std::vector<std::string> Rows() const;

 private:
  void Play(const KeptReplay& entry);
  void PlayScoreEntry();
  std::vector<std::string> ListRows() const;
  std::vector<std::string> ScoreRows() const;
  int RowCount() const;

  SceneManager& scenes_;
  std::unique_ptr<BackGround> background_;
  std::vector<KeptReplay> entries_;
  int cursor_ = 0;
  int score_cursor_ = 0;
  int page_ = kList;
  std::string notice_;
  bool leaving_ = false;
};
