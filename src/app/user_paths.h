// Where the game reads its data and writes the player's files.
//
// Run from a source tree or an unpacked folder, everything lives in the working folder, as it
// always has. Installed (the program sits in PREFIX/bin and its data in PREFIX/share/velmora),
// the data is read from PREFIX/share/velmora, the settings live in $XDG_CONFIG_HOME/velmora
// (by default ~/.config/velmora) and the log, the save and the screenshots in
// $XDG_DATA_HOME/velmora (by default ~/.local/share/velmora).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/win_main.h"

struct UserPaths {
  bool installed = false;
  std::filesystem::path data_folder;  // holds resources/ and manual/; empty: the working folder
  std::filesystem::path settings_file;
  std::filesystem::path default_settings;  // copied to settings_file when that is missing
  std::filesystem::path save_file;
  std::filesystem::path log_file;  // screenshots go beside the save file
};

using Environment = std::function<const char*(const char* name)>;

// The rule above, for the program at `executable`. `environment` answers like getenv;
// `home` is the user's home folder when $HOME is unset or empty.
UserPaths FindUserPaths(const std::filesystem::path& executable, const Environment& environment,
                        const std::filesystem::path& home);

// The paths in force; the working folder's until UseUserPaths has run.
const UserPaths& CurrentUserPaths();

// Finds the paths of this process and puts them in force: makes the player's folders, copies
// the default settings there on the first start, moves to the data folder and returns
// `options` with the log there and the paths given on the command line made absolute, so that
// they still name the files they named. A folder that cannot be made is reported on standard
// error and the run goes on (the log and the save then report their own failures).
RunOptions WithUserPaths(RunOptions options);
