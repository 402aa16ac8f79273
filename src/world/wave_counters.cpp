/*
 * Serves one shared set of wave counters; flushing leaves them standing, so a second flush without
 * a reset counts twice.
 */
#include "world/wave_counters.h"

WaveCounters& WaveCounters::GetInstance() {
  static WaveCounters instance;
  return instance;
}

void WaveCounters::ResetWaveCounters() { *this = WaveCounters(); }

void WaveCounters::FlushWaveCounters(LifetimeTotals& totals) const {
  totals.AddEnemiesDefeated(wave_defeated_);
  totals.AddShotsFired(wave_shots_);
  totals.AddClonesMade(wave_clones_);
}
