// How far the player has come in games of the stage, for practice: the furthest wave reached
// and the highest experience level. A text file of its own beside the save (the save's format
// stays as it is), written whole through a temporary file:
//
//   velmora-practice 1
//   wave N
//   level N
#pragma once

#include <filesystem>
#include <string>

class PracticeRecord {
 public:
  static constexpr const char* kFileName = "practice.txt";

  explicit PracticeRecord(std::filesystem::path file);

  // Reads the file; none means nothing reached yet. A file that does not read is renamed aside
  // (FILE.damaged) with a log line and the record starts afresh.
  void Load();
  // Raises the furthest wave and the highest level to what a game reached; writes the file
  // when either rose (a failed write is logged).
  void Reached(int wave, int level);

  int wave() const { return wave_; }    // 0: no game has reached a wave yet
  int level() const { return level_; }  // 0: likewise

  static bool Parse(const std::string& text, int* wave, int* level, std::string* error);

 private:
  std::filesystem::path file_;
  int wave_ = 0;
  int level_ = 0;
};
