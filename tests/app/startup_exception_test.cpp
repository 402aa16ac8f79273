// Data that makes a reader raise during start-up: the run ends as an error escaping a frame
// does, with the error in the log, the box, the shutdown and its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/save/game_play_informations.h"
#include "app/win_main.h"
#include "base/log.h"
#include "resources/file_load_manager.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "support/test_paths.h"

namespace {

std::string Settings(int file_mode) {
  return "[Init]\nWindowMode=1\nScreenWidth=64\nScreenHeight=48\nColorBitNum=32\nDrawWidth=64\n"
         "DrawHeight=48\nDrawMode=NEAREST\n[System]\nBackGroundProgress=0\nMusicLoadMode=1\n"
         "FileMode=" +
         std::to_string(file_mode) + "\n";
}

// The smallest resource tree that starts, with the animation file given.
void WriteResources(const ScratchDir& dir, const std::string& animation) {
  dir.Write("resources/data/click.wav", MakeToneWav(22050, 50));
  dir.Write("resources/data/sheet.png", MakeSolidPng(64, 32, 0xFF40C0FF));
  dir.Write("resources/data/sound_list.csv", "Select,click.wav,200\n");
  dir.Write("resources/data/music_list.csv", "Title,click.wav,150\n");
  dir.Write("resources/data/graph_list.csv", "Sheet,sheet.png\n");
  dir.Write("resources/data/spark.anm", animation);
  dir.Write("resources/data/animation_list.csv", "Spark,spark.anm\n");
}

constexpr const char* kGoodAnimation =
    "version{3;}size{32,32;}graph_pass{Sheet;}animation{a{frame{0,0;1,0;}}}";

void StrayBrace(const ScratchDir& dir) {
  dir.Write("velmora.ini", Settings(0));
  std::filesystem::create_directories(dir.path() / "resources/test_data");
  WriteResources(dir, "version{3;}}size{32,32;}graph_pass{Sheet;}animation{a{frame{0,0;}}}");
}

// A packed archive whose file table no longer inflates: one damaged byte near its end.
void DamagedArchive(const ScratchDir& dir) {
  dir.Write("velmora.ini", Settings(1));
  WriteResources(dir, kGoodAnimation);
  const std::string pack =
      test_paths::PackTool() + " pack --mode 2 resources/data.arc resources/data >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  std::string bytes = dir.Read("resources/data.arc");
  ASSERT_GT(bytes.size(), 8u);
  bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x5A);
  dir.Write("resources/data.arc", bytes);
}

// Starts the program in the scratch folder and checks that it ended by the frame policy for a
// standard exception, logged `error` before the box, and saved the run as an error stop.
void ExpectStartupEndsWithError(const std::string& error, std::string* log_text) {
  logging::Capture log;
  RunOptions options;
  options.log_path = nullptr;
  options.start.unpaced = true;
  const int stops_before = GamePlayInformations::GetInstance().GetErrorStops();
  EXPECT_EQ(WinMain(options), kExitError);
  FileLoadManager::GetInstance().RemoveAllLoaders();
  const std::string box =
      "[message box] エラー: エラーが発生しました。アプリケーションを終了します。 -> OK";
  ASSERT_TRUE(log.Contains(error)) << log.Text();
  EXPECT_LT(log.Text().find(error), log.Text().find(box));
  EXPECT_TRUE(log.Contains("セーブデータを保存しました。\n"));
  GamePlayInformations saved;
  ASSERT_EQ(LoadGamePlayInformations("save_data.sav", saved), 0);
  EXPECT_EQ(saved.GetErrorStops(), stops_before + 1);
  *log_text = log.Text();
}

TEST(StartupExceptions, StrayBraceInAnAnimationFile) {
  ScratchDir dir;
  StrayBrace(dir);
  std::string log;
  ExpectStartupEndsWithError(
      "予期せぬ例外が発生しました。: DataScript::LoadDataBlock '{'と'}'の個数が一致しません。\n",
      &log);
  EXPECT_NE(log.find("(spark.anm)"), std::string::npos) << "the broken file is named";
}

TEST(StartupExceptions, ArchiveWhoseTableDoesNotInflate) {
  ScratchDir dir;
  DamagedArchive(dir);
  std::string log;
  ExpectStartupEndsWithError(
      "予期せぬ例外が発生しました。: Extracter::get_compress 展開に失敗しました。", &log);
}

}  // namespace
