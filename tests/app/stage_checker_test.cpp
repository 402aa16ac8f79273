#include "app/tools/stage_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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
    std::string text = ReadFile(path);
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
                   "Boomerang); the game stops reading the list here"}));

}  // namespace
