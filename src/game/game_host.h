// What the game scene needs from the program around it: the keys, the scene switch, the
// screen stack, the lifetime statistics and the clean-up between games. The program hands the
// scene its own implementation; tests hand in one that records and fakes.
#pragma once

#include <memory>
#include <string>

#include "world/wave_counters.h"

class GameHost {
 public:
  virtual ~GameHost() = default;

  // Logical keys 1 to 13: held now, or went down this frame.
  virtual bool IsKeyHeld(int logical_key) const = 0;
  virtual bool IsKeyPressed(int logical_key) const = 0;
  // A raw keyboard key (scan code) went down this frame.
  virtual bool IsRawKeyPressed(int code) const = 0;

  // Asks for the next scene by kind (it starts between frames).
  virtual void RequestScene(const std::string& kind) = 0;

  virtual void PushScreen() = 0;
  virtual void ApplyGlow() = 0;

  // Empties what a finished game left in the managers.
  virtual void ClearManagers() = 0;

  // Lifetime statistics.
  virtual int GetHighScore() const = 0;
  virtual void SetHighScore(int score) = 0;
  virtual void AddGamePoints(int points) = 0;
  virtual void CountGameOver() = 0;
  virtual void CountContinue() = 0;
  virtual void CountClear() = 0;
  virtual void CountNoContinueClear() = 0;
  // Where a wave's defeated enemies, shots and clones are added up.
  virtual LifetimeTotals& Totals() = 0;
};
