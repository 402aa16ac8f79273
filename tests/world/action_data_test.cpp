/*
 * Checks how action files become units with cut-up pictures, how an Action plays those units, and
 * how ActionDataAdmin builds named sets from a CSV list. The first group feeds text straight to
 * ActionData: small helpers write the text, and the fixture supplies blank pictures by name. The
 * admin group writes real files into a ScratchDir and goes through FileLoadManager, whose loader
 * is added, initialised and told to load before the admin's Init. Several checks read the captured
 * log, because some faults show up there and not in the return code.
 */
#include "world/action_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/screen.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "world/action.h"
#include "world/action_data_admin.h"

namespace {

// The pixels are plain opaque white because the tests look only at the picture's size and handle.
kit::Handle Blank(int width, int height) {
  kit::screen::Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.argb.assign(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  return kit::screen::FromPixels(pixels);
}

// Hit areas go inside the unit's braces because they belong to that unit. `picture` is looked up
// in the graphic table first; a name not found there is tried as a file path.
std::string Unit(const std::string& tag, const std::string& picture, int interval, int repeat,
                 const std::string& areas = "") {
  return "ActionDataUnit{tag=" + tag + ";graphic_filename=" + picture +
         ";interval=" + std::to_string(interval) + ";repeat_flag=" + std::to_string(repeat) + ";" +
         areas + "}";
}

// The frame range decides when the area counts: Area(2, 2, 3) is on in frames 2 and 3, while a
// range of 0 to 0 means the area is on throughout.
std::string Area(int attribute, int start, int end) {
  return "HitAreaData{attribute=" + std::to_string(attribute) +
         ";x=1;y=-2;radius=10;start_frame=" + std::to_string(start) +
         ";end_frame=" + std::to_string(end) + ";additional_param=7;matchless_time=30;}";
}

// Each result is a complete Property and ActionData pair, so two of them can be joined into one
// text whose blocks have different cell sizes.
std::string File(int size, const std::string& units) {
  return "Property{kind=ActionFile;version=1.0;}ActionData{size=" + std::to_string(size) + ";" +
         units + "}";
}

class ActionFileTest : public ::testing::Test {
 protected:
  ActionFileTest() {
    table_["Wide"] = Blank(256, 128);
    table_["Odd"] = Blank(100, 100);
    table_["Strip"] = Blank(96, 32);
    data_.SetGraphicTable(&table_);
  }
  int Read(const std::string& text) {
    return data_.ReadActionFileFromSeparatedString(text.data(), text.size());
  }
  // data_ is given this table's address, so the table is declared first: members are destroyed in
  // reverse order and it outlives data_.
  ActionData::GraphicTable table_;
  ActionData data_;
  logging::Capture log_;
};

TEST_F(ActionFileTest, CellsAreCutRowByRowAndTheRestIsUnused) {
  ASSERT_EQ(Read(File(64, Unit("wide", "Wide", 1, 1)) + File(32, Unit("odd", "Odd", 1, 1))), 0);
  ASSERT_EQ(data_.units().size(), 2u);
  // At size 64 the 256 x 128 picture gives 4 x 2 = 8 cells. At size 32 the 100 x 100 one gives 3 x
  // 3 = 9, with 4 pixels left over on each side.
  EXPECT_EQ(data_.units()[0]->frame_count, 8);
  EXPECT_EQ(data_.units()[1]->frame_count, 9);
  // Entry 0 is the whole picture and the cells start at 1, so eight cells make nine entries and
  // the last cell is entry 8.
  EXPECT_EQ(data_.units()[0]->graphics.size(), 9u);
  EXPECT_EQ(data_.units()[0]->graphics[0], table_["Wide"]);
  int w = 0, h = 0;
  kit::screen::Size(data_.units()[0]->graphics[8], &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(data_.unit_count(), 2);
  EXPECT_EQ(data_.size(), 32) << "the last block's size stays with the set";
}

// Blanks, tabs and line breaks are dropped even within a value, so "3 2" reads as 32, "id ol" as
// idol and "1 0" as 10. The closing words have no separator after them and must not disturb the
// result.
TEST_F(ActionFileTest, TokensIgnoreBlanksInsideWords) {
  const std::string text =
      "Property { kind = Action File ; }\r\n"
      "ActionData {\tsize = 3 2;\n"
      "  ActionDataUnit { tag = id ol; graphic_filename = Strip; interval = 6; repeat_flag = 1;\n"
      "    HitAreaData { attribute = 5; x = 0; y = 1 0; radius = 20; start_frame = 0;\n"
      "      end_frame = 0; additional_param = 0; matchless_time = 0; }\n"
      "  }\n"
      "}\n"
      "trailing words without a separator";
  ASSERT_EQ(Read(text), 0);
  ASSERT_EQ(data_.units().size(), 1u);
  const ActionDataUnit& unit = *data_.units()[0];
  EXPECT_EQ(unit.name, "idol");
  EXPECT_EQ(unit.frame_count, 3);
  EXPECT_EQ(unit.interval, 6);
  EXPECT_TRUE(unit.repeat);
  ASSERT_EQ(unit.hit_areas.size(), 1u);
  EXPECT_EQ(unit.hit_areas[0].y, 10);
  EXPECT_EQ(unit.hit_areas[0].attribute, 5);
}

TEST_F(ActionFileTest, FaultsAndTheirCodes) {
  // One closing brace too many rejects the whole text, including the well-formed unit before it.
  EXPECT_EQ(Read(File(32, Unit("a", "Strip", 1, 1)) + "}"), ActionData::kUnbalancedBraces);
  EXPECT_TRUE(data_.units().empty()) << "nothing is read when the braces do not balance";

  ActionData wrong_kind;
  const std::string other =
      "Property{kind=Other;}ActionData{size=32;" + Unit("a", "x.png", 1, 1) + "}";
  wrong_kind.SetGraphicTable(&table_);
  EXPECT_EQ(wrong_kind.ReadActionFileFromSeparatedString(other.data(), other.size()),
            ActionData::kBadFile);

  // The code reports a fault although the second unit was read, so a non-zero result doesn't mean
  // that the set is empty.
  EXPECT_EQ(Read(File(32, Unit("lost", "nowhere.png", 1, 1) + Unit("kept", "Strip", 1, 1))),
            ActionData::kBadFile);
  EXPECT_TRUE(
      log_.Contains("ActionData::ReadActionFileFromSeparatedString "
                    "画像ファイルを読み込めませんでした。(lost,nowhere.png)\n"));
  ASSERT_EQ(data_.units().size(), 1u) << "the parse goes on after a bad picture";
  EXPECT_EQ(data_.units()[0]->name, "kept");

  ActionData cut;
  cut.SetGraphicTable(&table_);
  // The three braces after the 0xFF byte would unbalance the text if they were read, so a result
  // of 0 proves that reading stopped in time.
  const std::string with_end = File(32, Unit("a", "Strip", 1, 1)) + std::string("\xFF") + "}}}";
  EXPECT_EQ(cut.ReadActionFileFromSeparatedString(with_end.data(), with_end.size()), 0)
      << "a 0xFF byte ends the text";
  EXPECT_EQ(cut.units().size(), 1u);
}

// Plays units of different intervals one after another. Start does not reset the timer, so what
// ran under the previous unit shortens the first frame of the next one.
TEST_F(ActionFileTest, PlaybackTimingAndHitAreas) {
  ASSERT_EQ(Read(File(32, Unit("idol", "Strip", 0, 1) +
                              Unit("shot", "Strip", 5, 0, Area(2, 2, 3) + Area(4, 0, 0)) +
                              Unit("attacked", "Strip", 2, 1))),
            0);
  Action action(&data_);
  EXPECT_EQ(action.Start("idol"), 0);
  for (int i = 0; i < 3; ++i) action.Update();  // the timer runs up to 3 under "idol"
  EXPECT_EQ(action.frame(), 1) << "interval 0 holds the first frame";

  ASSERT_EQ(action.Start("shot"), 0);
  std::vector<int> frames;
  std::vector<size_t> area_counts;
  std::vector<HitAreaData> areas;
  // The timer enters at 3 and frame 1 lasts until it has reached 5, which takes 2 updates. Frames
  // 2 and 3 then take 5 each, and from update 13 on the frame is 0 because the unit doesn't
  // repeat.
  for (int i = 0; i < 14; ++i) {
    action.Update();
    frames.push_back(action.frame());
    action.GetHitAreas(areas);
    area_counts.push_back(areas.size());
  }
  // Frame 1 lasts only what the old timer left of 5 updates; frames 2 and 3 last 5 each.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0}));
  // One area is on throughout and the other joins it for frames 2 and 3, so the count goes from 1
  // to 2 and back to 1 at the end.
  EXPECT_EQ(area_counts, (std::vector<size_t>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
  EXPECT_EQ(action.GetGraph(), data_.units()[1]->graphics[3]) << "the last cell stays shown";
  EXPECT_FALSE(action.IsAttacked());

  // An unknown name is refused and the current unit stays in place.
  EXPECT_EQ(action.Start("nothing"), -1);
  EXPECT_EQ(action.CurrentUnit()->name, "shot");
  EXPECT_EQ(action.Start("attacked"), 0);
  EXPECT_TRUE(action.IsAttacked());

  // With no units at all, updating and asking for a picture must still work; -1 stands for no
  // picture.
  ActionData empty;
  Action none(&empty);
  none.Update();
  EXPECT_EQ(none.GetGraph(), -1);
  EXPECT_FALSE(none.IsAttacked());
  EXPECT_EQ(none.Start("idol"), -1);
}

// Follows a set from the CSV list to its units. The folder is created first because the paths
// below are relative to it, and the log capture comes before the admin because the constructor
// already logs.
TEST(ActionDataAdminList, SetsByNameFromTheList) {
  ScratchDir dir;
  logging::Capture log;
  dir.Write("resources/data/player.png", MakeSolidPng(64, 32, 0xFF20A0FF));
  dir.Write("resources/data/player.act",
            "Property{kind=ActionFile;}ActionData{size=32;ActionDataUnit{tag=idol;"
            "graphic_filename=PlayerSheet;interval=4;repeat_flag=1;}}");
  // The three rows are a good one, one whose file does not exist, and one with three fields, which
  // is skipped.
  dir.Write("resources/data/action_list.csv",
            "Player,player.act\n"
            "Ghost,missing.act\n"
            "Odd,row,extra\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();

  ActionDataAdmin admin;
  EXPECT_TRUE(log.Contains("ActiondataAdminのインスタンスが作成されました。\n"));
  admin.SetGraphicTable({{"PlayerSheet", kit::screen::FromFile("resources/data/player.png")}});
  EXPECT_EQ(admin.Init(), 0);
  EXPECT_TRUE(log.Contains("ActiondataAdminが初期化されました。\n"));
  // The 64 x 32 picture at cell size 32 gives 2 cells.
  EXPECT_EQ(admin.GetActionData("Player")->units()[0]->frame_count, 2);
  EXPECT_TRUE(admin.GetActionData("Ghost")->units().empty())
      << "a missing file still registers its set";
  EXPECT_FALSE(admin.Has("Odd"));
  // The try block is there to compare the exception's text too; ADD_FAILURE catches the case where
  // nothing is thrown.
  try {
    admin.GetActionData("Nobody");
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ActionDataAdmin::GetActionData()");
  }

  // With no loaders the list can't be found. Init still returns 0, so only the log tells of it.
  files.RemoveAllLoaders();
  ActionDataAdmin without_list;
  EXPECT_EQ(without_list.Init(), 0);
  EXPECT_TRUE(
      log.Contains("ActionDataAdminの初期化に失敗しました。アクションファイルリストの読み込みに失敗"
                   "しました。action_list.csv\n"));
}

// Separates the handles a set owns from those it borrows. Both sets cut the same image, but Shared
// takes it from the graphic table, while Own names a path that is not in the table and so loads a
// copy itself.
TEST(ActionDataAdminList, ResetFreesTheCellsAndThePicturesTheSetsLoadedThemselves) {
  ScratchDir dir;
  dir.Write("resources/data/sheet.png", MakeSolidPng(64, 32, 0xFF20A0FF));
  const std::string unit = "ActionDataUnit{tag=idol;interval=4;repeat_flag=1;graphic_filename=";
  dir.Write("resources/data/shared.act",
            "Property{kind=ActionFile;}ActionData{size=32;" + unit + "Sheet;}}");
  dir.Write("resources/data/own.act",
            "Property{kind=ActionFile;}ActionData{size=32;" + unit + "resources/data/sheet.png;}}");
  dir.Write("resources/data/action_list.csv", "Shared,shared.act\nOwn,own.act\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();

  const int table_picture = kit::screen::FromFile("resources/data/sheet.png");
  ActionDataAdmin admin;
  admin.SetGraphicTable({{"Sheet", table_picture}});
  ASSERT_EQ(admin.Init(), 0);
  std::vector<int> freed;
  for (const char* set : {"Shared", "Own"}) {
    const auto& graphics = admin.GetActionData(set)->units().at(0)->graphics;
    ASSERT_EQ(graphics.size(), 3u) << set;
    // Entry 0 is left out here since for Shared it is the borrowed picture. Two cells from each
    // set plus Own's entry 0, added below, make five handles that Reset has to free.
    freed.insert(freed.end(), graphics.begin() + 1, graphics.end());
  }
  freed.push_back(admin.GetActionData("Own")->units()[0]->graphics[0]);

  admin.Reset();
  // Size returns non-zero for a handle that no longer exists and 0 for a live one.
  for (int handle : freed) EXPECT_NE(kit::screen::Size(handle, nullptr, nullptr), 0) << handle;
  EXPECT_EQ(kit::screen::Size(table_picture, nullptr, nullptr), 0)
      << "the graphic manager's picture is not the set's to free";
  EXPECT_FALSE(admin.Has("Shared"));
  // The list is read again, so Shared is registered once more, but its picture name now leads
  // nowhere and it gets no units.
  ASSERT_EQ(admin.Init(), 0);
  EXPECT_TRUE(admin.GetActionData("Shared")->units().empty())
      << "the graphic table was forgotten too";
  // The admin leaves this picture alone, so the test has to free it.
  kit::screen::Free(table_picture);
}

}  // namespace
