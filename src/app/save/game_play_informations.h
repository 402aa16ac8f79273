// The player's lifetime statistics: the game's only state that outlives a run. Loaded from
// the save file at start-up, counted into while playing, written back at shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/guarded.h"
#include "world/wave_counters.h"

class GamePlayInformations : public LifetimeTotals {
 public:
  static GamePlayInformations& GetInstance();

  void AddGamePoints(int value) { game_points_.Add(value); }
  void SetHighScore(int value) { high_score_ = value; }
  void AddRunTime(int64_t frames, int64_t seconds) {
    total_frames_.Add(frames);
    total_seconds_.Add(seconds);
  }
  void CountStart() { start_count_.Add(1); }
  void SetFirstStart(int year, int month, int day, int hour, int minute, int second);
  void AddEnemiesDefeated(int value) override { enemies_defeated_.Add(value); }
  void AddShotsFired(int value) override { shots_fired_.Add(value); }
  void AddClonesMade(int value) override { clones_made_.Add(value); }
  void CountGameOver() { game_over_count_.Add(1); }
  void CountContinue() { continue_count_.Add(1); }
  void CountClear() { clear_count_.Add(1); }
  void CountNoContinueClear() { no_continue_clear_count_.Add(1); }
  void CountTamperDetection() { tamper_detections_.Add(1); }
  void CountErrorStop() { error_stops_.Add(1); }

  int GetGamePoints() const { return game_points_; }
  int GetHighScore() const { return high_score_; }
  std::array<int, 6> GetFirstStart() const;
  int64_t GetTotalFrames() const { return total_frames_; }
  int64_t GetTotalSeconds() const { return total_seconds_; }
  int GetStartCount() const { return start_count_; }
  int GetEnemiesDefeated() const { return enemies_defeated_; }
  int GetShotsFired() const { return shots_fired_; }
  int GetClonesMade() const { return clones_made_; }
  int GetGameOverCount() const { return game_over_count_; }
  int GetContinueCount() const { return continue_count_; }
  int GetClearCount() const { return clear_count_; }
  int GetNoContinueClearCount() const { return no_continue_clear_count_; }
  int GetTamperDetections() const { return tamper_detections_; }
  int GetErrorStops() const { return error_stops_; }

  // Writing and reading the save archive (version 1 has clones_made first; version 0 lacks it).
  template <class Archive>
  void save(Archive& archive, unsigned int version) const;
  template <class Archive>
  void load(Archive& archive, unsigned int version);
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  // False when a value is one the game never writes: a negative count, or a first start that
  // is no date.
  bool IsPlausible() const;

  // False when any value has been changed from outside since it was set.
  bool Intact() const;
  // Sets every value changed from outside to its value in `trusted`; how many were.
  int RestoreTampered(const GamePlayInformations& trusted);

  // For tests that tamper with a value.
  Guarded<int32_t>& HighScoreHolderForTests() { return high_score_; }

 private:
  // Calls f(holder of a, the same holder of b) for every value, in the order of the save.
  template <typename A, typename B, typename F>
  static void ForEachHolder(A& a, B& b, F f);

  Guarded<int32_t> game_points_;
  Guarded<int32_t> high_score_;
  Guarded<int64_t> total_frames_;
  Guarded<int64_t> total_seconds_;
  Guarded<int32_t> start_count_;
  std::array<Guarded<int32_t>, 6> first_start_;
  Guarded<int32_t> enemies_defeated_;
  Guarded<int32_t> shots_fired_;
  Guarded<int32_t> clones_made_;
  Guarded<int32_t> game_over_count_;
  Guarded<int32_t> continue_count_;
  Guarded<int32_t> clear_count_;
  Guarded<int32_t> no_continue_clear_count_;
  Guarded<int32_t> tamper_detections_;
  Guarded<int32_t> error_stops_;
};

// The save file. Load: 1 when there is no file, -1 when it cannot be read, is far too large,
// is not a save of this game or holds values the game never writes; 0 when loaded.
// Save: 0, -1 when the archive came out empty, -2 when the file cannot be written.
int LoadGamePlayInformations(const char* path,
                             GamePlayInformations& into = GamePlayInformations::GetInstance());
// The reading behind Load, from the deciphered bytes; `path` names the file in the log.
int ReadGamePlayInformations(const std::string& plain, const char* path,
                             GamePlayInformations& into);
int SaveGamePlayInformations(
    const char* path, const GamePlayInformations& from = GamePlayInformations::GetInstance());
