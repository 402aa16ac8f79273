/*
 * Follows animations from script text to the picture shown on each update. The first tests parse
 * scripts held in memory against a small picture table and check the result codes and the cells
 * cut. The playback test puts such scripts into the shared animation store and steps players
 * through them. The last two write lists and pictures to a scratch folder and read them through
 * the file loaders, where files must be loaded before the graphic table, and that table before the
 * animation list that refers to it. The store and the loaders outlive a test, so tests clear or
 * remove what they share.
 */
#include "resources/animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/init_funcs.h"
#include "base/log.h"
#include "kit/screen.h"
#include "kit/system.h"
#include "resources/animation_data.h"
#include "resources/animation_data_manager.h"
#include "resources/data_script.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"

namespace {

using AnimLib::AnimationData;

// A 256 x 64 sheet: four 64-pixel cells, each a different shade of red.
kit::Handle MakeSheet() {
  kit::screen::Pixels pixels;
  pixels.width = 256;
  pixels.height = 64;
  // Pixels are appended, so rows must be the outer loop to give the row-by-row order. The four
  // cells get red values of 60, 120, 180 and 240, which all fit in one byte and so stay within the
  // red channel after the shift.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 256; ++x) pixels.argb.push_back(0xFF000000u | ((x / 64 + 1) * 60) << 16);
  }
  return kit::screen::FromPixels(pixels);
}

class AnimationFileTest : public ::testing::Test {
 protected:
  // "sheet" is the only name in the table, so a script naming another picture tests the path where
  // a picture fails.
  AnimationFileTest() { table_["sheet"] = MakeSheet(); }

  // Without a set the result goes into a local one that is dropped, which suits tests that need
  // only the code. The script reader's own result is not checked here.
  int Load(const std::string& text, AnimationData* set = nullptr) {
    DataScript script;
    script.LoadFromMemory(text.data(), text.size());
    AnimationData local;
    return (set != nullptr ? set : &local)->Load(script, &table_);
  }

  AnimLib::GraphicTable table_;
};

constexpr const char* kVersion3 =
    "version{3;}size{64,64;}graph_pass{sheet;}"
    "animation{boom{interval,2;frame{0,0;1,0;2,0;}}}";

// The plain layout takes versions from 2 up to but not including 4, and the standard layout needs
// at least 4, hence 3.9 is too old there and 4 too new here. In the standard layout the value
// after "ganim" in the ID names the block to read, as with "fx"; without one, the block is "ganim"
// itself. Version 3 lets an unreadable interval and an empty frame block pass, but not an
// unreadable frame value.
TEST_F(AnimationFileTest, LayoutsAndVersions) {
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"version{2.5;}size{64,64;}graph_pass{sheet;}a{FrameDefS;0,0;FrameDefE;}", 0},
      {"version{1.9;}", AnimationData::kVersionTooOld},
      {"version{4;}size{64,64;}graph_pass{sheet;}", AnimationData::kVersionTooNew},
      {"size{1,1;}", AnimationData::kNoVersionBlock},
      {"version{}", AnimationData::kNoVersionStatement},
      {"version{;}", AnimationData::kNoVersionValue},
      {"version{two;}", AnimationData::kBadValue},
      // version 2
      {"version{2;}graph_pass{sheet;}", AnimationData::kV2NoSize},
      {"version{2;}size{}graph_pass{sheet;}", AnimationData::kV2NoSizeStatement},
      {"version{2;}size{1,2,3;}graph_pass{sheet;}", AnimationData::kV2SizeFieldCount},
      {"version{2;}size{a,2;}graph_pass{sheet;}", AnimationData::kBadValue},
      {"version{2;}size{64,64;}", AnimationData::kV2NoGraphPass},
      {"version{2;}size{64,64;}graph_pass{}", AnimationData::kV2NoGraphPassStatement},
      {"version{2;}size{64,64;}graph_pass{;}", AnimationData::kV2EmptyGraphPassStatement},
      {"version{2;}size{64,64;}graph_pass{sheet;}a{interval, 2;}", AnimationData::kBadValue},
      {"version{2;}size{64,64;}graph_pass{sheet;}a{repeat,2;}", AnimationData::kBadValue},
      // version 3
      {kVersion3, 0},
      {"version{3;}graph_pass{sheet;}animation{}", AnimationData::kV3NoSize},
      {"version{3;}size{6x,64;}graph_pass{sheet;}animation{}", AnimationData::kV3BadSize},
      {"version{3;}size{}graph_pass{sheet;}animation{}", AnimationData::kV3NoSizeStatement},
      {"version{3;}size{64;}graph_pass{sheet;}animation{}", AnimationData::kV3SizeFieldCount},
      {"version{3;}size{64,64;}animation{}", AnimationData::kV3NoGraphPass},
      {"version{3;}size{64,64;}graph_pass{}animation{}", AnimationData::kV3NoGraphPassStatement},
      {"version{3;}size{64,64;}graph_pass{;}animation{}",
       AnimationData::kV3EmptyGraphPassStatement},
      {"version{3;}size{64,64;}graph_pass{sheet;}", AnimationData::kV3NoAnimation},
      {"version{3;}size{64,64;}graph_pass{sheet;}animation{a{interval,2;}}",
       AnimationData::kV3NoFrame},
      {"version{3;}size{64,64;}graph_pass{sheet;}animation{a{frame{0,x;}}}",
       AnimationData::kV3BadFrameValue},
      {"version{3;}size{64,64;}graph_pass{sheet;}animation{a{interval,x;repeat,7;frame{}}}", 0},
      // the standard layout
      {"property{DataScriptStandardDataStructure,1;ID,ganim,fx;}"
       "fx{version{4;}size{64,64;}graph_pass{sheet;}animation{a{frame{0,0;}}}}",
       0},
      {"property{DataScriptStandardDataStructure,1;ID,ganim,fx;}", AnimationData::kStdNoBlock},
      {"property{DataScriptStandardDataStructure,1;ID,ganim;}ganim{size{64,64;}}",
       AnimationData::kStdNoVersion},
      {"property{DataScriptStandardDataStructure,1;ID,ganim;}ganim{version{}}",
       AnimationData::kStdNoVersionValue},
      {"property{DataScriptStandardDataStructure,1;ID,ganim;}ganim{version{3.9;}}",
       AnimationData::kStdVersionTooOld},
      {"property{DataScriptStandardDataStructure,1;ID,ganim;}ganim{version{four;}}",
       AnimationData::kStdBadVersion},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.text), c.result) << c.text;
}

