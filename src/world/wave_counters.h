// Counters of the running wave; not saved. Characters add to them while the wave runs; the
// game reads them for the wave's count and hands them to the lifetime totals.
#pragma once

#include <cstdint>

#include "base/guarded.h"

// Where a wave's counts end up when it is flushed: the lifetime statistics.
class LifetimeTotals {
 public:
  virtual ~LifetimeTotals() = default;
  virtual void AddEnemiesDefeated(int value) = 0;
  virtual void AddShotsFired(int value) = 0;
  virtual void AddClonesMade(int value) = 0;
};

class WaveCounters {
 public:
  static WaveCounters& GetInstance();

  void ResetWaveCounters();
  // Adds the wave's defeated enemies, shots and clones to the lifetime totals.
  void FlushWaveCounters(LifetimeTotals& totals) const;

  void AddWaveScore(int value) { wave_score_.Add(value); }
  void AddWaveDefeated(int value) { wave_defeated_.Add(value); }
  void AddWaveExploded(int value) { wave_exploded_.Add(value); }
  void AddWaveDamage(int value) { wave_damage_.Add(value); }
  void AddWaveShots(int value) { wave_shots_.Add(value); }
  void AddWaveClones(int value) { wave_clones_.Add(value); }

  int GetWaveScore() const { return wave_score_; }
  int GetWaveDefeated() const { return wave_defeated_; }
  int GetWaveExploded() const { return wave_exploded_; }
  int GetWaveDamage() const { return wave_damage_; }
  int GetWaveShots() const { return wave_shots_; }
  int GetWaveClones() const { return wave_clones_; }

 private:
  Guarded<int32_t> wave_score_;
  Guarded<int32_t> wave_defeated_;
  Guarded<int32_t> wave_exploded_;
  Guarded<int32_t> wave_damage_;
  Guarded<int32_t> wave_shots_;
  Guarded<int32_t> wave_clones_;
};
