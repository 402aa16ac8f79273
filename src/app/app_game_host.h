// The game scene's view of the running program: the process-wide keys, scene manager, screen
// manager and play statistics.
#pragma once

#include <memory>
#include <string>

#include "game/game_host.h"

class AppGameHost : public GameHost {
 public:
  bool IsKeyHeld(int logical_key) const override;
  bool IsKeyPressed(int logical_key) const override;
  bool IsRawKeyPressed(int code) const override;
  // A kind this program has no scene for (the title, when a stage is played on its own with
  // --stage) leaves the game nowhere to go: the run then ends normally, as if the window had
  // been closed.
  void RequestScene(const std::string& kind) override;
  void PushScreen() override;
  void ApplyGlow() override;
  void ClearManagers() override;
  int GetHighScore() const override;
  void SetHighScore(int score) override;
  void AddGamePoints(int points) override;
  void CountGameOver() override;
  void CountContinue() override;
  void CountClear() override;
  void CountNoContinueClear() override;
  LifetimeTotals& Totals() override;
};

// The running program's host, for the game scene.
std::unique_ptr<GameHost> MakeProgramGameHost();
