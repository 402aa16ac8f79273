// The game's own content in resources/data, loaded through the real loaders: every list reads
// without a skipped row or a missing file, every name the program asks for by itself is there,
// and the data makes play work (feet on the rim, bodies to hit, one-shot effects that end).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/init_funcs.h"
#include "base/log.h"
#include "kit/draw.h"
#include "kit/screen.h"
#include "resources/animation_data_manager.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/kit_surface.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"

namespace {

namespace fs = std::filesystem;

// The content in resources/data of the same checkout.
const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// Pieces of every line the loaders write about a bad row, a missing file or a broken file.
const char* const kTroubleLines[] = {"不正", "読み込めませんでした", "存在しない", "エラー",
                                     "失敗"};

// The sets the program itself creates characters or title orbiters from.
const char* const kFixedSets[] = {"Player",      "GreenEnemy", "SkyblueEnemy", "RedEnemy",
                                  "PurpleEnemy", "PinkEnemy",  "WhiteEnemy",   "DropedEnergyBall"};
const char* const kEnemyKinds[] = {"GreenEnemy",  "SkyblueEnemy", "RedEnemy",
                                   "PurpleEnemy", "PinkEnemy",    "WhiteEnemy"};

std::vector<std::string> UnitNames(ActionData* set) {
  std::vector<std::string> names;
  for (const auto& unit : set->units()) names.push_back(unit->name);
  return names;
}

bool HasArea(const ActionDataUnit& unit, int bit) {
  return std::any_of(unit.hit_areas.begin(), unit.hit_areas.end(),
                     [bit](const HitAreaData& area) { return (area.attribute & bit) != 0; });
}

// How far below the character's centre its lowest foot reaches: where the rim will be.
int LowestFoot(const ActionDataUnit& unit) {
  int lowest = -1000;
  for (const auto& area : unit.hit_areas) {
    if (area.attribute & HitAreaData::kGround) lowest = std::max(lowest, area.y + area.radius);
  }
  return lowest;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0) << kDataDir;
    files.LoadAllFile();
  }
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // Loads pictures, actions and animations as start-up does.
  void LoadAll() {
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    ASSERT_EQ(InitFuncs::LoadAnimationData(), 0);
  }

  static CSVData List(const std::string& name) {
    CSVData rows;
    EXPECT_EQ(FileLoadFuncs::LoadCSV(&rows, name), 0) << name;
    return rows;
  }

  static void ExpectQuiet(const logging::Capture& log) {
    for (const char* piece : kTroubleLines) {
      EXPECT_FALSE(log.Contains(piece)) << "trouble in the log:\n" << log.Text();
    }
  }
};

TEST_F(ContentTest, EveryListLoadsCleanly) {
  logging::Capture log;
  LoadAll();
  auto& graphics = GraphicManager::GetInstance();
  const CSVData graph_rows = List("graph_list.csv");
  EXPECT_EQ(graphics.table().size(), graph_rows.size()) << "one picture per row, IDs unique";

  for (const char* id : {"TitleLogo", "Laser64", "LaserCol64", "RoundGauge", "EXPGaugeBoard",
                         "PlayerMeterFrame", "PlayerBFaceIcon"}) {
    EXPECT_GE(graphics.GetGraphHandle(id), 0) << id;
  }
  EXPECT_EQ(graphics.table().count("NULL"), 0u) << "the main player's meter has no face";
  int w = 0, h = 0;
  kit::screen::Size(graphics.GetGraphHandle("Laser64"), &w, &h);
  EXPECT_EQ(w * 100 + h, 6464);
  kit::screen::Size(graphics.GetGraphHandle("LaserCol64"), &w, &h);
  EXPECT_EQ(w * 100 + h, 6464);
  kit::screen::Size(graphics.GetGraphHandle("PlayerBFaceIcon"), &w, &h);
  EXPECT_LE(std::max(w, h), 32);

  // Effects: each name of the effect list plays a one-shot animation that ends.
  auto& store = AnimLib::AnimationDataManager::GetInstance();
  std::set<std::string> effects;
  for (const auto& row : List("efct_list.csv")) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[1], "AnimationEffect");
    effects.insert(row[0]);
    const auto set = store.GetAnimationData(row[2]);
    ASSERT_EQ(set->unit_count(), 1) << row[2] << ": an effect plays the first animation only";
    const auto& unit = *set->units()[0];
    EXPECT_GE(unit.interval, 1) << row[2];
    EXPECT_FALSE(unit.repeat) << row[2];
    EXPECT_GE(unit.frame_count, 4) << row[2];
    for (int i = 1; i <= unit.frame_count; ++i) EXPECT_GE(unit.frame_graphics[i], 0) << row[2];
  }
  EXPECT_EQ(effects, (std::set<std::string>{"Die1", "Explosion", "BulletDisappear"}));
  ExpectQuiet(log);
}

