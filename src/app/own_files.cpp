/*
 * Compares the recording and screenshot paths of a command line with the files and folders the
 * program uses for itself. RefusedOutput gathers those once through GameFiles, then puts each
 * requested output to Refusal, which looks for the same file first and for a place inside a listed
 * folder second. The first hit becomes the message that is returned. The answer holds for the user
 * paths current at the time of the call.
 */
#include "app/own_files.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/replay/replay_library.h"
#include "app/save/practice_record.h"
#include "app/save/score_table.h"
#include "app/user_paths.h"

namespace fs = std::filesystem;

namespace {

// The same file by what the system resolves the names to (links, "..", another spelling, a
// second hard link), also for a file that does not exist yet.
bool SameFile(const fs::path& a, const fs::path& b) {
  // Identity on disk is what catches a hard link, but it gives no match while the output is yet to
  // be created; the resolved names decide then.
  std::error_code error;
  if (fs::equivalent(a, b, error) && !error) return true;
  std::error_code error_a;
  std::error_code error_b;
  const fs::path resolved_a = fs::weakly_canonical(a, error_a);
  const fs::path resolved_b = fs::weakly_canonical(b, error_b);
  return !error_a && !error_b && resolved_a == resolved_b;
}

// True for the folder itself and for what lies below it. Seen from /g/resources,
// /g/resources/a.png is "a.png" and counts, while /g/shots/a.png is "../shots/a.png" and does not.
// Comparing whole path parts also keeps /g/resources2 out.
bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  // A folder the game makes only later (the kept games) counts as well.
  const fs::path resolved_folder = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path relative = resolved.lexically_relative(resolved_folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The second half of each pair is the wording for the message. It is a bare pointer, so it has to
// outlive the list, as string literals do.
struct OwnFiles {
  std::vector<std::pair<fs::path, const char*>> files;
  std::vector<std::pair<fs::path, const char*>> folders;
};

OwnFiles GameFiles(const RunOptions& options) {
  const UserPaths& paths = CurrentUserPaths();
  OwnFiles own;
  own.files = {
      {paths.save_file, "the save file"},
      {fs::path(paths.save_file.string() + ".tmp"), "the save file being written"},
      {paths.settings_file, "the settings"},
      {fs::path(paths.settings_file.string() + ".new"), "the settings being written"},
      {options.log_path != nullptr ? fs::path(options.log_path) : paths.log_file, "the log"},
      {fs::path("/proc/self/exe"), "the program"},
  };
  // The kept games and the score and practice records live beside the save.
  const fs::path player_folder = paths.save_file.parent_path();
  own.files.emplace_back(player_folder / ScoreTable::kFileName, "the score table");
  own.files.emplace_back(player_folder / PracticeRecord::kFileName, "the practice record");
  if (!paths.default_settings.empty()) {
    own.files.emplace_back(paths.default_settings, "the settings");
  }
  // The replay being played is listed too, so a run cannot be recorded onto its own source.
  if (!options.replay.play.empty())
    own.files.emplace_back(options.replay.play, "the replay played");
  // An empty data folder stands for the working directory.
  const fs::path data = paths.data_folder.empty() ? fs::path(".") : paths.data_folder;
  // Each by itself, since any of them may be a link to a folder elsewhere.
  own.folders = {{data / "resources", "the game's data"},
                 {data / "resources" / "data", "the game's data"},
                 {data / "resources" / "test_data", "the game's data"},
                 {data / "manual", "the manual"},
                 {player_folder / ReplayFolder::kFolderName, "the kept games"}};
  return own;
}

// Files come before folders, so an output that matches both is reported by the more exact name.
std::string Refusal(const std::string& output, const char* option, const OwnFiles& own) {
  for (const auto& [file, what] : own.files) {
    if (SameFile(output, file)) {
      return output + ": " + option + " would write over " + what + "; name another file";
    }
  }
  for (const auto& [folder, what] : own.folders) {
    if (Inside(output, folder)) {
      return output + ": " + option + " would write into " + what + "; name another file";
    }
  }
  return {};
}

}  // namespace

std::string RefusedOutput(const RunOptions& options) {
  const OwnFiles own = GameFiles(options);
  if (!options.replay.record.empty()) {
    std::string refused = Refusal(options.replay.record, "--record", own);
    if (!refused.empty()) return refused;
  }
  for (const auto& shot : options.loop.screenshots) {
    std::string refused = Refusal(shot.second, "--screenshot", own);
    if (!refused.empty()) return refused;
  }
  return {};
}
