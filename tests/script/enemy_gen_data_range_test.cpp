// Wave lines whose values convert but cannot be used: each is logged and left out, so that a
// typing error in the wave file can neither stall the game nor overflow a frame number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "script/enemy_generator.h"
#include "support/scratch_dir.h"

namespace {

TEST(EnemyGenDataRange, UnusableValuesAreLoggedAndTheLineSkipped) {
  struct Case {
    const char* line;
    const char* log;  // what the log line says of it
  };
  const Case cases[] = {
      {"0,0,300,nan,1,Hoverer", "direction=nan,speed=1,count=1,interval=0"},
      {"0,0,300,90,inf,Hoverer", "direction=90,speed=inf,count=1,interval=0"},
      {"0,0,300,90,1,Hoverer,-1,10", "count=-1,interval=10"},
      {"0,0,300,90,1,Hoverer,3,-30", "count=3,interval=-30"},
      // Two billion copies were once prepared one by one (the game hung), and the frame of a
      // late copy overflowed.
      {"0,0,300,90,1,Hoverer,2000000000,0", "count=2000000000,interval=0"},
      {"2147483000,0,300,90,1,Hoverer,3,1000", "count=3,interval=1000"},
  };
  std::string waves = "1{0,0,300,90,1,Hoverer,10000,200000;";
  for (const Case& c : cases) waves += std::string(c.line) + ";";
  waves += "}";
  ScratchDir dir;
  dir.Write("resources/data/EnemyGenData.das", waves);
  auto& files = FileLoadManager::GetInstance();
  files.RemoveAllLoaders();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  logging::Capture log;
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  files.RemoveAllLoaders();

  for (const Case& c : cases) {
    EXPECT_TRUE(log.Contains("\"EnemyGenData.das\"の生成データの値が範囲外です。:GenNum=1("))
        << c.line;
    EXPECT_TRUE(log.Contains(c.log)) << c.line << "\n" << log.Text();
  }
  // The largest line that still fits is kept.
  EXPECT_EQ(generator.GetGenerateEnemyCount(1), 10000);
}

// A wave may hold no more enemies than one line may: 20 000 one-enemy lines once took the
// game minutes to prepare. The lines past the 10 000th enemy are left out, with one line.
TEST(EnemyGenDataRange, AWaveOfTooManyEnemiesKeepsTheFirstTenThousand) {
  std::string waves = "1{0,0,300,90,1,Hoverer,9990,1;";
  for (int i = 0; i < 20000; ++i) waves += "5,0,300,90,1,Hoverer;";
  waves += "}2{0,0,300,90,1,Hoverer;}";
  ScratchDir dir;
  dir.Write("resources/data/EnemyGenData.das", waves);
  auto& files = FileLoadManager::GetInstance();
  files.RemoveAllLoaders();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  logging::Capture log;
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  files.RemoveAllLoaders();
  EXPECT_EQ(generator.GetGenerateEnemyCount(1), 10000);
  EXPECT_EQ(generator.GetGenerateEnemyCount(2), 1) << "the next wave is read as before";
  EXPECT_TRUE(
      log.Contains("\"EnemyGenData.das\"の生成データが多すぎます。:GenNum=1(10000体まで) "
                   "12行目から先は読み込みません。\n"))
      << log.Text().substr(0, 1000);
}

}  // namespace
