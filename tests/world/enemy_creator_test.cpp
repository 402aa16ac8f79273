/*
 * Checks how rows of the enemy list become a table of kinds, and how enemies are made from that
 * table. The first tests hand rows straight to LoadInitData and compare its result, the table and
 * the captured log. The last goes the whole way: a file on disk, the shared file manager, Init and
 * then Create. The first row holds the column names and is not read as a kind.
 */
#include "world/enemy_creator.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "world/character_fixture.h"
#include "world/enemy.h"

namespace {

// Two kinds of bad row are told apart. A wrong number of cells costs only that row, while a number
// that can't be converted ends the reading with -1, so the well-formed "Late" after it is not
// loaded.
TEST(EnemyCreator, RowsOfTheWrongLengthAreSkippedAndABadCellStopsTheList) {
  logging::Capture log;
  EnemyCreator creator;
  const CSVData rows = {
      {"id", "hp", "friction", "matchless", "drop", "mover", "set"},
      {"Green", "30", "1.5", "20", "100", "Walker", "GreenSet"},
      {"Short", "1", "2"},
      {},
      {"Bad", "thirty", "1.5", "20", "100", "Walker", "GreenSet"},
      {"Late", "30", "1.5", "20", "100", "Walker", "GreenSet"},
  };
  EXPECT_EQ(creator.LoadInitData(rows), -1);
  const char* prefix = "EnemyCreator::LoadInitData()でエラーが発生しました。: ";
  EXPECT_TRUE(
      log.Contains(std::string(prefix) +
                   "ファイルから読み込んだデータのパラメータ数が一致しません。スキップして次"
                   "のデータを読み込みます。(Short:3/7)\n"));
  // An empty row has no id to report, so the log names it NULL with 0 of 7 cells.
  EXPECT_TRUE(log.Contains("(NULL:0/7)\n"));
  EXPECT_TRUE(log.Contains(std::string(prefix) + "初期化データの変換に失敗しました。\n"));
  EXPECT_TRUE(creator.Has("Green")) << "rows before the failure stay";
  EXPECT_FALSE(creator.Has("Late"));
  const EnemyCreator::InitRecord& green = creator.table().at("Green");
  EXPECT_EQ(green.max_hp, 30);
  EXPECT_EQ(green.friction, 1.5);
  EXPECT_EQ(green.matchless_time, 20);
  EXPECT_EQ(green.drop_value, 100);
  EXPECT_EQ(green.mover_name, "Walker");
  EXPECT_EQ(green.action_set, "GreenSet");
}

// Balls grow with their worth and are all drawn every frame: a drop past 100 000 counts as
// 100 000, with a line naming the kind.
TEST(EnemyCreator, AHugeDropValueIsHeldToTheLargest) {
  logging::Capture log;
  EnemyCreator creator;
  const CSVData rows = {
      {"id", "hp", "friction", "matchless", "drop", "mover", "set"},
      {"Rich", "30", "1.5", "20", "10000000", "Walker", "GreenSet"},
      {"Top", "30", "1.5", "20", "100000", "Walker", "GreenSet"},
  };
  EXPECT_EQ(creator.LoadInitData(rows), 0);
  EXPECT_EQ(creator.table().at("Rich").drop_value, 100000);
  EXPECT_EQ(creator.table().at("Top").drop_value, 100000);
  // The whole log is compared, not searched, which also proves that "Top", exactly at the limit,
  // causes no line.
  EXPECT_EQ(log.Text(),
            "EnemyCreator::LoadInitData() \"EnemyData.csv\"のRichのドロップ値10000000は大きすぎま"
            "す。100000とします。\n");
}

TEST(EnemyCreator, MakesEnemiesOfItsKindsFromTheList) {
  // The row names this set, so it has to be registered before Create builds the enemy.
  character_test::AddActionSet("GreenSet", {"idol"}, {});
  ScratchDir dir;
  dir.Write("resources/data/EnemyData.csv",
            "id,hp,friction,matchless,drop,mover,set\nGreen,30,1.5,20,100,Walker,GreenSet\n");
  auto& files = FileLoadManager::GetInstance();
  // The order counts: the loader is added, the manager started and the files loaded before the
  // creator's Init looks for its list.
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  logging::Capture log;
  EnemyCreator creator;
  ASSERT_EQ(creator.Init(), 0);
  EXPECT_TRUE(log.Contains("EnemyCreatorを初期化しました。\n"));
  auto enemy = std::dynamic_pointer_cast<Enemy>(creator.Create("Green"));
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->kind(), CharacterBase::kEnemy);
  EXPECT_EQ(enemy->group(), 2);
  EXPECT_EQ(enemy->max_hp(), 30);
  EXPECT_EQ(enemy->matchless_time(), 20);
  EXPECT_EQ(enemy->drop_value(), 100);
  EXPECT_EQ(enemy->mover_name(), "Walker");
  EXPECT_EQ(enemy->friction(), 1.5);
  EXPECT_EQ(enemy->action().CurrentUnit()->name, "idol");
  EXPECT_EQ(enemy->mover_id(), -1) << "the mover starts with Init, not before";
  // An unknown kind gives a null pointer rather than an exception, so callers have to check the
  // result.
  EXPECT_EQ(creator.Create("Blue"), nullptr);

  // The manager is shared, so dropping its loaders takes the list away. A new creator then fails
  // with -1, while the first one already had its table.
  files.RemoveAllLoaders();
  EnemyCreator without_list;
  EXPECT_EQ(without_list.Init(), -1);
  EXPECT_TRUE(log.Contains("EnemyCreatorの初期化に失敗しました。\n"));
}

}  // namespace
