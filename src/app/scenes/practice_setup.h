// Practice: a game that starts at any wave already reached in a game, with any experience level
// already reached. Up and Down choose the wave or the level row, Left and Right change it, C
// starts the game, A goes back to the title. A practice game is kept as a replay like any other
// but counts into nothing: no statistics, high score or score table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"

class BackGround;
class SceneManager;

class PracticeSetup : public Scene {
 public:
  static constexpr const char* kKind = "Practice";

  PracticeSetup();
  explicit PracticeSetup(SceneManager& scenes);
  ~PracticeSetup() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;

  int wave() const { return wave_; }
  int level() const { return level_; }
  int row() const { return row_; }
  // The experience a level starts at.
  static unsigned int ExpForLevel(int level);
  std::vector<std::string> Lines() const;

 private:
  void Start();

  SceneManager& scenes_;
  std::unique_ptr<BackGround> background_;
  int most_wave_ = 0;
  int most_level_ = 0;
  int wave_ = 1;
  int level_ = 1;
  int row_ = 0;  // 0 the wave, 1 the level
  bool leaving_ = false;
};
