/*
 * Checks the replay text format from both sides and the comparison of a playback with its recorded
 * values. The reader tests feed text to the parser and look at the result or at the exact start of
 * the error. The writer test records frames, reads the raw file and then loads it again, so writer
 * and reader must agree. ReplayVerifier walks the checks in order of frame and stops at the first
 * difference, while CheckValues holds what the playback produced.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/replay/replay_reader.h"
#include "app/replay/replay_verifier.h"
#include "app/replay/replay_writer.h"
#include "support/scratch_dir.h"

namespace {

// The name given here only appears in messages. No file is opened, so the errors below start with
// "run.rep:" and a line number.
bool Parse(const std::string& text, Replay* replay, std::string* error) {
  std::istringstream in(text);
  return ReplayReader::Parse(in, "run.rep", replay, error);
}

TEST(ReplayReader, ReadsWhatPeopleAndToolsWrite) {
  // A BOM, Windows line ends, comments, blank lines, "0x" and keys in any order.
  const std::string text =
      "\xEF\xBB\xBFvelmora-replay 1\r\n"
      "# a hand-made run\r\n"
      "seed 4294967295\r\n"
      "stage 00ff00ff00ff00ff\r\n"
      "\r\n"
      "  # indented note\n"
      "3 0\n"
      "2 0x8040 46 2 46\n"
      "check 120 draws 7\n"
      "1 c0\n"
      "check 60 input 0123456789abcdef\n"
      "check 60 draws 3\n";
  Replay replay;
  std::string error;
  // The input line "2 0x8040 46 2 46" means two frames with pad bits 0x8040 and the keys 2 and 46.
  // The pad value is hexadecimal with or without "0x", while counts and keys are decimal. The
  // check at frame 120 lies beyond the six frames of input and is still accepted.
  ASSERT_TRUE(Parse(text, &replay, &error)) << error;
  // The largest seed that fits 32 bits. One more is refused in the next test.
  EXPECT_EQ(replay.seed, 4294967295u);
  EXPECT_EQ(replay.stage, 0x00ff00ff00ff00ffull);
  ASSERT_EQ(replay.input.size(), 3u);
  EXPECT_EQ(replay.input[0].count, 3u);
  EXPECT_EQ(replay.input[1].pad, 0x8040u);
  EXPECT_EQ(replay.input[1].keys, (std::vector<int>{2, 46})) << "sorted, each key once";
  EXPECT_EQ(replay.input[2].pad, 0xC0u);
  ASSERT_EQ(replay.checks.size(), 3u);
  // By frame; within a frame in the order of the file.
  EXPECT_EQ(replay.checks[0].name, "input");
  EXPECT_EQ(replay.checks[1].name, "draws");
  EXPECT_EQ(replay.checks[1].value, "3");
  EXPECT_EQ(replay.checks[2].frame, 120u);

  // The same Replay is passed in again, and the input and stage of the first text are gone
  // afterwards. A successful parse replaces the old contents.
  ASSERT_TRUE(Parse("velmora-replay 1\nseed 0\n", &replay, &error)) << error;
  EXPECT_TRUE(replay.input.empty()) << "a replay with no input holds nothing";
  EXPECT_FALSE(replay.stage.has_value());
  EXPECT_FALSE(replay.pack.has_value());

  // A run with a stage pack has the pack's digest too.
  ASSERT_TRUE(Parse("velmora-replay 1\nseed 0\nstage 0000000000000001\npack 00000000000000ff\n",
                    &replay, &error))
      << error;
  EXPECT_EQ(replay.pack, 0xffu);
}

TEST(ReplayReader, EveryFaultNamesItsLine) {
  const std::string head = "velmora-replay 1\nseed 1\n";
  const struct {
    std::string text;
    const char* where_and_what;
  } cases[] = {
      {"", "run.rep:1: not a replay"},
      {"velmora-replay\n", "run.rep:1: not a replay"},
      {"velmora-replay 1 extra\n", "run.rep:1: not a replay"},
      {"replay 1\nseed 1\n", "run.rep:1: not a replay"},
      {"velmora-replay one\nseed 1\n", "run.rep:1: the version \"one\" is not a number"},
      {"velmora-replay 2\nseed 1\n", "run.rep:1: unknown replay version 2"},
      {"velmora-replay 1\n# only a note\n", "run.rep:3: no \"seed N\" line"},
      {"velmora-replay 1\n5 0\n", "run.rep:2: the seed line must come before"},
      {"velmora-replay 1\nseed -1\n", "run.rep:2: the seed line must be"},
      {"velmora-replay 1\nseed 4294967296\n", "run.rep:2: the seed line must be"},
      {head + "seed 2\n", "run.rep:3: a second seed line"},
      {head + "1 0\nseed 1\n", "run.rep:4: a second seed line"},
      {head + "stage 12\n", "run.rep:3: the stage line must be"},
      {head + "1 0\nstage 0123456789abcdef\n", "run.rep:4: the stage line must come before"},
      {head + "pack 0123456789abcdeg\n", "run.rep:3: the pack line must be"},
      {head + "pack 0123456789abcdef\npack 0123456789abcdef\n", "run.rep:4: a second pack line"},
      {head + "1 0\npack 0123456789abcdef\n", "run.rep:4: the pack line must come before"},
      {head + "0 0\n", "run.rep:3: an input line must be"},
      {head + "5\n", "run.rep:3: an input line must be"},
      {head + "5 xyz\n", "run.rep:3: an input line must be"},
      {head + "5 123456789\n", "run.rep:3: an input line must be"},
      {head + "5x 0\n", "run.rep:3: an input line must be"},
      {head + "99999999999999999999999 0\n", "run.rep:3: an input line must be"},
      {head + "5 0 256\n", "run.rep:3: the key \"256\" is not a scan code"},
      {head + "5 0 -1\n", "run.rep:3: the key \"-1\" is not a scan code"},
      {head + "check 60 draws\n", "run.rep:3: a check line must be"},
      {head + "check 0 draws 1\n", "run.rep:3: a check line must be"},
      {head + "check 60 draws 1 2\n", "run.rep:3: a check line must be"},
      {head + "1 0\npress C\n", "run.rep:4: unknown line \"press\""},
  };
  // Seed, stage and pack lines must come before the first input line, but a repeated seed after
  // input is reported as a second seed. A missing seed is noticed at the end of the text, so its
  // error names the line after the last one: 3 for a text of two lines. Pad values of nine
  // hexadecimal digits and counts too large for their type are refused, not cut off.
  for (const auto& c : cases) {
    Replay replay;
    // A marker that must survive the failed parse.
    replay.seed = 99;
    std::string error;
    EXPECT_FALSE(Parse(c.text, &replay, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.where_and_what, 0), 0u) << c.text << "\n-> " << error;
    EXPECT_EQ(replay.seed, 99u) << "nothing half-read is handed out";
  }
  std::string error;
  Replay replay;
  EXPECT_FALSE(ReplayReader::Load("absent.rep", &replay, &error));
  EXPECT_EQ(error, "absent.rep: cannot open the replay");
}

TEST(ReplayWriter, SameInputSharesALineAndEachFlushReachesTheDisk) {
  ScratchDir dir;
  ReplayWriter writer;
  std::string error;
  // The name is relative and dir finds the file again, so the scratch folder is the working
  // directory while dir lives.
  ASSERT_TRUE(writer.Open("out.rep", 42, &error)) << error;
  writer.SetStage(0xABCDEF);
  // Three equal frames become the single line "3 0", and the next two become "2 40 46". The check
  // is for frame 5 because that is how many frames have been added by then.
  for (int i = 0; i < 3; ++i) writer.AddFrame(0, {});
  writer.AddFrame(0x40, {46});
  writer.AddFrame(0x40, {46});
  writer.AddCheck(5, "draws", "0");
  writer.Flush();
  // What a crash right now would leave behind: everything up to the flush.
  EXPECT_EQ(dir.Read("out.rep"),
            "velmora-replay 1\nseed 42\nstage 0000000000abcdef\n3 0\n2 40 46\ncheck 5 draws 0\n");
  // The run of the same input goes on after a flush, on a line of its own.
  writer.AddFrame(0x40, {46});
  writer.AddFrame(0x8000, {2, 57});
  writer.Close();
  const std::string text = dir.Read("out.rep");
  EXPECT_EQ(text.substr(text.find("check 5")), "check 5 draws 0\n1 40 46\n1 8000 2 57\n");

  Replay replay;
  ASSERT_TRUE(ReplayReader::Load("out.rep", &replay, &error)) << error;
  EXPECT_EQ(replay.seed, 42u);
  // Splitting a run over two lines must not change its length: 3 + 2 + 1 + 1 = 7 frames.
  uint64_t frames = 0;
  for (const auto& input : replay.input) frames += input.count;
  EXPECT_EQ(frames, 7u);

  // Open does not create missing folders. It fails and names the path it was given.
  ReplayWriter blocked;
  EXPECT_FALSE(blocked.Open("no/such/folder/out.rep", 1, &error));
  EXPECT_EQ(error, "no/such/folder/out.rep: cannot create the recording");
}

TEST(ReplayVerifier, FirstDifferenceWins) {
  const std::vector<ReplayCheck> checks = {
      {60, "input", "aa"}, {60, "draws", "3"}, {120, "input", "bb"}, {120, "draws", "9"}};
  CheckValues same_60;
  same_60.Add("input", "aa");
  same_60.Add("draws", "3");
  same_60.Add("score", "100");  // values the replay does not check are fine
  // Both values differ from the recording and are added in the opposite order, so the expected
  // "input" shows that the order of the recording decides.
  CheckValues other_120;
  other_120.Add("draws", "8");
  other_120.Add("input", "cc");

  ReplayVerifier verifier(checks);
  EXPECT_EQ(verifier.NextFrame(), 60u);
  EXPECT_TRUE(verifier.Compare(60, same_60));
  EXPECT_EQ(verifier.NextFrame(), 120u);
  EXPECT_FALSE(verifier.Compare(120, other_120));
  ASSERT_TRUE(verifier.difference());
  EXPECT_EQ(verifier.difference()->frame, 120u);
  EXPECT_EQ(verifier.difference()->name, "input") << "in the order of the replay";
  EXPECT_EQ(verifier.difference()->recorded, "bb");
  EXPECT_EQ(verifier.difference()->played, "cc");
  // Once a difference is found there is no next frame to check.
  EXPECT_FALSE(verifier.NextFrame());

  // A recorded value the playback did not supply counts as a difference and is shown as "-".
  ReplayVerifier missing({{60, "score", "5"}});
  EXPECT_FALSE(missing.Compare(60, CheckValues{}));
  EXPECT_EQ(missing.difference()->played, "-");
  // The check for frame 30 is still open when frame 60 is compared. That fails and reports frame
  // 30, so a check cannot be passed over silently.
  ReplayVerifier skipped({{30, "draws", "0"}});
  EXPECT_FALSE(skipped.Compare(60, CheckValues{})) << "a frame that went by unchecked";
  EXPECT_EQ(skipped.difference()->frame, 30u);
}

TEST(CheckValues, DecimalsToThreePlaces) {
  CheckValues values;
  values.AddDecimal("t", 12.34567);
  // Rounded to three places this would print as "-0.000", which would differ as text from "0.000"
  // although the values agree.
  values.AddDecimal("r", -0.0001);
  values.AddInteger("hp", -3);
  EXPECT_EQ(*values.Find("t"), "12.346");
  EXPECT_EQ(*values.Find("r"), "0.000") << "no negative zero";
  EXPECT_EQ(*values.Find("hp"), "-3");
  EXPECT_EQ(values.Find("score"), nullptr);
}

}  // namespace
