// A look at a whole game frame as the player sees it: background, planet and player through the
// camera with the glow, an alert pulse, the wave banner sliding in and the HUD on top. Saved
// under the build tree's tests/pictures folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/scenes/screen_manager.h"
#include "game/back_ground.h"
#include "game/camera2d.h"
#include "game/camera_controller.h"
#include "game/game_screen_effect.h"
#include "game/information_area.h"
#include "game/level_change_effect.h"
#include "kit/draw.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"
#include "world/bullet_creator.h"
#include "world/character_fixture.h"
#include "world/item_creator.h"
#include "world/player_b.h"
#include "world/player_creator.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// A world with the game's own pictures, one player in it and a camera that has had time to follow
// him. The parts are brought up in a fixed order: draw size, files, pictures, action data,
// creators, player.
class GameFrame : public character_test::WorldTest {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so nothing is drawn without a
    // surface.
    ASSERT_TRUE(surface_.ok());
    WorldTest::SetUp();
    // The size must agree with kWidth and kHeight, which the surface and the camera are made with.
    dir_.Write("velmora.ini", "[Init]\nDrawWidth=800\nDrawHeight=600\n");
    INILoader::Store().clear();
    InitDatas::LoadInitData("velmora.ini");
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0);
    // The files have to be in memory before the graphic manager starts, and its table is in turn
    // handed to the action data before that is initialized.
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    auto& factory = CharacterFactory::GetInstance();
    factory.SetCreator(CharacterBase::kPlayer, std::make_unique<PlayerCreator>());
    factory.SetCreator(CharacterBase::kBullet, std::make_unique<BulletCreator>());
    factory.SetCreator(CharacterBase::kItem, std::make_unique<ItemCreator>());
    for (int category : {0, 2, 3}) ASSERT_EQ(factory.GetCreator(category)->Init(), 0);

    player_ = std::dynamic_pointer_cast<PlayerB>(
        CharacterManager::GetInstance().Create(CharacterBase::kPlayer, "Player"));
    ASSERT_NE(player_, nullptr);
    Put(player_, 90, 300);
    Join();
    controller_.Reset();
    controller_.SetTarget(player_, false);
    // The world moves first and the camera follows, so the camera works from the player's position
    // of the same frame.
    for (int i = 0; i < 40; ++i) {
      player_->SetInput(0);
      Frame();
      controller_.Update();
    }
  }
  void TearDown() override {
    WorldTest::TearDown();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  KitSurface surface_{kWidth, kHeight};
  ScratchDir dir_;
  // Has to stay above controller_: members are built in the order they are declared, and the
  // controller is built from the camera.
  Camera2D camera_{kWidth, kHeight};
  CameraController controller_{camera_};
  std::shared_ptr<PlayerB> player_;
};

TEST_F(GameFrame, WorldGlowAlertBannerAndHud) {
  ScreenManager screens(&camera_);
  ASSERT_EQ(screens.Init(), 0);
  ASSERT_EQ(screens.ChangeScreenBufferNum(2), 0);
  BackGround background(kWidth, kHeight);
  background.ChangePattern(1);
  for (int i = 0; i < 120; ++i) background.Draw();

  GameScreenEffect effect;
  effect.Init();
  effect.Start("Alert", "NULL");
  // A third of the way up the pulse: red enough to see, light enough to see the world through.
  for (int i = 0; i < 60; ++i) effect.Update();

  LevelChangeEffect banner;
  banner.y = 240;
  banner.width = kWidth;
  banner.font_size = 60;
  banner.SetFont("Agency FB");
  banner.level = 3;
  banner.Prepare();
  banner.Start();
  for (int i = 0; i < 20; ++i) banner.Update();

  InformationArea hud;
  hud.Init(125000);
  player_->AddExp(1500);
  // Multiplying before dividing matters in whole numbers: of 100 points this leaves 66, while 2 /
  // 3 taken first would give 0.
  player_->set_hp(player_->max_hp() * 2 / 3);
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", player_), 0);
  ASSERT_EQ(hud.SetCurrentPlayer("Player"), 0);
  hud.RefreshCurrent();
  hud.score = 48250;

  // What is drawn from here to ApplyGlow gets the glow. The alert, the banner and the HUD are
  // drawn after it, so they stay crisp and lie on top of the world.
  ASSERT_EQ(screens.PushScreen(), 0);
  background.Draw();
  planet_->Draw();
  CharacterManager::GetInstance().DrawAll();
  ASSERT_EQ(screens.ApplyGlow(), 0);
  effect.Draw();
  banner.Draw();
  hud.Draw();
  screens.DrawScreens();
  surface_.Save("game_frame");

  const auto& pixels = surface_.Read();
  // Counts the bright pixels of a box whose right and lower edges are left out.
  auto lit_in = [&](int x1, int y1, int x2, int y2) {
    int lit = 0;
    for (int y = y1; y < y2; ++y) {
      // The mask drops alpha, and the colour is then compared as one number, in which red weighs
      // most: 0x210000 counts as lit, 0x00FF00 does not.
      for (int x = x1; x < x2; ++x) lit += (pixels.At(x, y) & 0xFFFFFF) > 0x202020 ? 1 : 0;
    }
    return lit;
  };
  EXPECT_GT(lit_in(4, 4, 120, 24), 40) << "the score";
  EXPECT_GT(lit_in(kWidth - 200, 4, kWidth - 4, 24), 40) << "the high score";
  EXPECT_GT(lit_in(16, 150, 120, 300), 400) << "the player's meter";
  EXPECT_GT(lit_in(0, 240, kWidth, 330), 400) << "the banner";
  // The alert tints everything red.
  const uint32_t corner = pixels.At(kWidth - 60, kHeight - 20);
  // The shifts pick red and green out of the packed colour. The pixel at (740, 580) lies outside
  // the boxes checked above, so neither the HUD figures nor the banner decide its colour.
  EXPECT_GT((corner >> 16) & 0xFF, (corner >> 8) & 0xFF);
}

}  // namespace
