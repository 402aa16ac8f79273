/*
 * Checks the effect that brings an enemy into the world: it makes the enemy in its Init, holds it
 * back while the hole opens, hands it to CharacterController and then leaves. The fixture supplies
 * a picture file, an action set and creators for a simple enemy and for the effect itself. The
 * updates are called on the effect directly, so that the exact one that releases the enemy can be
 * told.
 */
#include "effects/enemy_spawn_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/effect_manager.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "world/character_controller.h"
#include "world/character_fixture.h"

namespace {

using character_test::AddActionSet;
using character_test::Area;

// Counts calls to Init, to show that the effect initialises the enemy it makes.
class Spawnling : public Character {
 public:
  Spawnling() : Character(3, 60, 2, "Spawnling", 1.0) { set_kind(kEnemy); }
  // An enemy's Init starts its mover; one that skipped it would never move.
  int Init() override {
    ++inits;
    return 0;
  }
  int inits = 0;
};

// Makes Spawnlings for the init id "Green" and nothing else.
class SpawnlingCreator : public CharacterFactory::Creator {
 public:
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override {
    // Any other id gives no character, which is how the last test gets an unknown enemy.
    if (init_id != "Green") return nullptr;
    return std::make_shared<Spawnling>();
  }
};

class EnemySpawn : public character_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The picture must be on disk before LoadAllFile runs.
    dir_.Write("resources/data/spawn_hall.png", MakeSolidPng(40, 40, 0xFF8020C0));
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    // Filed under the same name that Spawnling passes to its base class.
    AddActionSet("Spawnling", {"idol"}, {Area{HitAreaData::kBody, 0, 0, 10}});
    CharacterFactory::GetInstance().SetCreator(1, std::make_unique<SpawnlingCreator>());
    EffectFactory::GetInstance().Register("EnemySpawnEffect",
                                          std::make_unique<EnemySpawnEffectCreator>());
    // The tests count characters from zero.
    CharacterController::GetInstance().Reset();
  }
  void TearDown() override {
    FileLoadManager::GetInstance().RemoveAllLoaders();
    WorldTest::TearDown();
  }
  ScratchDir dir_;
};

TEST_F(EnemySpawn, TheEnemyStepsOutOfTheHoleInItsTwentiethUpdate) {
  auto& manager = EffectManager::GetInstance();
  auto effect =
      std::static_pointer_cast<EnemySpawnEffect>(manager.Create("EnemySpawnEffect", "Green"));
  ASSERT_NE(effect, nullptr);
  // Planet, angle and radius have to be set before Init, because the enemy takes over its place
  // there.
  effect->SetBelongingPlanet(planet_);
  effect->t = 45;
  effect->r = 230;
  effect->PlaceFromPlanetCoordinates();
  ASSERT_EQ(effect->Init(), 0);
  ASSERT_NE(effect->enemy(), nullptr);
  EXPECT_EQ(std::static_pointer_cast<Spawnling>(effect->enemy())->inits, 1);
  EXPECT_EQ(effect->enemy()->t, 45);
  EXPECT_EQ(effect->enemy()->r, 230);
  EXPECT_EQ(effect->enemy()->GetBelongingPlanet(), planet_);
  manager.Refresh();

  auto& controller = CharacterController::GetInstance();
  // After 19 updates the enemy exists but the controller does not know it yet; the 20th adds it.
  for (int update = 1; update <= 19; ++update) effect->Update();
  EXPECT_EQ(controller.character_count(), 0u);
  effect->Update();  // the count was 19
  EXPECT_EQ(controller.character_count(), 1u);
  // Updates 21 to 40 finish the effect, and the Refresh after them takes it off the list.
  for (int update = 21; update <= 40; ++update) effect->Update();
  manager.Refresh();
  EXPECT_TRUE(manager.active().empty()) << "the effect leaves once the hole has closed";
}

TEST_F(EnemySpawn, AnUnknownEnemyEndsTheEffectAtOnce) {
  // Creation works for an unknown id too; the failure shows in Init, which finds no enemy to make.
  auto effect = EffectManager::GetInstance().Create("EnemySpawnEffect", "Nobody");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Init(), -1);
}

}  // namespace
