// The stage checker behind --check-stage: reads every list, the wave data, the message text
// and every Lua file of the stage as the game would, without a window, and names each problem
// with its file and line, so a modder finds what is wrong before playing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/csv_data.h"

class DataBlock;
class DataScript;
class FileLoadManager;
struct lua_State;

namespace trevok {
struct File;
}  // namespace trevok

class StageChecker {
 public:
  struct Problem {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string what;
  };

  // Reads the stage through the loaders `files` already holds (after Init and LoadAllFile).
  explicit StageChecker(FileLoadManager& files) : files_(files) {}

  // Runs every check; the problems found, in the order they were found.
  const std::vector<Problem>& Run();
  const std::vector<Problem>& problems() const { return problems_; }

  // "FILE:LINE: what" (or "FILE: what" for a whole file).
  static std::string Format(const Problem& problem);

 private:
  using Rows = CSVData;

  void Report(const std::string& file, int line, std::string what);
  // Puts the problems from `first` on in the order of their lines (a stable sort), so that a
  // file read in the game's order is still reported top to bottom.
  void SortByLine(size_t first);
  // The bytes of a stage file; null (reported) when the stage lacks it.
  std::shared_ptr<trevok::File> Bytes(const std::string& file);
  bool HasFile(const std::string& name);
  // The rows the game uses of a list: those after its header with the list's field count;
  // false (reported) when the list cannot be read. The other rows are reported.
  bool ReadList(const std::string& file, size_t header_rows, size_t columns, Rows* rows);
  // Reads a data script as the game does; false (reported) when the game reads nothing of
  // it, in which case `lost` says what is missing then. Blocks left open are reported.
  bool ReadScript(const std::string& file, const char* lost, DataScript* script);
  // Names in the first column: a repeat is reported (the game keeps the first).
  std::set<std::string> FirstColumn(const std::string& file, const Rows& rows);
  void RequireNames(const std::string& file, const std::set<std::string>& have,
                    const std::vector<const char*>& needed, const char* kind);

  // The rows kept go to `kept` when it is given.
  void CheckFileList(const std::string& file, size_t columns, std::set<std::string>* ids,
                     Rows* kept = nullptr);
  void CheckSoundList(const std::string& file, const std::vector<const char*>& needed);
  void CheckEffectList();
  void CheckBulletList();
  void CheckEnemyList();
  void CheckWaves();
  void CheckWave(const std::string& name, const DataBlock& block);
  void CheckMessages();
  void CheckSpeakers(const DataBlock& block);
  void CheckMessageLines(const DataBlock& block);
  // Every translation beside the message text ("message_text.en.txt"): the same messages, each
  // with the same commands and labels in the same order and as many text lines, the same
  // speakers, and captions whose text takes the numbers of their source.
  void CheckTranslations(const std::map<int, const DataBlock*>& messages,
                         const std::set<std::string>& speakers);
  void CheckTranslation(const std::string& file, const std::map<int, const DataBlock*>& messages,
                        const std::set<std::string>& speakers);
  void CheckTranslatedMessage(const std::string& file, int number, const DataBlock& original,
                              const DataBlock& translated);
  void CheckCaptions(const std::string& file, const DataBlock& captions);
  void CheckLua();
  void CheckLuaState(lua_State* state, const std::vector<std::string>& files,
                     const std::vector<const char*>& globals);
  void CheckLuaTriggerNames(lua_State* trigger_state);
  // Message numbers the event scripts ask for that the message text lacks.
  void CheckLuaMessages(lua_State* event_state);
  // Movers of the enemy list that the mover script does not know.
  void CheckLuaMovers(lua_State* mover_state);
  // Game:CreateEnemy calls whose first argument is no enemy of the list: the init id comes
  // first, the character's name second, and the other order is an easy slip.
  void CheckCreateEnemyCalls();
  // Names of what stage scripts cannot reach (io, os.execute, require, ...).
  void CheckRemovedNames();
  // The lines of a stage file without their comments; none when the stage lacks it.
  std::vector<std::string> CodeLines(const char* file);
  void ReportLuaError(const std::string& file, const std::string& message);

  FileLoadManager& files_;
  std::vector<Problem> problems_;
  std::set<std::string> graphics_;
  std::set<std::string> animations_;
  std::set<std::string> action_sets_;
  std::set<std::string> enemies_;
  std::set<int> messages_;
  std::set<std::string> speakers_;
  std::map<std::string, std::set<std::string>> expressions_;  // by speaker
  std::set<int> waves_;
  // Each enemy's mover and the line of the enemy list; the enemies the waves bring on.
  std::map<std::string, std::pair<std::string, int>> enemy_movers_;
  std::set<std::string> used_enemies_;
};

// The whole --check-stage run from the working directory: settings, loaders, checks. Every
// problem goes to standard output and to the log; the exit code is 0 when there is none, 1
// otherwise. `pack` is the folder given with --pack (empty for none).
int RunStageCheck(const char* log_path, const std::string& pack = "");