TEST_F(ContentTest, ActionSetsServeEveryAction) {
  logging::Capture log;
  LoadAll();
  auto& actions = ActionDataAdmin::GetInstance();
  for (const auto& row : List("action_list.csv")) {
    ASSERT_EQ(row.size(), 2u);
    ActionData* set = actions.GetActionData(row[0]);
    ASSERT_GT(set->unit_count(), 0) << row[0];
    EXPECT_EQ(set->units()[0]->name, "idol") << row[0] << ": the pose of a fresh action";
    for (const auto& unit : set->units()) {
      EXPECT_GE(unit->frame_count, 1) << row[0] << "/" << unit->name;
      EXPECT_FALSE(unit->hit_areas.empty()) << row[0] << "/" << unit->name;
      if (unit->repeat) {
        EXPECT_GE(unit->interval, 1) << row[0] << "/" << unit->name;
      }
    }
  }
  for (const char* name : kFixedSets) EXPECT_TRUE(actions.Has(name)) << name;

  const auto player = UnitNames(actions.GetActionData("Player"));
  for (const char* name : {"idol", "barrier", "squat", "normal", "attacked"}) {
    EXPECT_NE(std::find(player.begin(), player.end(), name), player.end()) << name;
  }
  for (const auto& unit : actions.GetActionData("Player")->units()) {
    EXPECT_TRUE(HasArea(*unit, HitAreaData::kGround)) << unit->name;
    EXPECT_TRUE(HasArea(*unit, HitAreaData::kBody)) << unit->name;
    EXPECT_FALSE(HasArea(*unit, HitAreaData::kAttack)) << unit->name;
    EXPECT_EQ(LowestFoot(*unit), actions.GetActionData("Player")->size() / 2)
        << unit->name << ": the feet stand on the rim";
  }
  // "attacked" must end by itself, or a hit enemy would stay in its damaged state.
  for (const char* kind : kEnemyKinds) {
    ActionData* set = actions.GetActionData(kind);
    EXPECT_EQ(UnitNames(set), (std::vector<std::string>{"idol", "move", "fire", "attacked"}));
    for (const auto& unit : set->units()) {
      EXPECT_TRUE(HasArea(*unit, HitAreaData::kGround)) << kind;
      EXPECT_TRUE(HasArea(*unit, HitAreaData::kBody)) << kind;
      EXPECT_NEAR(LowestFoot(*unit), set->size() / 2, 2) << kind;
      for (const auto& area : unit->hit_areas) {
        if (!(area.attribute & HitAreaData::kAttack)) continue;
        EXPECT_GT(area.additional_param, 0) << kind << ": contact hurts";
        EXPECT_GT(area.matchless_time, 0) << kind << ": and gives time to get away";
      }
      if (unit->name == "attacked") {
        EXPECT_FALSE(unit->repeat) << kind;
      }
    }
  }
  // The energy ball is picked up by the player's body through an attack area that deals
  // nothing.
  const auto& ball = *actions.GetActionData("DropedEnergyBall")->units()[0];
  EXPECT_TRUE(HasArea(ball, HitAreaData::kGround));
  bool pick_up = false;
  for (const auto& area : ball.hit_areas) {
    if (area.attribute & HitAreaData::kAttack) pick_up = area.additional_param == 0;
  }
  EXPECT_TRUE(pick_up);
  ExpectQuiet(log);
}

TEST_F(ContentTest, BulletAndEnemyRecordsConvert) {
  logging::Capture log;
  LoadAll();
  auto& actions = ActionDataAdmin::GetInstance();

  const CSVData bullets = List("BulletInitData.csv");
  ASSERT_GT(bullets.size(), 1u);
  std::set<std::string> bullet_ids, motions;
  for (size_t i = 1; i < bullets.size(); ++i) {  // the first row is a header
    const auto& row = bullets[i];
    ASSERT_EQ(row.size(), 6u) << row[0];
    bullet_ids.insert(row[0]);
    motions.insert(row[1]);
    ActionData* set = actions.GetActionData(row[2]);
    ASSERT_EQ(set->unit_count(), 1) << row[0] << ": bullets never start an action";
    for (const auto& area : set->units()[0]->hit_areas) {
      EXPECT_EQ(area.start_frame, 0) << row[0];
      EXPECT_EQ(area.end_frame, 0) << row[0];
      EXPECT_NE(area.attribute & HitAreaData::kAttack, 0) << row[0];
      EXPECT_GT(area.additional_param, 0) << row[0];
    }
    EXPECT_NO_THROW(boost::lexical_cast<int>(row[3])) << row[0];
    const int param = boost::lexical_cast<int>(row[4]);
    EXPECT_TRUE(param >= 0 && param <= 255) << row[0];
    char* end = nullptr;
    const long colour = std::strtol(row[5].c_str(), &end, 0);
    EXPECT_TRUE(*end == '\0' && colour >= 0 && colour <= 0xFFFFFF) << row[0];
  }
  EXPECT_EQ(bullet_ids.count("PlayerBullet"), 1u);
  EXPECT_EQ(motions, (std::set<std::string>{"Straight", "Guided", "Boomerang"}));

  const CSVData enemies = List("EnemyData.csv");
  std::set<std::string> enemy_sets;
  for (size_t i = 1; i < enemies.size(); ++i) {
    const auto& row = enemies[i];
    ASSERT_EQ(row.size(), 7u) << row[0];
    EXPECT_GT(boost::lexical_cast<int>(row[1]), 0) << row[0];
    EXPECT_NO_THROW(boost::lexical_cast<double>(row[2])) << row[0];
    EXPECT_NO_THROW(boost::lexical_cast<int>(row[3])) << row[0];
    EXPECT_GT(boost::lexical_cast<int>(row[4]), 0) << row[0];
    EXPECT_FALSE(row[5].empty()) << row[0];
    EXPECT_TRUE(actions.Has(row[6])) << row[0];
    enemy_sets.insert(row[6]);
  }
  for (const char* kind : kEnemyKinds) EXPECT_EQ(enemy_sets.count(kind), 1u) << kind;
  EXPECT_GE(enemies.size(), 1u + std::size(kEnemyKinds) + 1) << "the six kinds and a boss";
  ExpectQuiet(log);
}