TEST_F(AnimationFileTest, FramesAreCutFromTheRightCells) {
  AnimationData set;
  // The second picture is not in the table and fails to load, but the set still loads with result
  // 0, so the units below can show what happens to frames that refer to it.
  ASSERT_EQ(Load("version{3;}size{64,32;}graph_pass{sheet;missing.png;}animation{"
                 "auto{frame{AutomaticGeneration,0;5,5;}}"
                 "pixels{frame{10,20;30,0,0;coordinates,pixcel;}}"
                 "cells{size,0,64;frame{1,0;3,0,1;2,0,9;}}"
                 "beyond{frame{AutomaticGeneration,2;}}}",
                 &set),
            0);
  ASSERT_EQ(set.unit_count(), 4);
  EXPECT_EQ(set.images().size(), 1u) << "a picture that failed is left out";
  // Finds units by name so that the checks do not depend on their order. A missing name throws,
  // which fails the test instead of returning a reference to nothing.
  auto unit = [&](const std::string& name) -> const AnimLib::AnimationUnit& {
    for (const auto& u : set.units()) {
      if (u->name == name) return *u;
    }
    throw std::runtime_error("no unit " + name);
  };
  const auto& automatic = unit("auto");
  // The sheet has room for two rows of 64x32 cells, yet four frames come out: one row of 256 / 64
  // cells. The "5,5" after the automatic entry adds no frame.
  ASSERT_EQ(automatic.frame_count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(automatic.frames[k].x, 64 * k);
  // Slot 0 of frame_graphics is kept at -1 and frame k has its picture in slot k + 1, so slot 4
  // below is the fourth cell.
  EXPECT_EQ(automatic.frame_graphics[0], -1);
  int w = 0, h = 0;
  kit::screen::Size(automatic.frame_graphics[4], &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);

  const auto& pixels = unit("pixels");
  EXPECT_EQ(pixels.frames[0].x, 10) << "pixel coordinates hold for frames before the switch";
  EXPECT_EQ(pixels.frames[0].y, 20);
  EXPECT_EQ(pixels.frames[1].x, 30);

  const auto& cells = unit("cells");
  EXPECT_EQ(cells.cell_height, 64) << "a 0 keeps the default width";
  EXPECT_EQ(cells.cell_width, 64);
  EXPECT_EQ(cells.frames[0].x, 64);
  // The image index counts the names in graph_pass, including those that failed, so it can be 1
  // although images() holds a single picture.
  EXPECT_EQ(cells.frames[1].image, 1);
  EXPECT_EQ(cells.frame_graphics[2], -1) << "a frame on a picture that failed draws nothing";
  EXPECT_EQ(cells.frames[2].image, -1) << "an index past the list";
  // Index 2 is past the list of two names, so automatic generation has no sheet to cut and makes
  // no frames.
  EXPECT_EQ(unit("beyond").frame_count, 0);
}

TEST_F(AnimationFileTest, PlaybackStepsStopsAndRepeats) {
  auto& store = AnimLib::AnimationDataManager::GetInstance();
  // The store is shared by the whole program, so sets from other tests are cleared before these
  // names are loaded. The table must be set before loading, or "sheet" could not be resolved.
  store.Clear();
  store.SetGraphicTable(table_);
  const std::string once =
      "version{3;}size{64,64;}graph_pass{sheet;}animation{a{interval,2;frame{0,0;1,0;2,0;}}}";
  const std::string held = "version{3;}size{64,64;}graph_pass{sheet;}animation{a{frame{0,0;1,0;}}}";
  const std::string looped =
      "version{3;}size{64,64;}graph_pass{sheet;}animation{a{interval,1;repeat,1;frame{0,0;1,0;}}}";
  ASSERT_TRUE(store.LoadAnimationFromMemory("once", once.data(), once.size()));
  ASSERT_TRUE(store.LoadAnimationFromMemory("held", held.data(), held.size()));
  ASSERT_TRUE(store.LoadAnimationFromMemory("looped", looped.data(), looped.size()));

  AnimLib::Animation player;
  // Only a player without a set answers -1; further down, a name that the set lacks still returns
  // 0.
  EXPECT_EQ(player.SetAnimation("a"), -1) << "no set yet";
  ASSERT_EQ(player.SetAnimationData("once"), 0);
  EXPECT_EQ(player.GetCurrentGraph(), store.GetAnimationData("once")->units()[0]->frame_graphics[3])
      << "before playing, the last cell";
  ASSERT_EQ(player.SetAnimation("a"), 0);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    player.Update();
    frames.push_back(player.frame());
  }
  // Frames count from 1 and an interval of 2 holds each for two updates, so three frames last six
  // updates and the seventh ends the playback.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  player.Update();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.GetCurrentGraph(), store.GetAnimationData("once")->units()[0]->frame_graphics[3])
      << "the last cell stays";
  EXPECT_EQ(player.SetAnimation("nothing"), 0);
  EXPECT_FALSE(player.IsPlaying()) << "an unknown name changes nothing";

  AnimLib::Animation still;
  still.SetAnimationData("held");
  still.SetAnimation("a");
  // This unit gives no interval, so it never advances: it stays on its first frame and still
  // counts as playing.
  for (int i = 0; i < 50; ++i) still.Update();
  EXPECT_EQ(still.frame(), 1);
  EXPECT_TRUE(still.IsPlaying());

  AnimLib::Animation loop;
  loop.SetAnimationData("looped");
  loop.SetAnimation("a");
  frames.clear();
  for (int i = 0; i < 5; ++i) {
    loop.Update();
    frames.push_back(loop.frame());
  }
  // With an interval of 1 each update moves on one frame, and repeat brings the player back to
  // frame 1 after frame 2.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 1, 2, 1}));
  std::vector<std::string> names;
  loop.GetAnimationNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"a"});
}

