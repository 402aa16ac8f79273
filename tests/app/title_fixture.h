// The title and the play records over the game's own pictures, sounds and actions, with a
// scene manager of their own whose other scenes are stand-ins that record being asked for.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"

namespace title_test {

class StandInScene : public Scene {
 public:
  void Update() override {}
  void Draw() override {}
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    dir_.Write("velmora.ini", "[Init]\nDrawWidth=800\nDrawHeight=600\n");
    INILoader::Store().clear();
    InitDatas::LoadInitData("velmora.ini");
    ResetDrawSize();
    SceneManager::KindTable kinds;
    for (const char* kind :
         {"Title", "Game", "ViewPlayInformations", "Settings", "ReplayTheatre", "Practice"}) {
      kinds[kind] = [this, kind] {
        requested_.push_back(kind);
        return std::make_unique<StandInScene>();
      };
    }
    scenes_ = std::make_unique<SceneManager>(std::move(kinds));
    Key::GetInstance().SetupPadMap();
    kit::test::ReleaseAll();
    Key::GetInstance().Update();
  }

  // The game's lists and what the title needs of them.
  void LoadContent() {
    auto& files = FileLoadManager::GetInstance();
    const auto data = std::filesystem::path(test_paths::SourceDir()) / "resources" / "data";
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(data.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    ActionDataAdmin::GetInstance().SetGraphicTable(GraphicManager::GetInstance().table());
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);
    kit::test::ClearSoundLog();
  }

  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // One frame of `scene` with exactly these keyboard keys going down in it.
  void Frame(Scene& scene, std::initializer_list<int> keys = {}) {
    kit::test::ReleaseAll();
    if (keys.size() != 0) {
      Key::GetInstance().Update();
      for (int code : keys) kit::test::Key(code, true);
    }
    Key::GetInstance().Update();
    scene.Update();
    scene.Draw();
  }

  // How often the sound effect `id` was asked to play since the log was cleared.
  static int Played(const std::string& id) {
    const std::string line =
        "play " + std::to_string(SoundManager::GetInstance().EffectHandle(id)) + " once";
    int count = 0;
    for (const std::string& entry : kit::test::SoundLog()) count += entry == line ? 1 : 0;
    return count;
  }

  // The recorded strings drawn with this text, in drawing order.
  static std::vector<kit::test::DrawCall> TextsDrawn(const std::string& text) {
    std::vector<kit::test::DrawCall> found;
    for (const auto& call : kit::test::DrawCalls()) {
      if (call.kind == "text" && call.text == text) found.push_back(call);
    }
    return found;
  }

  KitSurface surface_{800, 600};
  ScratchDir dir_;
  logging::Capture log_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::string> requested_;
};

}  // namespace title_test
