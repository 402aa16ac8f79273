// The shipped enemy movers (resources/data), run on the real enemy list, actions and bullets
// over the game's planet: every kind of EnemyData.csv gets a mover that moves, attacks and
// (but the boss) lands, without a script error in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "script/enemy_mover_manager.h"
#include "support/kit_surface.h"
#include "support/test_paths.h"
#include "world/bullet_creator.h"
#include "world/character_fixture.h"
#include "world/enemy.h"
#include "world/enemy_creator.h"
#include "world/item_creator.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// The game's planet: 120 vertices, mass 2000, friction 1, radius 180.
constexpr int kVertices = 120;
constexpr double kMass = 2000.0;
constexpr double kRadius = 180.0;

// Pieces of the lines a broken mover leaves in the log.
const char* const kScriptTrouble[] = {"failed", "EnemyMoverの作成に失敗しました", "no mover named",
                                      "Trying to use", "No matching"};

// What one enemy did while the test watched it.
struct Watch {
  bool moved = false;
  bool landed = false;
  bool attacked = false;  // a bullet, a laser or a character of its own appeared
  double highest = 0;
};

class ShippedMovers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    LaserManager::GetInstance().Init();

    auto effects = std::make_unique<character_test::RecordingCreator>();
    EffectFactory::GetInstance().Register("NormalEffect", std::move(effects));
    EffectManager::GetInstance().Init();
    CharacterManager::GetInstance().Init();
    auto& factory = CharacterFactory::GetInstance();
    auto enemies = std::make_unique<EnemyCreator>();
    ASSERT_EQ(enemies->Init(), 0);
    auto bullets = std::make_unique<BulletCreator>();
    ASSERT_EQ(bullets->Init(), 0);
    auto items = std::make_unique<ItemCreator>();
    items->Init();
    factory.SetCreator(CharacterBase::kEnemy, std::move(enemies));
    factory.SetCreator(CharacterBase::kBullet, std::move(bullets));
    factory.SetCreator(CharacterBase::kItem, std::move(items));

    planet_ = std::make_shared<Velmora>(kVertices, kMass, 1.0, kRadius);
    planet_->Init();
    // The target stands still on the top of the planet, out of reach of the enemies' contact.
    target_ = std::make_shared<character_test::Probe>(CharacterBase::kPlayer, 1, "Player");
    Place(target_, 270, kRadius + 30);

    movers_ = std::make_unique<EnemyMoverManager>();
    ASSERT_EQ(movers_->Init(), 0);
  }
  void TearDown() override {
    CharacterManager::GetInstance().Reset();
    LaserManager::GetInstance().Reset();
    movers_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  template <typename T>
  void Place(const std::shared_ptr<T>& character, double t, double r) {
    character->SetBelongingPlanet(planet_);
    character->t = t;
    character->r = r;
    character->PlaceFromPlanetCoordinates();
    ASSERT_EQ(CharacterManager::GetInstance().Register(character), 0);
  }

  // An enemy of the list as a wave brings it in: aimed at the target, drifting toward the rim.
  std::shared_ptr<Enemy> Spawn(const std::string& id, double t, double r) {
    auto enemy = std::dynamic_pointer_cast<Enemy>(
        CharacterManager::GetInstance().Create(CharacterBase::kEnemy, id));
    EXPECT_NE(enemy, nullptr) << id;
    if (enemy == nullptr) return nullptr;
    enemy->SetTarget(target_);
    Place(enemy, t, r);
    enemy->vr = -0.5;
    return enemy;
  }

  void Frame() {
    auto& characters = CharacterManager::GetInstance();
    auto& lasers = LaserManager::GetInstance();
    characters.UpdateAll();
    lasers.UpdateAll();
    EffectManager::GetInstance().UpdateAll();
    characters.CollisionPass();
    EffectManager::GetInstance().Refresh();
    characters.EndFrame();
    lasers.EndFrame();
  }

  // Runs `frames` frames and notes what the enemy did. Anything in the world but the enemy and
  // the target came from the enemy.
  Watch Run(const std::shared_ptr<Enemy>& enemy, int frames) {
    Watch watch;
    std::weak_ptr<Enemy> alive = enemy;
    const double t0 = enemy->t;
    const double r0 = enemy->r;
    watch.highest = r0;
    for (int i = 0; i < frames; ++i) {
      Frame();
      auto now = alive.lock();
      if (now == nullptr) break;
      watch.moved = watch.moved || std::abs(now->t - t0) > 1.0 || std::abs(now->r - r0) > 5.0;
      watch.landed = watch.landed || now->ground();
      watch.highest = std::max(watch.highest, now->r);
      const size_t others = CharacterManager::GetInstance().characters().size() - 2;
      watch.attacked =
          watch.attacked || others > 0 || !LaserManager::GetInstance().active().empty();
    }
    return watch;
  }

  static void ExpectNoScriptTrouble(const logging::Capture& log) {
    for (const char* piece : kScriptTrouble) {
      EXPECT_FALSE(log.Contains(piece)) << "script trouble in the log:\n" << log.Text();
    }
  }

  KitSurface surface_{64, 64};
  std::shared_ptr<Velmora> planet_;
  std::shared_ptr<character_test::Probe> target_;
  std::unique_ptr<EnemyMoverManager> movers_;
};

