#include "app/user_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "resources/ini_loader.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "velmora.ini";
constexpr const char* kSaveFile = "save_data.sav";
constexpr const char* kLogFile = "game_log.txt";
constexpr const char* kFolderName = "velmora";
// An installed game finds its data here, from the folder that holds the program.
constexpr const char* kInstalledData = "../share/velmora";

UserPaths& current() {
  static UserPaths* paths = new UserPaths{false, {}, kSettingsFile, {}, kSaveFile, kLogFile};
  return *paths;
}

// An XDG base folder: the variable when it holds an absolute path (the rule says relative ones
// are to be ignored), else its default under the home folder.
fs::path BaseFolder(const Environment& environment, const char* variable, const fs::path& home,
                    const char* fallback) {
  const char* value = environment(variable);
  if (value != nullptr && value[0] == '/') return fs::path(value);
  return home / fallback;
}

fs::path HomeFolder(const Environment& environment) {
  const char* home = environment("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path("/");
}

void MakeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "velmora: the folder %s cannot be made: %s\n", folder.c_str(),
                 error.message().c_str());
  }
}

// The player's settings start as a copy of the installed ones. When no copy can be made, the
// installed ones are read as they are.
void CopyDefaultSettings(UserPaths* paths) {
  std::error_code error;
  if (fs::exists(paths->settings_file, error)) return;
  fs::copy_file(paths->default_settings, paths->settings_file, error);
  if (!error) return;
  std::fprintf(stderr, "velmora: the settings %s cannot be copied to %s (%s); reading them there\n",
               paths->default_settings.c_str(), paths->settings_file.c_str(),
               error.message().c_str());
  paths->settings_file = paths->default_settings;
}

void MakeAbsolute(std::string* path) {
  if (path->empty()) return;
  std::error_code error;
  const fs::path absolute = fs::absolute(*path, error);
  if (!error) *path = absolute.string();
}

}  // namespace

UserPaths FindUserPaths(const fs::path& executable, const Environment& environment,
                        const fs::path& home) {
  UserPaths paths{false, {}, kSettingsFile, {}, kSaveFile, kLogFile};
  std::error_code error;
  const fs::path data = (executable.parent_path() / kInstalledData).lexically_normal();
  if (executable.parent_path().filename() != "bin" ||
      !fs::is_directory(data / "resources", error)) {
    return paths;
  }
  const fs::path config = BaseFolder(environment, "XDG_CONFIG_HOME", home, ".config") / kFolderName;
  const fs::path own = BaseFolder(environment, "XDG_DATA_HOME", home, ".local/share") / kFolderName;
  paths.installed = true;
  paths.data_folder = data;
  paths.settings_file = config / kSettingsFile;
  paths.default_settings = data / kSettingsFile;
  paths.save_file = own / kSaveFile;
  paths.log_file = own / kLogFile;
  return paths;
}

const UserPaths& CurrentUserPaths() { return current(); }

RunOptions WithUserPaths(RunOptions options) {
  const Environment environment = [](const char* name) { return std::getenv(name); };
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return options;
  UserPaths paths = FindUserPaths(executable, environment, HomeFolder(environment));
  if (!paths.installed) return options;

  MakeFolder(paths.settings_file.parent_path());
  MakeFolder(paths.save_file.parent_path());
  CopyDefaultSettings(&paths);
  // Paths on the command line name files from where the game was started.
  MakeAbsolute(&options.replay.play);
  MakeAbsolute(&options.replay.record);
  for (auto& shot : options.loop.screenshots) MakeAbsolute(&shot.second);
  fs::current_path(paths.data_folder, error);
  if (error) {
    std::fprintf(stderr, "velmora: cannot move to the data folder %s: %s\n",
                 paths.data_folder.c_str(), error.message().c_str());
  }
  current() = paths;
  INILoader::SetPath(current().settings_file.string());
  if (options.log_path != nullptr) options.log_path = current().log_file.c_str();
  return options;
}
