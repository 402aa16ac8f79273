// A look at the player with the game's own pictures and actions: one PNG per state under the
// build tree's tests/pictures folder, each checked for the sprite where the player stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/camera2d.h"
#include "game/camera_controller.h"
#include "kit/draw.h"
#include "kit/system.h"
#include "kit/world.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/kit_surface.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"
#include "world/bullet_creator.h"
#include "world/character_fixture.h"
#include "world/droped_energy_ball.h"
#include "world/item_creator.h"
#include "world/player_b.h"
#include "world/player_creator.h"

namespace {

namespace fs = std::filesystem;

// The game's data is read from the source tree, so the test does not depend on the directory it is
// run from.
const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

class PlayerPictures : public character_test::WorldTest {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // The steps follow the data: files are loaded before the graphic manager starts, and the action
  // data gets the graphic table before its own Init. A failed ASSERT here also skips the test
  // body, which uses player_ unchecked.
  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    WorldTest::SetUp();
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    auto& factory = CharacterFactory::GetInstance();
    factory.SetCreator(CharacterBase::kPlayer, std::make_unique<PlayerCreator>());
    factory.SetCreator(CharacterBase::kBullet, std::make_unique<BulletCreator>());
    factory.SetCreator(CharacterBase::kItem, std::make_unique<ItemCreator>());
    // 0, 2 and 3 are the player, bullet and item categories set just above; Create is called only
    // after Init has succeeded.
    for (int category : {0, 2, 3}) ASSERT_EQ(factory.GetCreator(category)->Init(), 0);

    player_ = std::dynamic_pointer_cast<PlayerB>(
        CharacterManager::GetInstance().Create(CharacterBase::kPlayer, "Player"));
    ASSERT_NE(player_, nullptr);
    // Radius 300 is above the rim, so the player starts in the air and the test has to let it land
    // first.
    Put(player_, 90, 300);
    Join();
    controller_.Reset();
    controller_.SetTarget(player_, false);
  }
  // The file manager is a single instance, so the loader added in SetUp must go, or it would still
  // be registered for the next test.
  void TearDown() override {
    WorldTest::TearDown();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  // The camera is updated after the frame, so that it follows the place the player has just moved
  // to.
  void Steps(int bits, int frames) {
    for (int i = 0; i < frames; ++i) {
      player_->SetInput(bits);
      Frame();
      controller_.Update();
    }
  }

  // Draws the world as the game does, saves it, and checks that the player's sprite is there.
  void Shoot(const std::string& name) {
    kit::draw::ClearTarget();
    // The camera has to be applied before the draw calls and before ToScreen. The planet is drawn
    // first, so the characters lie over it.
    ASSERT_EQ(camera_.Apply(), 0);
    planet_->Draw();
    CharacterManager::GetInstance().DrawAll();
    double sx = 0, sy = 0;
    ASSERT_TRUE(kit::world::ToScreen(player_->x, player_->y, &sx, &sy));
    const auto& pixels = surface_.Read();
    // Counts pixels that are not black in a square of 25 by 25 round the player, 625 in all. The
    // mask drops the top byte, and the bounds test lets the square hang over the picture's edge.
    int lit = 0;
    for (int y = static_cast<int>(sy) - 12; y <= static_cast<int>(sy) + 12; ++y) {
      for (int x = static_cast<int>(sx) - 12; x <= static_cast<int>(sx) + 12; ++x) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && (pixels.At(x, y) & 0xFFFFFF) != 0) {
          ++lit;
        }
      }
    }
    EXPECT_GT(lit, 60) << name << ": the player is drawn where it stands";
    // EXPECT does not stop the function, so the picture is saved even when the count is too low.
    surface_.Save("player_" + name);
  }

  KitSurface surface_{kWidth, kHeight};
  Camera2D camera_{kWidth, kHeight};
  // Members are built in the order they are declared, so camera_ must stay above the controller
  // that takes it.
  CameraController controller_{camera_};
  std::shared_ptr<PlayerB> player_;
};

TEST_F(PlayerPictures, EveryStateOnThePlanet) {
  Steps(0, 40);  // falls onto the rim
  ASSERT_TRUE(player_->ground());
  Shoot("normal_idle");

  Steps(Player::kRight, 12);
  Shoot("normal_walk");
  Steps(0, 30);

  player_->SetLevel(30);
  Steps(Player::kShot, 14);
  Shoot("normal_fan_level30");
  Steps(0, 40);

  // The state is checked at once because the side shot lasts a single frame.
  Steps(Player::kSideShot, 1);
  ASSERT_EQ(player_->state_name(), "hshoot");
  Steps(0, 1);
  Shoot("hshoot");
  Steps(0, 30);

  // The barrier and the clone's charge are both paid from experience; with none, the barrier would
  // drop at once.
  player_->AddExp(20000);
  Steps(Player::kBarrier, 8);
  ASSERT_EQ(player_->state_name(), "barrier");
  Shoot("barrier");
  Steps(0, 5);

  Steps(Player::kSquat, 8);
  ASSERT_EQ(player_->state_name(), "squat");
  Shoot("squat");
  Steps(0, 5);

  Steps(Player::kJump, 10);
  ASSERT_FALSE(player_->ground());
  Shoot("normal_jump");
  Steps(0, 60);

  Steps(Player::kMakeClone, 1);
  // Holds the key for up to ten more frames, until one on which the flash is showing.
  for (int i = 0; i < 10 && !player_->hurt_flash(); ++i) Steps(Player::kMakeClone, 1);
  ASSERT_EQ(player_->state_name(), "create_clone");
  ASSERT_TRUE(player_->hurt_flash());
  Shoot("create_clone");
  Steps(0, 1);
  // Walks away from the new clone, so that the two do not cover each other in the picture.
  Steps(Player::kLeft, 14);
  Steps(0, 10);
  Shoot("clone");

  // Energy balls: lying where a defeated enemy burst, then a plain kill's balls on their way.
  character_test::AddActionSet("Ghost", {"idol"}, {});
  // The enemy has no hit areas and is not put into the world; it only gives DropEnergy a place, a
  // planet and a target.
  auto enemy = std::make_shared<character_test::Probe>(CharacterBase::kEnemy, 2, "Ghost");
  enemy->SetBelongingPlanet(planet_);
  enemy->t = player_->t - 12;
  enemy->r = kPlanetRadius + 20;  // a defeated enemy standing on the rim
  enemy->SetTarget(player_);
  // A fixed seed makes the random part of the drop repeat from run to run.
  kit::sys::SeedRand(11);
  DropEnergy(*enemy, 2000, false);
  Steps(0, 30);
  Shoot("energy_balls_lying");
  enemy->t = player_->t + 14;
  DropEnergy(*enemy, 2000, true);
  Steps(0, 14);
  Shoot("energy_balls_flying");
}

}  // namespace
