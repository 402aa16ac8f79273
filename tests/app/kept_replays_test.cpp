/*
 * Runs games through being kept as replay files, listed, reloaded and pruned, and checks the score
 * table and the random state beside them. Tape builds a finished game in memory,
 * ReplayFolder::ToReplay and FormatReplay turn it into text, and ReplayReader or the folder reads
 * it back. The score table matters to the folder too, because a game the table names survives
 * pruning. The tests that touch files work below their own ScratchDir, so the order of the tests
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay/replay_library.h"
#include "app/replay/replay_reader.h"
#include "app/replay/replay_writer.h"
#include "app/save/score_table.h"
#include "kit/system.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The fixed parts are what later expectations count on: seven SetInfo calls give the seven "#:"
// lines, and the score goes into both the info and the check at frame 60.
GameTape Tape(long long score, const std::string& outcome, bool high_score = false) {
  GameTape tape;
  tape.seed = 77;
  tape.stage = 0x0123456789abcdefull;
  // The counts add up to 30 + 2 + 28 = 60 frames, which is also the frame of both checks and the
  // length List and Load report.
  tape.input = {{30, 0, {}}, {2, 0x40, {46}}, {28, 0x84, {}}};
  tape.checks = {{60, "score", std::to_string(score)}, {60, "draws", "3"}};
  tape.SetInfo("start", "game");
  tape.SetInfo("outcome", outcome);
  tape.SetInfo("score", std::to_string(score));
  tape.SetInfo("route", "orbit");
  tape.SetInfo("waves", "6");
  tape.SetInfo("date", "2027-01-02 03:04:05");
  tape.SetInfo("highscore", high_score ? "1" : "0");
  return tape;
}

// Keeps the order of the list, so a test can compare positions by file name.
std::vector<std::string> Names(const std::vector<KeptReplay>& list) {
  std::vector<std::string> names;
  for (const KeptReplay& entry : list) names.push_back(entry.file);
  return names;
}

TEST(ReplayInfo, LinesAreCommentsToOlderReadersAndReadBackWithTheirSpaces) {
  const Replay replay = ReplayFolder::ToReplay(Tape(1200, "clear"));
  const std::string text = FormatReplay(replay);
  std::istringstream lines(text);
  int info_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#:", 0) == 0) ++info_lines;
    // What a reader without info lines accepts: the header, comments, seed, stage, input, checks.
    const bool known = line.rfind("velmora-replay 1", 0) == 0 || line[0] == '#' ||
                       line.rfind("seed ", 0) == 0 || line.rfind("stage ", 0) == 0 ||
                       line.rfind("check ", 0) == 0 ||
                       std::isdigit(static_cast<unsigned char>(line[0]));
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(info_lines, 7);
  EXPECT_NE(text.find("#: date 2027-01-02 03:04:05\n"), std::string::npos);
  // The checks follow the input of their frame.
  EXPECT_LT(text.find("28 84\n"), text.find("check 60 score 1200"));

  // A bare "#:" is accepted without an error. In the second line the outer spaces go and the two
  // inside the value stay. The text already holds a route, yet the new pair ends up last in info.
  std::istringstream in(text + "#:\n#:  route   far  side  \n");
  Replay back;
  std::string error;
  ASSERT_TRUE(ReplayReader::Parse(in, "kept.rep", &back, &error)) << error;
  EXPECT_EQ(back.Info("date"), "2027-01-02 03:04:05");
  EXPECT_EQ(back.Info("outcome"), "clear");
  EXPECT_EQ(back.info.back(), (std::pair<std::string, std::string>{"route", "far  side"}));
  EXPECT_EQ(back.seed, 77u);
  EXPECT_EQ(back.stage, 0x0123456789abcdefull);
  ASSERT_EQ(back.input.size(), 3u);
  EXPECT_EQ(back.input[2].pad, 0x84u);
  EXPECT_EQ(back.checks.size(), 2u);
}

TEST(ReplayFolder, KeepsGamesNewestFirstAndListsDamagedFilesWithoutStopping) {
  ScratchDir dir;
  // The folder does not exist yet. Listing it gives an empty list, and Keep creates it.
  ReplayFolder folder(dir.path() / "replays", [] { return 5ull; });
  EXPECT_TRUE(folder.List().empty()) << "no folder yet is an empty list";
  std::string kept;
  std::string error;
  ASSERT_TRUE(folder.Keep(Tape(500, "gameover"), &kept, &error)) << error;
  EXPECT_EQ(kept, folder.last_kept().filename().string());
  // The bad input is on the third line, so the problem text must hold ":3:". The zeros in both
  // names sort these files below the kept game, and 000001 comes before 000000.
  dir.Write("replays/00000000-000000.rep", "velmora-replay 1\nseed 1\n12 zz\n");
  dir.Write("replays/00000000-000001.rep", "velmora-replay 1\nseed 1\n10 0\n");  // not a kept game
  // List passes over this file: three entries come back from four files.
  dir.Write("replays/notes.txt", "not a replay at all");

  const std::vector<KeptReplay> list = folder.List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].file, kept);
  EXPECT_FALSE(list[0].damaged);
  EXPECT_EQ(list[0].outcome, "gameover");
  EXPECT_EQ(list[0].score, 500);
  EXPECT_EQ(list[0].route, "orbit");
  EXPECT_EQ(list[0].waves, 6);
  EXPECT_EQ(list[0].date, "2027-01-02 03:04:05");
  EXPECT_EQ(list[0].frames, 60u);
  EXPECT_EQ(list[0].stage, 0x0123456789abcdefull);
  // This file parses as a replay but has no info lines, so it is listed as damaged and Load
  // refuses it further down, too.
  EXPECT_TRUE(list[1].damaged);
  EXPECT_NE(list[1].problem.find("00000000-000001.rep"), std::string::npos) << list[1].problem;
  EXPECT_TRUE(list[2].damaged);
  EXPECT_NE(list[2].problem.find(":3:"), std::string::npos) << list[2].problem;

  GameTape tape;
  ASSERT_TRUE(folder.Load(list[0].path, &tape, &error)) << error;
  EXPECT_EQ(tape.Frames(), 60u);
  EXPECT_EQ(tape.Info("outcome"), "gameover");
  EXPECT_FALSE(folder.Load(list[1].path, &tape, &error));
  for (const auto& entry : fs::directory_iterator(dir.path() / "replays")) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left";
  }
}

// There are 27 files once Keep is done: 25 numbered ones, the unreadable one and the new game. The
// newest twenty are the new game and numbers 24 down to 6. Of the older ones 3 and 1 are spared,
// and 0, 2, 4 and 5 are removed, which leaves 23.
TEST(ReplayFolder, RemovesOldGamesButKeepsHighScoresAndTheScoreTablesGames) {
  ScratchDir dir;
  ScoreTable scores(dir.path() / "score_table.txt");
  // The file name is the link to the folder: the entry protects number 3 because both use the same
  // name. The folder gets the table by address, so the table is declared first and outlives it.
  scores.Offer({900, "2000-01-01 00:00:03", "ground", "20000101-000003.rep"});
  ReplayFolder folder(
      dir.path() / "replays", [] { return 5ull; }, &scores);
  for (int i = 0; i < 25; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "replays/20000101-%06d.rep", i);
    // Number 1 alone carries the highscore mark in its own info, so it is spared without any help
    // from the table.
    dir.Write(name, FormatReplay(ReplayFolder::ToReplay(Tape(i, "quit", i == 1))));
  }
  dir.Write("replays/19990101-000000.rep", "damaged");
  std::string kept;
  std::string error;
  ASSERT_TRUE(folder.Keep(Tape(3, "quit"), &kept, &error)) << error;

  const std::vector<std::string> names = Names(folder.List());
  ASSERT_EQ(names.size(), 23u);
  EXPECT_EQ(names[0], kept);
  EXPECT_EQ(names[19], "20000101-000006.rep") << "the newest twenty games";
  EXPECT_EQ(names[20], "20000101-000003.rep") << "a game of the score table";
  EXPECT_EQ(names[21], "20000101-000001.rep") << "a game that set a high score";
  EXPECT_EQ(names[22], "19990101-000000.rep") << "a file that does not read is left alone";
}

TEST(ReplayFolder, AFolderThatCannotBeMadeLosesTheGameNotTheProgram) {
  ScratchDir dir;
  // A plain file takes the folder's name, so the folder cannot be created. Keep reports that
  // through its result and an error naming the path, and List stays empty.
  dir.Write("replays", "a file where the folder should be");
  ReplayFolder folder(dir.path() / "replays", [] { return 5ull; });
  std::string kept;
  std::string error;
  EXPECT_FALSE(folder.Keep(Tape(1, "quit"), &kept, &error));
  EXPECT_NE(error.find("replays"), std::string::npos) << error;
  EXPECT_TRUE(folder.List().empty());
}

TEST(ScoreTable, KeepsTheTenBestInOrderAndReadsThemBack) {
  ScratchDir dir;
  ScoreTable table(dir.path() / "score_table.txt");
  table.Load();
  EXPECT_TRUE(table.entries().empty());
  // The scores rise, so each offer gets in. The eleventh pushes out 100 and the twelfth 200,
  // leaving 1200 down to 300.
  for (int i = 1; i <= 12; ++i) {
    EXPECT_TRUE(table.Offer({i * 100, "d" + std::to_string(i), "ground", std::to_string(i)}));
  }
  EXPECT_FALSE(table.Offer({150, "late", "ground", "x"})) << "below the tenth";
  // The second 1000 lands in fourth place and pushes out 300, so 400 is last and file "3" is no
  // longer held. The tab in the route would split the field in the file, where tabs separate
  // fields, and comes back as a space.
  EXPECT_TRUE(table.Offer({1000, "tie", "orbit\tside", "t"}));
  // A second object reads the file with no explicit save before it, which shows that Offer itself
  // writes the table.
  ScoreTable again(dir.path() / "score_table.txt");
  again.Load();
  ASSERT_EQ(again.entries().size(), ScoreTable::kSize);
  EXPECT_EQ(again.entries()[0].score, 1200);
  EXPECT_EQ(again.entries()[2].date, "d10");
  EXPECT_EQ(again.entries()[3].date, "tie") << "an equal score goes below the older one";
  EXPECT_EQ(again.entries()[3].route, "orbit side");
  EXPECT_EQ(again.entries()[9].score, 400);
  EXPECT_TRUE(again.Holds("t"));
  EXPECT_FALSE(again.Holds("3"));
  EXPECT_FALSE(fs::exists(dir.path() / "score_table.txt.tmp"));
}

TEST(ScoreTable, ADamagedTableIsSetAsideAndStartedAfresh) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "1: empty"},
      {"scores\n", "1: not a score table"},
      {"velmora-scores 1\n100\tdate\tground\n", "2: a line must be"},
      {"velmora-scores 1\n100\td\tr\tf\n-5\td\tr\tf\n", "3: a line must be"},
      {"velmora-scores 1\n99999999999999999999\td\tr\tf\n", "2: a line must be"},
  };
  for (const auto& c : cases) {
    std::vector<ScoreEntry> entries;
    std::string error;
    EXPECT_FALSE(ScoreTable::Parse(c.text, &entries, &error)) << c.text;
    // The problem must open the message, line number included. A line needs four fields, and a
    // score that is negative or too large for its type is refused like a missing field.
    EXPECT_EQ(error.rfind(c.problem, 0), 0u) << error;
  }
  ScratchDir dir;
  dir.Write("score_table.txt", "velmora-scores 1\nbroken\n");
  ScoreTable table(dir.path() / "score_table.txt");
  table.Load();
  EXPECT_TRUE(table.entries().empty());
  EXPECT_EQ(dir.Read("score_table.txt.damaged"), "velmora-scores 1\nbroken\n");
  // The broken text was moved to the .damaged name, so the table can be written again. The second
  // Load finds the one new entry.
  EXPECT_TRUE(table.Offer({10, "d", "ground", "f"}));
  table.Load();
  EXPECT_EQ(table.entries().size(), 1u);
}

TEST(RandState, AStoredStateDrawsTheSameNumbersAgain) {
  kit::sys::SeedRand(99);
  kit::sys::Rand(1000);
  // Taken after one draw. The state carries the draw count with it, so restoring it takes the
  // count from 6 back to 1, and the five repeated draws bring it to 6 again.
  const std::string state = kit::sys::RandState();
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(kit::sys::Rand(1000000));
  ASSERT_TRUE(kit::sys::SetRandState(state));
  EXPECT_EQ(kit::sys::RandDraws(), 1u);
  std::vector<int> again;
  for (int i = 0; i < 5; ++i) again.push_back(kit::sys::Rand(1000000));
  EXPECT_EQ(first, again);
  // Extra text after a complete state is refused as well. The count of 6 afterwards shows that the
  // refused calls did not reset the generator halfway.
  for (const std::string& bad : {std::string(), std::string("3 1 2"), state + " 7"}) {
    EXPECT_FALSE(kit::sys::SetRandState(bad));
  }
  EXPECT_EQ(kit::sys::RandDraws(), 6u) << "a state that does not read changes nothing";
}

}  // namespace
