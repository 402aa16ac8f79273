// The HUD's tests run with the game's own pictures and sounds, loaded from resources/data;
// files written into the scratch folder's "override" folder replace those of the same name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/kit_surface.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "world/action_data_admin.h"

namespace hud_test {

inline const std::filesystem::path kDataDir =
    std::filesystem::path(test_paths::SourceDir()) / "resources" / "data";

class HudTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override { ASSERT_TRUE(surface_.ok()); }
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // Loads pictures and sounds, after writing `overrides` (name, bytes) over the game's files.
  void Load(const std::vector<std::pair<std::string, std::string>>& overrides = {}) {
    for (const auto& [name, bytes] : overrides) dir_.Write("override/" + name, bytes);
    dir_.Write("override/.keep", "");
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("override"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    ASSERT_EQ(ActionDataAdmin::GetInstance().Init(), 0);  // players are made from their set
    kit::test::ClearSoundLog();
    log_.Clear();
  }

  // How often the sound effect `id` was asked to play since the log was cleared.
  static int Played(const std::string& id) {
    const std::string line =
        "play " + std::to_string(SoundManager::GetInstance().EffectHandle(id)) + " once";
    int count = 0;
    for (const std::string& entry : kit::test::SoundLog()) count += entry == line ? 1 : 0;
    return count;
  }

  // The drawing calls of `draw`.
  template <typename Draw>
  static std::vector<kit::test::DrawCall> Record(Draw draw) {
    kit::test::ClearDrawCalls();
    kit::test::RecordDraws(true);
    draw();
    kit::test::RecordDraws(false);
    return kit::test::DrawCalls();
  }

  KitSurface surface_{kWidth, kHeight};
  ScratchDir dir_;
  logging::Capture log_;
};

}  // namespace hud_test
