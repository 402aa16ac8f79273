/*
 * Starts the file system step of the program on a small resource tree written to a scratch folder,
 * and checks its return code and log lines. WriteResources builds a tree that loads; the failure
 * tests then delete one list, or write no tree, so that start-up stops at a known step. The loader
 * manager is reached through GetInstance and outlives a single test, so its loaders are removed
 * after each one.
 */
#include <gtest/gtest.h>

#include "app/init_funcs.h"
#include "base/log.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"

namespace {

// The smallest resource tree that starts: one sound, one music, one picture, one animation.
void WriteResources(const ScratchDir& dir) {
  dir.Write("resources/data/click.wav", MakeToneWav(22050, 50));
  dir.Write("resources/data/theme.wav", MakeToneWav(22050, 200));
  // The picture is 64 wide here and 16 wide under test_data, so the width of the loaded picture
  // tells which folder it came from.
  dir.Write("resources/data/sheet.png", MakeSolidPng(64, 32, 0xFF40C0FF));
  dir.Write("resources/data/sound_list.csv", "Select,click.wav,200\n");
  dir.Write("resources/data/music_list.csv", "Title,theme.wav,150\n");
  dir.Write("resources/data/graph_list.csv", "Sheet,sheet.png\n");
  // "Sheet" in graph_pass is the key from graph_list.csv, not a file name, so the two must be
  // changed together.
  dir.Write("resources/data/spark.anm",
            "version{3;}size{32,32;}graph_pass{Sheet;}animation{a{frame{0,0;1,0;}}}");
  dir.Write("resources/data/animation_list.csv", "Spark,spark.anm\n");
  dir.Write("resources/test_data/sheet.png", MakeSolidPng(16, 16, 0xFFFF0000));
}

class FileSystemStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::win::SetSurface(64, 48, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
  }
  void TearDown() override {
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }
  ScratchDir dir_;
  logging::Capture log_;
};

TEST_F(FileSystemStartup, FoldersLoadEveryListAndTestDataOverrides) {
  WriteResources(dir_);
  // Mode 0 reads from folders. The second argument selects how music is loaded: 1 logs reading it
  // during playback, 0 logs loading it all at initialisation.
  EXPECT_EQ(InitFuncs::InitFileSystem(0, 1), 0);
  EXPECT_TRUE(log_.Contains("SoundManager:音楽を再生時に逐次読み込みます\n"));
  EXPECT_TRUE(log_.Contains("SoundManagerが初期化されました。\n"));
  EXPECT_TRUE(log_.Contains("GraphicManagerが初期化されました。\n"));
  EXPECT_TRUE(log_.Contains("アニメーションデータを読み込みました。\n"));
  int width = 0;
  kit::screen::Size(GraphicManager::GetInstance().GetGraphHandle("Sheet"), &width, nullptr);
  EXPECT_EQ(width, 16) << "resources/test_data overrides resources/data";
}

TEST_F(FileSystemStartup, EachFailingStepHasItsCode) {
  // Needs no resource files: mode 2 is refused with -5, and the log line repeats the rejected
  // mode.
  EXPECT_EQ(InitFuncs::InitFileSystem(2, 1), -5);
  EXPECT_TRUE(log_.Contains("InitFuncs::InitFileSystem 初期化モードが不正です。(2)\n"));

  EXPECT_EQ(InitFuncs::InitFileSystem(0, 0), -1) << "no resource folders";
  // Drops what the failed attempt may have registered, so that the next one starts with no
  // loaders.
  FileLoadManager::GetInstance().RemoveAllLoaders();

  WriteResources(dir_);
  // The sound list is still there, so the -2 comes from the missing music list.
  std::filesystem::remove(dir_.path() / "resources/data/music_list.csv");
  EXPECT_EQ(InitFuncs::InitFileSystem(0, 0), -2);
  EXPECT_TRUE(log_.Contains("SoundManager:音楽を初期化時にまとめて読み込みます。\n"));
}

TEST_F(FileSystemStartup, MissingPictureListStopsAtTheGraphicManager) {
  WriteResources(dir_);
  std::filesystem::remove(dir_.path() / "resources/data/graph_list.csv");
  // The -3 is the code of the start-up step; the -1 in the log is the graphic manager's own
  // result.
  EXPECT_EQ(InitFuncs::InitFileSystem(0, 1), -3);
  EXPECT_TRUE(log_.Contains("GraphicManagerの初期化に失敗しました。(-1)\n"));
}

}  // namespace
