// Waves of enemies from "EnemyGenData.das": each wave is a timetable of which enemy enters
// where on the planet, how fast, and at which frame of the wave. Choosing a wave makes all of
// its enemies at once; starting it releases them frame by frame until none is left.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "script/wave_line.h"

class CharacterBase;
class DataBlock;
class Object;
class Planet;

class EnemyGenerator {
 public:
  static constexpr const char* kDataFile = "EnemyGenData.das";
  // The states; scripts see them through Status().
  enum State : int { kGenerating = 0, kIdle = 1, kPreparing = 2, kReady = 3 };

  using Entry = wave_line::Entry;
  using Timetable = std::multimap<int, Entry>;

  static EnemyGenerator& GetInstance();
  EnemyGenerator();
  ~EnemyGenerator();
  EnemyGenerator(const EnemyGenerator&) = delete;
  EnemyGenerator& operator=(const EnemyGenerator&) = delete;

  // Reads the data file and clears the run; 0, or -1 (logged) when the file cannot be read.
  int Init();
  // A new game: no wave, nothing pending, no target (the planet stays); 0.
  int Reset();
  // The end of a game: as Reset, but the target stays.
  void ClearRun();
  void SetPlanet(const std::shared_ptr<Planet>& planet) { planet_ = planet; }
  void SetTarget(const std::shared_ptr<Object>& target) { target_ = target; }

  // Makes every enemy of the wave and gets ready to release them; 0, -1 for a wave the file
  // does not have, -2 while a wave is being prepared.
  int SetEnemyGeneration(int wave);
  // 0, or -1 when no wave is ready.
  int StartEnemyGeneration();
  // Releases the enemies due at the current frame of the wave; 1 while some are left, else 0.
  int Step();
  // The game's per-frame step while a wave is generating: Step, then count the frame, or end
  // the wave when nothing is left.
  void Update();

  // The number of enemies the wave makes, -1 for a wave the file does not have.
  int GetGenerateEnemyCount(int wave) const;
  // 0 idle, 1 generating, 2 preparing, 3 ready.
  int Status() const;
  bool IsGenerating() const { return Status() != 0; }
  bool IsPreparing() const { return Status() == 2; }
  bool IsReady() const { return Status() == 3; }

  int current_wave() const { return current_wave_; }
  int frame_count() const { return frame_count_; }
  int state() const { return state_; }
  const std::map<int, Timetable>& table() const { return table_; }
  const std::multimap<int, std::shared_ptr<CharacterBase>>& pending() const { return pending_; }

 private:
  int LoadData();
  void LoadWave(const std::string& name, const DataBlock& block);
  void Prepare(const Timetable& timetable);
  std::shared_ptr<CharacterBase> MakeEnemy(const Entry& entry) const;

  std::map<int, Timetable> table_;
  int frame_count_ = 0;
  std::shared_ptr<Planet> planet_;
  std::shared_ptr<Object> target_;
  int current_wave_ = -1;
  std::multimap<int, std::shared_ptr<CharacterBase>> pending_;
  int state_ = kIdle;
};