TEST_F(ContentTest, FilesAreUniqueListedAndSmall) {
  std::map<std::string, int> names;
  uintmax_t picture_bytes = 0;
  std::set<std::string> pictures;
  for (const auto& entry : fs::recursive_directory_iterator(kDataDir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    ++names[name];
    if (entry.path().extension() == ".png") {
      picture_bytes += entry.file_size();
      pictures.insert(name);
    }
  }
  for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name << " is found by bare name";
  EXPECT_LT(picture_bytes, 3u << 20);

  std::set<std::string> listed;
  for (const auto& row : List("graph_list.csv")) listed.insert(row.at(1));
  listed.insert("spawn_hall.png");  // the spawn effect loads it by file name
  EXPECT_EQ(pictures, listed) << "every picture is listed, every listed picture exists";
}

// The HUD finds the meter's two windows by scanning the frame's alpha: row-major from (1, 1)
// for the first see-through pixel (their common top), then along the middle row for the two
// windows, then down the second window's first column for the height.
TEST_F(ContentTest, MeterFrameWindowsMeasure) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  const int frame = FileLoadFuncs::CreateGraph("player_meter_frame.png");
  ASSERT_GE(frame, 0);
  int w = 0, h = 0;
  kit::screen::Size(frame, &w, &h);
  // As the HUD does it: drawn onto a see-through screen, then read back.
  const kit::Handle screen = kit::screen::NewScreen(w, h, true);
  ASSERT_GE(screen, 0);
  kit::draw::SetTarget(screen);
  kit::draw::ClearTarget();
  kit::draw::Picture(0, 0, frame, true);
  kit::screen::Pixels px;
  ASSERT_EQ(kit::screen::ReadPixels(screen, &px), 0);
  kit::draw::SetTarget(kit::kBackBuffer);

  int top = -1;
  for (int y = 1; y < h && top < 0; ++y) {
    for (int x = 1; x < w; ++x) {
      if (px.Alpha(x, y) == 0) {
        top = y;
        break;
      }
    }
  }
  struct Run {
    int x = -1, width = 0;
  } runs[2];
  int run = 0;
  for (int x = 1; x < w && run < 2; ++x) {
    if (px.Alpha(x, h / 2) == 0) {
      if (runs[run].width == 0) runs[run].x = x;
      ++runs[run].width;
    } else if (runs[run].width > 0) {
      ++run;
    }
  }
  ASSERT_EQ(run, 2) << "two windows on the middle row, each closed on its right";
  int bottom = h / 2 + 1;
  while (bottom < h && px.Alpha(runs[1].x, bottom) == 0) ++bottom;
  ASSERT_LT(bottom, h) << "the bar's column closes at the bottom";
  const int height = bottom - top;

  EXPECT_EQ(top, 8);
  EXPECT_EQ(runs[0].x, 14);
  EXPECT_EQ(runs[0].width, 8);
  EXPECT_EQ(runs[1].x, 26);
  EXPECT_EQ(runs[1].width, 8);
  EXPECT_EQ(height, 160);
  // Both windows are fully see-through from their common top to the bottom, so the bars fill
  // them exactly.
  for (const Run& window : runs) {
    for (int y = top; y < top + height; ++y) {
      for (int x = window.x; x < window.x + window.width; ++x) {
        ASSERT_EQ(px.Alpha(x, y), 0) << x << "," << y;
      }
    }
  }
  // The ring and the level text go at (W / 2, top + height + 10), inside the frame's socket.
  EXPECT_EQ(w / 2, 24);
  EXPECT_LE(top + height + 10 + 22, h);
  kit::screen::Free(screen);
}

}  // namespace
