// The ten best scores of the stage played on this machine, each with its date, route and the
// replay of its game. Kept in a text file of its own beside the save (the enciphered save's
// format stays as it is) and written whole through a temporary file.
//
//   velmora-scores 1
//   SCORE<TAB>DATE<TAB>ROUTE<TAB>REPLAY      one line a game, best first
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ScoreEntry {
  long long score = 0;
  std::string date;    // YYYY-MM-DD HH:MM:SS, local time
  std::string route;   // as the stage names it
  std::string replay;  // the file name of the game's replay in the kept replays' folder
};

class ScoreTable {
 public:
  static constexpr const char* kFileName = "score_table.txt";
  static constexpr size_t kSize = 10;

  explicit ScoreTable(std::filesystem::path file);

  // Reads the file; none means an empty table. A file that does not read is renamed aside
  // (FILE.damaged) with a log line, and the table starts afresh.
  void Load();
  // Enters a game when it is among the ten best (an equal score goes below the older one) and
  // writes the file; true when it entered. A failed write is logged and the table in memory
  // keeps the game.
  bool Offer(const ScoreEntry& entry);
  bool Holds(const std::string& replay) const;

  const std::vector<ScoreEntry>& entries() const { return entries_; }
  const std::filesystem::path& file() const { return file_; }

  // The file's text for `entries`, and back; false with `error` ("LINE: what is wrong").
  static std::string Format(const std::vector<ScoreEntry>& entries);
  static bool Parse(const std::string& text, std::vector<ScoreEntry>* out, std::string* error);

 private:
  std::filesystem::path file_;
  std::vector<ScoreEntry> entries_;
};
