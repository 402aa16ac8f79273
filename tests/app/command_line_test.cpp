/*
 * Feeds argument lists, without a program name, to ParseCommandLine and checks the action and
 * options that come back. One long list covers the loop options, shorter ones cover seeds, replays
 * and the two information actions, and a table of bad lists must give kError with a non-empty
 * message. Each call returns its own CommandLine, so the checks on one list do not depend on
 * another.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, OptionsAndErrors) {
  CommandLine line = ParseCommandLine({"--headless", "--frames", "120", "--unpaced", "--screenshot",
                                       "60:a.png", "--screenshot", "90:dir/b:c.png"});
  EXPECT_EQ(line.action, CommandLine::Action::kRun);
  EXPECT_TRUE(line.headless);
  EXPECT_TRUE(line.run.start.unpaced);
  EXPECT_FALSE(line.run.stage);
  EXPECT_TRUE(ParseCommandLine({"--stage", "--headless"}).run.stage);
  EXPECT_EQ(line.run.loop.frame_limit, 120u);
  // An ASSERT, because the lines after it index entry 1, which would be out of bounds in a shorter
  // vector.
  ASSERT_EQ(line.run.loop.screenshots.size(), 2u);
  EXPECT_EQ(line.run.loop.screenshots[1].first, 90u);
  // Only the first colon splits frame from path: "90:dir/b:c.png" gives frame 90 and keeps the
  // second colon in the file name.
  EXPECT_EQ(line.run.loop.screenshots[1].second, "dir/b:c.png");

  // Without --seed the optional stays empty, which is not the same as seed 0: "0" is a valid
  // explicit seed below. The table ends at 4294967295, the largest uint32_t; one more is among the
  // bad lists.
  EXPECT_FALSE(line.run.replay.seed.has_value());
  for (const auto& [text, seed] : std::vector<std::pair<std::string, uint32_t>>{
           {"0", 0}, {"42", 42}, {"4294967295", 4294967295u}}) {
    const CommandLine seeded = ParseCommandLine({"--seed", text});
    ASSERT_EQ(seeded.action, CommandLine::Action::kRun) << text;
    EXPECT_EQ(seeded.run.replay.seed, seed);
  }

  const CommandLine replay =
      ParseCommandLine({"--replay", "in.rep", "--verify", "--record", "out.rep"});
  ASSERT_EQ(replay.action, CommandLine::Action::kRun) << replay.error;
  EXPECT_EQ(replay.run.replay.play, "in.rep");
  EXPECT_EQ(replay.run.replay.record, "out.rep");
  EXPECT_TRUE(replay.run.replay.verify);

  EXPECT_EQ(ParseCommandLine({"--help"}).action, CommandLine::Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, CommandLine::Action::kVersion);
  // The rules behind the bad lists: an option that takes a value must get one, a frame limit is at
  // least 1 with nothing after the digits, a screenshot needs both frame and path, and a bare word
  // is refused. --verify needs --replay, so pairing it with --record is not enough, and --replay
  // excludes --seed.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                               {"--frames"},
                                                               {"--frames", "0"},
                                                               {"--frames", "-3"},
                                                               {"--frames", "12x"},
                                                               {"--screenshot", "a.png"},
                                                               {"--screenshot", "5:"},
                                                               {"--screenshot"},
                                                               {"game"},
                                                               {"--seed"},
                                                               {"--seed", "-1"},
                                                               {"--seed", "4294967296"},
                                                               {"--seed", "x"},
                                                               {"--record"},
                                                               {"--replay", ""},
                                                               {"--verify"},
                                                               {"--verify", "--record", "a"},
                                                               {"--replay", "a", "--seed", "1"}}) {
    const CommandLine parsed = ParseCommandLine(bad);
    EXPECT_EQ(parsed.action, CommandLine::Action::kError) << bad[0];
    EXPECT_FALSE(parsed.error.empty());
  }
}

}  // namespace
