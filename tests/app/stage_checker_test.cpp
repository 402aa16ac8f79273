#include "app/tools/stage_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "script/enemy_generator.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// A stage to break: the game's own lists and pictures, with the small test stage's scripts,
// waves and message text over them, one file of which a case changes.
class StageCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = test_paths::SourceDir();
    fs::create_directories(dir_.path() / "resources" / "test_data");
    fs::create_directory_symlink(source / "resources" / "data", dir_.path() / "resources" / "data");
    for (const auto& entry :
         fs::directory_iterator(fs::path(test_paths::TestDataDir()) / "stage_min")) {
      fs::copy_file(entry.path(),
                    dir_.path() / "resources" / "test_data" / entry.path().filename());
    }
  }
  void TearDown() override { FileLoadManager::GetInstance().RemoveAllLoaders(); }

  // The file of the test stage (or of the game's data) with `from` replaced by `to`.
  void Change(const std::string& file, const std::string& from, const std::string& to) {
    fs::path path = dir_.path() / "resources" / "test_data" / file;
    if (!fs::exists(path)) {
      for (const auto& entry :
           fs::recursive_directory_iterator(dir_.path() / "resources" / "data")) {
        if (entry.path().filename() == file) path = entry.path();
      }
    }
    std::string text = ReadFileBytes(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
    text.replace(at, from.size(), to);
    dir_.Write("resources/test_data/" + file, text);
  }

  std::vector<std::string> Check() {
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/test_data"));
    EXPECT_EQ(files.Init(), 0);
    files.LoadAllFile();
    StageChecker checker(files);
    std::vector<std::string> lines;
    for (const auto& problem : checker.Run()) lines.push_back(StageChecker::Format(problem));
    return lines;
  }

  ScratchDir dir_;
  logging::Capture log_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST_F(StageCheckerTest, AWholeStageHasNoProblems) { EXPECT_EQ(Joined(Check()), ""); }

// Each case breaks one thing the way an author might; the checker must name the file and the
// line where it happened.
struct BrokenCase {
  const char* file;
  const char* from;
  const char* to;
  const char* expected;  // a line of the report
};

class StageCheckerBroken : public StageCheckerTest,
                           public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(StageCheckerBroken, NamesFileAndLine) {
  const BrokenCase& broken = GetParam();
  Change(broken.file, broken.from, broken.to);
  const std::string report = Joined(Check());
  EXPECT_NE(report.find(std::string(broken.expected) + "\n"), std::string::npos) << "report:\n"
                                                                                 << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageCheckerBroken,
    ::testing::Values(
        // Lua: a syntax error, a missing global the game calls, a trigger the script misnames.
        BrokenCase{"event_def.lua", "function GetCount()", "function GetCount(",
                   "event_def.lua:37: <name> or '...' expected near 'return'"},
        BrokenCase{"trigger_def.lua", "function ExcuteTrigger(", "function ExecuteTrigger(",
                   "trigger_def.lua: global \"ExcuteTrigger\" must be a function (it is nil); the "
                   "game calls it"},
        BrokenCase{"event_def.lua", "(\"WaveCleared\", \"StageClear\")",
                   "(\"WaveClear\", \"StageClear\")",
                   "event_def.lua:55: trigger \"WaveClear\" is not in trigger_def.lua"},
        BrokenCase{"EnemyMover.lua", "function InitEneMvrMgr()", "InitEneMvrMgr = 1 function X()",
                   "EnemyMover.lua: global \"InitEneMvrMgr\" must be a function (it is number); "
                   "the game calls it"},
        // The wave data: an enemy that is not in the list, a stray brace, a short line.
        BrokenCase{"EnemyGenData.das", "30,290,420,270,1.0,GreenEnemy;",
                   "30,290,420,270,1.0,GreenEnemi;",
                   "EnemyGenData.das:2: enemy \"GreenEnemi\" is not in EnemyData.csv"},
        BrokenCase{"EnemyGenData.das", "1{0,240", "}1{0,240",
                   "EnemyGenData.das:3: '}' without its '{': the game reads no wave"},
        BrokenCase{"EnemyGenData.das", "1{0,240,420,270,1.0,GreenEnemy,3,40;}",
                   "1{0,240,420,1.0,GreenEnemy;}",
                   "EnemyGenData.das:3: 5 fields; a line is gcnt,t,r,direction,speed,init_id "
                   "with an optional count,interval (the game skips it)"},
        // The message text: a command with a typing error.
        BrokenCase{"message_text.txt", "\\\\WaitKeyPush;", "\\\\WaitKeyPushh;",
                   "message_text.txt:3: unknown command \"WaitKeyPushh\""},
        // Lists: a row with a missing field, a bullet's unknown motion.
        BrokenCase{"EnemyData.csv", "GreenEnemy,20,1.0,0,100,GreenMover,GreenEnemy",
                   "GreenEnemy,20,1.0,0,100,GreenEnemy",
                   "EnemyData.csv:2: 6 fields, the list needs 7 (the game skips this row)"},
        BrokenCase{"BulletInitData.csv", "PlayerBullet,Straight", "PlayerBullet,Stright",
                   "BulletInitData.csv:2: motion \"Stright\" is unknown (Straight, Guided or "
                   "Boomerang); the game stops reading the list here"},
        // A mover the waves need that the mover script lacks; talks the message text lacks,
        // asked for outright or through the stage's own function with a constant; numbers no
        // int holds.
        BrokenCase{"EnemyMover.lua", "function Movers.GreenMover(e)",
                   "function Movers.GrenMover(e)",
                   "EnemyData.csv:2: mover \"GreenMover\" is not in EnemyMover.lua"},
        BrokenCase{"event_def.lua", "game:CreateTextWindow(1)", "game:CreateTextWindow(7)",
                   "event_def.lua:41: there is no message7 in message_text.txt"},
        BrokenCase{"event_def.lua", "Events = {}",
                   "Events = {}\nGreeting = 9\nfunction Say(game, message) "
                   "game:CreateTextWindow(message) end\nfunction Events.Hello(game) Say(game, "
                   "Greeting + 1) end",
                   "event_def.lua:5: there is no message10 in message_text.txt"},
        BrokenCase{"event_def.lua", "game:CreateTextWindow(1)", "game:CreateTextWindow(3000000000)",
                   "event_def.lua:41: message number 3000000000 is out of range"},
        BrokenCase{"event_def.lua", "game:SetEnemyGeneration(0)",
                   "game:SetEnemyGeneration(3000000000)",
                   "event_def.lua:46: wave number 3000000000 is out of range"},
        // CreateEnemy takes the init id first; the other order is named as such.
        BrokenCase{"event_def.lua", "Events = {}",
                   "Events = {}\nfunction Events.Boss(game) game:CreateEnemy(\"Boss\", "
                   "\"GreenEnemy\", Vector2D(0, 300)) end",
                   "event_def.lua:3: CreateEnemy(\"Boss\", \"GreenEnemy\", ...): the arguments "
                   "look swapped: the enemy init id of EnemyData.csv comes first, the character's "
                   "name second"},
        BrokenCase{"event_def.lua", "Events = {}",
                   "Events = {}\nfunction Events.Boss(game) game:CreateEnemy( \"GrenEnemy\" , "
                   "\"Boss\", Vector2D(0, 300)) end",
                   "event_def.lua:3: CreateEnemy: enemy \"GrenEnemy\" (its first argument) is "
                   "not in EnemyData.csv"},
        // What stage scripts cannot reach, named wherever it is written; a file that would
        // hang the game as it loads.
        BrokenCase{"event_def.lua", "function Events.StageClear(game, param)",
                   "function Events.StageClear(game, param)\n  local f = io.open('x')",
                   "event_def.lua:59: io.open is not available to stage scripts"},
        BrokenCase{"trigger_def.lua", "Triggers = {}", "Triggers = {}\nwhile true do end",
                   "trigger_def.lua:3: main chunk ran too long (more than 20000000 "
                   "instructions in one call of trigger_def.lua)"}));

// A translation beside the message text that strays from it in every way the game cares for:
// each difference is named with the translation's line, and the default's where it helps.
TEST_F(StageCheckerTest, EveryDifferenceOfATranslationIsReported) {
  for (const char* file : {"message_text.txt", "message_text.en.txt", "message_text.xx.txt"}) {
    fs::copy_file(fs::path(test_paths::TestDataDir()) / "stage_translation" /
                      (std::string(file) == "message_text.xx.txt" ? "message_text.en.txt" : file),
                  dir_.path() / "resources" / "test_data" / file,
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(Joined(Check()),
            "message_text.en.txt: speaker \"Pilot\" is missing (the game shows the default name)\n"
            "message_text.en.txt: message3 (message_text.txt:36) is missing (the game shows it in "
            "the default language)\n"
            "message_text.en.txt:12: 2 text lines before \\\\WaitKeyPush, message_text.txt:26 has "
            "1 (the game shows message1 in the default language)\n"
            "message_text.en.txt:15: \\\\ChangeSpeaker=Navi stands where message_text.txt:29 has "
            "\\\\ChangeSpeaker=Pilot (the game shows message2 in the default language)\n"
            "message_text.en.txt:22: message4 is not in message_text.txt (the game never shows "
            "it)\n"
            "message_text.en.txt:28: the text has 0 {n}, its source 1 (the game leaves the caption "
            "out)\n"
            "message_text.xx.txt: \"xx\" is no language the game translates to (en): the game "
            "never reads this file\n");
}

TEST_F(StageCheckerTest, CreateEnemyInTheRightOrderIsNotReported) {
  Change("event_def.lua", "Events = {}",
         "Events = {}\nfunction Events.Boss(game) game:CreateEnemy(\"GreenEnemy\", \"Boss\", "
         "Vector2D(0, 300)) end");
  EXPECT_EQ(Joined(Check()), "");
}

// Checking a downloaded pack runs its files' top-level code: in the sandbox, that cannot reach
// the shell or the files.
TEST_F(StageCheckerTest, CheckingAHostilePackRunsNoShellCommand) {
  Change("game_init_def.lua", "function CheckInitializerExistence",
         "os.execute('touch pwned')\nfunction CheckInitializerExistence");
  const std::string report = Joined(Check());
  EXPECT_NE(report.find("game_init_def.lua:2: os.execute is not available to stage scripts\n"),
            std::string::npos)
      << report;
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir_.path() / "pwned"));
}

// Every rule a wave line or a wave's name can break, one broken line each, appended to the
// test stage's waves from line 4 on. The game must leave the line out and log why, and the
// checker must name that line and say the game skips it: the two read lines through the same
// rules, and this table holds them to it.
struct WaveCase {
  std::string appended;
  std::string game_log;  // the game's line about it
  std::string checker;   // the checker's line about it
  int enemies_of_99;     // what wave 99 makes once the game has read it (-1: no such wave)
};

class StageCheckerWaves : public StageCheckerTest,
                          public ::testing::WithParamInterface<WaveCase> {};

const std::string kLastWave = "1{0,240,420,270,1.0,GreenEnemy,3,40;}";

TEST_P(StageCheckerWaves, TheCheckerRefusesTheLinesTheGameSkips) {
  const WaveCase& wave = GetParam();
  Change("EnemyGenData.das", kLastWave, kLastWave + "\n" + wave.appended);
  const std::string report = Joined(Check());
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  EXPECT_TRUE(log_.Contains(wave.game_log)) << wave.appended << "\n" << log_.Text();
  EXPECT_EQ(generator.GetGenerateEnemyCount(99), wave.enemies_of_99) << wave.appended;
  EXPECT_NE(report.find(wave.checker + "\n"), std::string::npos) << wave.appended << "\nreport:\n"
                                                                 << report;
}

// Wave 99 with a good first line and then `broken` on line 5.
WaveCase BrokenLine(const std::string& broken, const std::string& game_log,
                    const std::string& checker) {
  return {"99{0,0,300,0,0,GreenEnemy;\n" + broken + ";}", game_log,
          "EnemyGenData.das:5: " + checker + " (the game skips it)", 1};
}

WaveCase BadName(const std::string& name) {
  return {name + "{0,0,300,0,0,GreenEnemy;}", "生成ナンバーが不正です。:" + name + "\n",
          "EnemyGenData.das:4: wave \"" + name + "\" must be named by a whole number from 0", -1};
}

std::string FieldCountLog(int fields) {
  return "生成データのパラメータ数が不正です。:GenNum=99(" + std::to_string(fields) + "/6)\n";
}
std::string FieldCount(int fields) {
  return std::to_string(fields) +
         " fields; a line is gcnt,t,r,direction,speed,init_id with an optional count,interval";
}
std::string NotNumbersLog(const std::string& fields) {
  return "生成データのパラメータが不正です。:GenNum=99(" + fields + ")\n";
}
const std::string kNotNumbers =
    "gcnt, t, r, count and interval must be whole numbers, direction and speed numbers";
std::string RangeLog(const std::string& values) {
  return "\"EnemyGenData.das\"の生成データの値が範囲外です。:GenNum=99(" + values + ")\n";
}
const std::string kOutOfRange = "a value is out of range";

INSTANTIATE_TEST_SUITE_P(
    EveryRule, StageCheckerWaves,
    ::testing::Values(
        // Neither form.
        BrokenLine("0,90,300,270,0.5", FieldCountLog(5), FieldCount(5)),
        BrokenLine("0,90,300,270,0.5,GreenEnemy,3", FieldCountLog(7), FieldCount(7)),
        // A field that does not read as its kind of number.
        BrokenLine("soon,90,300,270,0.5,GreenEnemy",
                   NotNumbersLog("gcnt=soon,t=90,r=300,init_id=270"), kNotNumbers),
        BrokenLine("0,90.5,300,270,0.5,GreenEnemy",
                   NotNumbersLog("gcnt=0,t=90.5,r=300,init_id=270"), kNotNumbers),
        BrokenLine("0,90,300,270,fast,GreenEnemy", NotNumbersLog("gcnt=0,t=90,r=300,init_id=270"),
                   kNotNumbers),
        BrokenLine("0,90,300,270,0.5,GreenEnemy,3,often",
                   NotNumbersLog("gcnt=0,t=90,r=300,init_id=270"), kNotNumbers),
        // Before the wave starts, which is told before the other fields are read.
        BrokenLine("-1,90,300,east,0.5,GreenEnemy", "生成時間が不正です。::GenNum=-1(99)\n",
                   "gcnt -1 is before the wave starts"),
        // Numbers no wave can use; the last copy's frame past what a frame count holds.
        BrokenLine("0,90,300,nan,0.5,GreenEnemy",
                   RangeLog("gcnt=0,direction=nan,speed=0.5,count=1,interval=0"), kOutOfRange),
        BrokenLine("0,90,300,270,-inf,GreenEnemy",
                   RangeLog("gcnt=0,direction=270,speed=-inf,count=1,interval=0"), kOutOfRange),
        BrokenLine("0,90,300,270,0.5,GreenEnemy,-1,40",
                   RangeLog("gcnt=0,direction=270,speed=0.5,count=-1,interval=40"), kOutOfRange),
        BrokenLine("0,90,300,270,0.5,GreenEnemy,3,-40",
                   RangeLog("gcnt=0,direction=270,speed=0.5,count=3,interval=-40"), kOutOfRange),
        BrokenLine("0,90,300,270,0.5,GreenEnemy,10001,0",
                   RangeLog("gcnt=0,direction=270,speed=0.5,count=10001,interval=0"), kOutOfRange),
        BrokenLine("2147483000,90,300,270,0.5,GreenEnemy,3,1000",
                   RangeLog("gcnt=2147483000,direction=270,speed=0.5,count=3,interval=1000"),
                   kOutOfRange),
        // A wave name that is no wave number: the whole block goes.
        BadName("wave"), BadName("-99")));

// The largest lines the game takes: the checker must not refuse them either.
TEST_F(StageCheckerTest, WaveLinesTheGameTakesAreNotReported) {
  Change("EnemyGenData.das", kLastWave,
         kLastWave + "\n99{0,0,300,0,0,GreenEnemy;\n2147473648,90,300,-90,0.5,GreenEnemy,9999,1;}");
  const std::string report = Joined(Check());
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  EXPECT_EQ(generator.GetGenerateEnemyCount(99), 10000) << "as many as a wave may bring";
  EXPECT_EQ(report, "");
}

// The lines that would bring a wave past 10 000 enemies are left out by the game, from the
// first of them on, and the checker names that line.
TEST_F(StageCheckerTest, AWaveOfTooManyEnemiesIsReportedWhereTheGameStopsReadingIt) {
  Change("EnemyGenData.das", kLastWave,
         kLastWave +
             "\n99{0,0,300,0,0,GreenEnemy,9999,1;\n5,0,300,0,0,GreenEnemy;\n"
             "6,0,300,0,0,GreenEnemy;}");
  const std::vector<std::string> report = Check();
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  EXPECT_EQ(generator.GetGenerateEnemyCount(99), 10000);
  ASSERT_EQ(report.size(), 1u) << Joined(report);
  EXPECT_NE(report[0].find("wave 99 would bring more than 10000 enemies: the game reads no "
                           "further lines of it"),
            std::string::npos)
      << report[0];
}

}  // namespace
