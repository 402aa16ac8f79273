/*
 * Checks where the game keeps its files and how its screenshots are numbered. FindUserPaths gets
 * the program's path, an environment lookup and a home folder as arguments, so the cases need
 * neither the real environment nor a real installation, just a few files in a scratch folder. The
 * screenshot test drives a kit window with F12 key events and reads the pictures back from disk.
 */
#include "app/user_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/screenshot.h"
#include "base/log.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The lookup owns the map, so the pointers it hands out last as long as the lookup does. An unset
// variable gives nullptr, while one set to an empty string gives "", and the cases below rely on
// that difference.
Environment With(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(UserPathsTest, InstalledGamesUseTheXdgFoldersOthersTheWorkingFolder) {
  ScratchDir dir;
  const fs::path prefix = dir.path() / "prefix";
  dir.Write("prefix/share/velmora/resources/data/x", "");
  dir.Write("prefix/bin/velmora", "");
  dir.Write("tree/build/velmora", "");
  dir.Write("tree/share/velmora/resources/data/x", "");  // not beside a bin folder

  // The program lies in build rather than bin, so the share folder in the same tree does not make
  // it installed and all names stay relative.
  const UserPaths tree = FindUserPaths(dir.path() / "tree/build/velmora", With({}), "/home/p");
  EXPECT_FALSE(tree.installed);
  EXPECT_EQ(tree.settings_file, "velmora.ini");
  EXPECT_EQ(tree.save_file, "save_data.sav");
  EXPECT_EQ(tree.log_file, "game_log.txt");
  EXPECT_TRUE(tree.data_folder.empty());

  const struct {
    std::map<std::string, std::string> variables;
    const char* config;
    const char* data;
  } cases[] = {
      {{}, "/home/p/.config/velmora", "/home/p/.local/share/velmora"},
      {{{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d/"}}, "/c/velmora", "/d/velmora"},
      // Empty or relative values are to be ignored.
      {{{"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel"}},
       "/home/p/.config/velmora",
       "/home/p/.local/share/velmora"},
  };
  for (const auto& c : cases) {
    const UserPaths paths = FindUserPaths(prefix / "bin/velmora", With(c.variables), "/home/p");
    EXPECT_TRUE(paths.installed);
    // The game's own data come from the prefix, whatever XDG_DATA_HOME says; that variable moves
    // the save file and the log.
    EXPECT_EQ(paths.data_folder, prefix / "share/velmora");
    EXPECT_EQ(paths.default_settings, prefix / "share/velmora/velmora.ini");
    EXPECT_EQ(paths.settings_file, fs::path(c.config) / "velmora.ini");
    EXPECT_EQ(paths.save_file.lexically_normal(), fs::path(c.data) / "save_data.sav");
    EXPECT_EQ(paths.log_file.lexically_normal(), fs::path(c.data) / "game_log.txt");
  }
}

TEST(ScreenshotTest, F12WritesNumberedPicturesBesideTheSaveFile) {
  ScratchDir dir;
  logging::Capture log;
  // Number 1 is taken, so numbering goes on at 2, and the old file must keep its content.
  dir.Write("screenshot_0001.png", "taken before");
  EXPECT_EQ(NextScreenshotPath(dir.path()), dir.path() / "screenshot_0002.png");

  kit::win::SetSurface(40, 30, 32, 60);
  ASSERT_EQ(kit::win::Start(), 0);
  kit::win::SetScreenshotHandler(&SaveNumberedScreenshot);
  for (int press = 0; press < 2; ++press) {
    kit::test::KeyEvent(kit::input::kF12, true);
    kit::win::Pump();
    // The key goes up in each round, which makes the second round a new press with a picture of
    // its own, number 3.
    kit::test::KeyEvent(kit::input::kF12, false);
    kit::win::Present();
  }
  kit::win::SetScreenshotHandler(nullptr);
  kit::win::Stop();
  for (const char* name : {"screenshot_0002.png", "screenshot_0003.png"}) {
    const std::string bytes = dir.Read(name);
    // A PNG file begins with the byte 0x89 followed by the letters PNG.
    EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << name;
    EXPECT_TRUE(
        log.Contains("スクリーンショットを保存しました。(" + (dir.path() / name).string() + ")\n"))
        << log.Text();
  }
  EXPECT_EQ(dir.Read("screenshot_0001.png"), "taken before");
}

}  // namespace
