/*
 * Checks how CSVList::ForEachRow walks a parsed table, first directly with lambdas, then through
 * SoundManager::Init with damaged lists from a scratch folder. A row goes to the taker when its
 * field count equals the one in the shape; other rows go to the shape's bad-row callback, if there
 * is one. The taker's return value decides whether the walk goes on.
 */
#include "resources/csv_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/scratch_dir.h"

namespace {

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

TEST(CSVList, RowsOfTheListsLengthAreTakenInOrderUntilTheTakerStops) {
  const CSVData rows = {{"id", "value"}, {"a", "1"},      {"short"},
                        {"b", "2"},      {"c", "3", "x"}, {"d", "4"}};
  std::vector<std::string> taken;
  std::vector<std::string> reported;
  const CSVList::Shape shape{"x.csv", 2, 1,
                             [&](const CSVList::Row& row) { reported.push_back(row[0]); }};
  const auto take_until_b = [&](const CSVList::Row& row) {
    taken.push_back(row[0]);
    return row[0] != "b";
  };
  // The result counts the rows skipped for their length, not the rows taken. Starting at index 1,
  // "a" is taken, "short" is the one bad row, and "b" is taken but ends the walk, so the
  // three-field "c" is not reached.
  EXPECT_EQ(CSVList::ForEachRow(rows, shape, take_until_b), 1);
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b"})) << "the header is no data";
  EXPECT_EQ(reported, (std::vector<std::string>{"short"})) << "rows after the stop are unread";

  taken.clear();
  logging::Capture log;
  const auto take_all = [&](const CSVList::Row& row) {
    taken.push_back(row[0]);
    return true;
  };
  // Starting at index 0 makes the header an ordinary row. Nothing stops the walk, so "short" and
  // "c" are both skipped and the result is 2, while four rows are taken.
  EXPECT_EQ(CSVList::ForEachRow(rows, {"x.csv", 2, 0, nullptr}, take_all), 2);
  EXPECT_EQ(taken, (std::vector<std::string>{"id", "a", "b", "d"}));
  EXPECT_EQ(log.Text(), "") << "a list without a bad-row line skips in silence";
}

// A list damaged into thousands of bad rows must not flood the log: each file gets a few dozen
// of its own lines and then one line with the rest.
TEST(CSVList, AfterAFewDozenBadRowLinesOneLineCountsTheRestOfThatFile) {
  ScratchDir dir;
  std::string effects;
  // These rows have one field and the music rows two, where three are expected. With 30 lines
  // allowed for each list, 1000 - 30 = 970 and 40 - 30 = 10 rows are left for the summaries.
  for (int i = 0; i < 1000; ++i) effects += "bad" + std::to_string(i) + "\n";
  std::string music;
  for (int i = 0; i < 40; ++i) music += "a,b\n";
  dir.Write("resources/data/sound_list.csv", effects);
  dir.Write("resources/data/music_list.csv", music + "Quiet,none.wav,100\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();

  SoundManager sounds;
  logging::Capture log;
  EXPECT_EQ(sounds.Init(), 0);
  EXPECT_EQ(CountOf(log.Text(), "リストの項目数が不正です。(1/3)\n"), CSVList::kBadRowLinesPerList);
  EXPECT_EQ(CountOf(log.Text(), "リストの項目数が不正です。(2/3)\n"), CSVList::kBadRowLinesPerList);
  EXPECT_TRUE(log.Contains(
      "リストの項目数が不正な行が他に970行あったため、スキップしました。(name:sound_list.csv)\n"));
  EXPECT_TRUE(log.Contains(
      "リストの項目数が不正な行が他に10行あったため、スキップしました。(name:music_list.csv)\n"));
  EXPECT_EQ(CountOf(log.Text(), "\n"), 2 * CSVList::kBadRowLinesPerList + 5)
      << "the bad rows, two summaries, the two lines about the missing music file and the "
         "manager's own line";

  log.Clear();
  EXPECT_EQ(sounds.PlayMusic("Quiet", false), -1);
  EXPECT_TRUE(log.Contains("(none.wav)")) << "the good row after the bad ones is registered";
}

}  // namespace