TEST(AnimationStore, ListLoadingAndFilesByPath) {
  ScratchDir dir;
  logging::Capture log;
  dir.Write("resources/data/boom.png", MakeSolidPng(128, 32, 0xFFFF8000));
  dir.Write("resources/data/graph_list.csv", "Boom,boom.png\n");
  dir.Write("resources/data/boom.anm",
            "version{3;}size{32,32;}graph_pass{Boom;}animation{a{frame{AutomaticGeneration,0;}}}");
  dir.Write("resources/data/broken.anm", "version{9;}");
  // Each row tests one outcome: a good file, a name already stored, an unsupported version, a file
  // that does not exist and a row with three fields instead of two.
  dir.Write("resources/data/animation_list.csv",
            "Boom,boom.anm\n"
            "Boom,broken.anm\n"
            "Broken,broken.anm\n"
            "Missing,nowhere.anm\n"
            "Odd,row,x\n");
  // This set names its picture by path instead of by an ID from the graphic list.
  dir.Write("loose.anm",
            "version{3;}size{32,32;}graph_pass{resources/data/boom.png;}"
            "animation{a{frame{0,0;}}}");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);

  // Bad rows are logged and skipped, and the load as a whole still returns 0.
  EXPECT_EQ(InitFuncs::LoadAnimationData(), 0);
  EXPECT_TRUE(log.Contains(
      "アニメーションファイルの読み込みでエラーが発生しました。ファイル:Broken,エラー番号:-205\n"));
  EXPECT_FALSE(log.Contains("ファイル:Boom,")) << "a name already stored is not read again";
  EXPECT_TRUE(
      log.Contains("InitFuncs::LoadAnimationData ファイルが読み込めませんでした。(nowhere.anm)"));
  EXPECT_TRUE(log.Contains("InitFuncs::LoadAnimationData リストの項目数が不正です。(3/2)"));
  EXPECT_TRUE(log.Contains("アニメーションデータを読み込みました。\n"));
  EXPECT_FALSE(kit::sys::DebugLines().empty());

  auto& store = AnimLib::AnimationDataManager::GetInstance();
  // The picture is 128 pixels wide and the cells 32, so automatic generation makes four frames.
  ASSERT_EQ(store.GetAnimationData("Boom")->units()[0]->frame_count, 4);
  EXPECT_EQ(store.GetAnimationData("Boom")->images()[0],
            GraphicManager::GetInstance().GetGraphHandle("Boom"))
      << "picture IDs resolve through the graphic table";

  auto loose = store.GetAnimationData("loose.anm");
  ASSERT_EQ(loose->unit_count(), 1) << "a set not in the list is read from its path";
  EXPECT_EQ(store.GetAnimationData("loose.anm"), loose) << "and kept";
  // A path that cannot be read gives an empty set instead of null, and that set is not stored, so
  // the next request makes a new one.
  auto nothing = store.GetAnimationData("no/such.anm");
  EXPECT_EQ(nothing->unit_count(), 0);
  EXPECT_NE(store.GetAnimationData("no/such.anm"), nothing) << "a failure is tried again";
  files.RemoveAllLoaders();
}