TEST_F(ShippedMovers, EveryEnemyKindMovesAttacksAndLands) {
  CSVData rows;
  ASSERT_EQ(FileLoadFuncs::LoadCSV(&rows, "EnemyData.csv"), 0);
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::string id = rows[i][0];
    if (id == "TitanBoss") continue;  // the boss never lands; it has a test of its own
    SCOPED_TRACE(id);
    logging::Capture log;
    auto enemy = Spawn(id, 240, 340);
    ASSERT_NE(enemy, nullptr);
    CharacterManager::GetInstance().EndFrame();
    ASSERT_GE(enemy->mover_id(), 0);
    const Watch watch = Run(enemy, 1000);
    EXPECT_TRUE(watch.moved);
    EXPECT_TRUE(watch.attacked);
    EXPECT_TRUE(watch.landed) << "a kind that never lands cannot threaten the planet";
    EXPECT_LT(watch.highest, 700) << "an enemy that leaves the field is never cleared";
    ExpectNoScriptTrouble(log);
    CharacterManager::GetInstance().Reset();
    LaserManager::GetInstance().Reset();
    Place(target_, 270, kRadius + 30);
  }
}

// The boss changes its attacks as it loses health; each phase runs its own script lines.
TEST_F(ShippedMovers, TheBossFightsInEveryPhase) {
  logging::Capture log;
  auto boss = Spawn("TitanBoss", 250, 380);
  ASSERT_NE(boss, nullptr);
  CharacterManager::GetInstance().EndFrame();
  for (const int percent : {100, 50, 20}) {
    SCOPED_TRACE(percent);
    boss->set_hp(boss->max_hp() * percent / 100);
    const Watch watch = Run(boss, 330);
    EXPECT_TRUE(watch.moved);
    EXPECT_TRUE(watch.attacked);
    EXPECT_FALSE(watch.landed);
    ASSERT_GT(boss->hp(), 0);
  }
  ExpectNoScriptTrouble(log);
}

// A new game's enemies get fresh movers after the old game's were dropped.
TEST_F(ShippedMovers, MoversStartAfreshAfterTheReset) {
  auto first = Spawn("GreenEnemy", 240, 340);
  auto second = Spawn("GreenEnemy", 300, 340);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->mover_id(), second->mover_id());
  movers_->Reset();
  CharacterManager::GetInstance().Reset();
  Place(target_, 270, kRadius + 30);
  auto fresh = Spawn("GreenEnemy", 240, 340);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->mover_id(), 0);
}

}  // namespace
