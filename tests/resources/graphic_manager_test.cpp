/*
 * Checks that GraphicManager::Reset frees its pictures and leaves the manager ready for a second
 * Init. Two small images and their list are written to a scratch folder and loaded through the
 * singleton FileLoadManager before Init uses them. Handles taken before the reset are then passed
 * to kit::screen::Size, where a non-zero result marks them as dead.
 */
#include "resources/graphic_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/screen.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"

namespace {

TEST(GraphicManagerReset, FreesEveryPictureAndLoadsAgainAsNew) {
  ScratchDir dir;
  dir.Write("resources/data/a.png", MakeSolidPng(8, 4, 0xFFFF0000));
  dir.Write("resources/data/b.png", MakeSolidPng(2, 2, 0xFF00FF00));
  dir.Write("resources/data/graph_list.csv", "A,a.png\nB,b.png\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();

  GraphicManager graphics;
  ASSERT_EQ(graphics.Init(), 0);
  const int a = graphics.GetGraphHandle("A");
  const int b = graphics.GetGraphHandle("B");
  ASSERT_EQ(kit::screen::Size(a, nullptr, nullptr), 0);

  graphics.Reset();
  EXPECT_NE(kit::screen::Size(a, nullptr, nullptr), 0);
  EXPECT_NE(kit::screen::Size(b, nullptr, nullptr), 0);
  EXPECT_TRUE(graphics.table().empty());
  EXPECT_FALSE(graphics.IsInitialized());

  // The files are still registered with the loader, so Init alone is enough. The handle is fetched
  // anew, and width 8 identifies a.png.
  ASSERT_EQ(graphics.Init(), 0);
  int width = 0;
  EXPECT_EQ(kit::screen::Size(graphics.GetGraphHandle("A"), &width, nullptr), 0);
  EXPECT_EQ(width, 8);
}

}  // namespace