TEST(GraphicManagerList, RowsIdsAndLookups) {
  ScratchDir dir;
  logging::Capture log;
  dir.Write("resources/data/a.png", MakeSolidPng(4, 4, 0xFF00FF00));
  dir.Write("resources/data/b.png", MakeSolidPng(8, 2, 0xFF0000FF));
  dir.Write("resources/data/bad.png", "not a picture");
  // The comma at the end of the Blue row makes an empty third field, so the row is refused. Gone
  // has no file and Junk is no picture, which are logged with different reasons. Only Green and
  // Wide end up in the table.
  dir.Write("resources/data/graph_list.csv",
            "Green,a.png\n"
            "Green,b.png\n"
            "Blue,b.png,\n"
            "Gone,none.png\n"
            "Junk,bad.png\n"
            "Wide,b.png\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  // A local manager starts with an empty table, untouched by what other tests loaded into the
  // shared one.
  GraphicManager graphics;
  ASSERT_EQ(graphics.Init(), 0);
  EXPECT_TRUE(log.Contains("リストの項目数が不正です。(3/2)\n"));
  EXPECT_TRUE(
      log.Contains("指定された画像が読み込めませんでした。(reason:-10 ID:Gone pass:none.png)\n"));
  EXPECT_TRUE(
      log.Contains("指定された画像が読み込めませんでした。(reason:-1 ID:Junk pass:bad.png)\n"));
  int w = 0, h = 0;
  kit::screen::Size(graphics.GetGraphHandle("Green"), &w, &h);
  EXPECT_EQ(w, 4) << "the first row of an ID wins";
  kit::screen::Size(graphics.GetGraphHandle("Wide"), &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 2);
  // IDs are matched with case, so "green" does not find "Green": the lookup logs the name and
  // returns -1.
  EXPECT_EQ(graphics.GetGraphHandle("green"), -1);
  EXPECT_TRUE(
      log.Contains("GraphicManager::GetGraphHandle 存在しない画像が指定されました。(green)\n"));
  EXPECT_EQ(graphics.table().size(), 2u);

  dir.Write("resources/data/graph_list.csv", "");
  // The loaders are set up again so that the emptied list is read in place of the earlier one. A
  // list without content makes Init fail with -1.
  files.RemoveAllLoaders();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  files.Init();
  files.LoadAllFile();
  GraphicManager empty;
  EXPECT_EQ(empty.Init(), -1);
  EXPECT_TRUE(log.Contains("リストを読み込めませんでした。(reason:-2,name:graph_list.csv)"));
  files.RemoveAllLoaders();
}

}  // namespace
