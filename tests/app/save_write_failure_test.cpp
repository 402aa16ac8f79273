// A save that cannot be written keeps the last good save and says why in the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/save/game_play_informations.h"
#include "base/log.h"
#include "support/scratch_dir.h"

namespace {

// Lets writes to regular files stop after `bytes`, as a full disk does, while alive.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with EFBIG instead and the save code gets to report it.
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit keeps its saved value, so the destructor may
    // raise the soft one again without privileges.
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler, so the low limit and the default action are never in
    // force together.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_handler_;
};

TEST(SaveWriteFailure, OldSaveStaysAndTheLogSaysWhy) {
  struct Case {
    const char* what;
    const char* step;  // as the log names it
    // Null selects the FileSizeLimit branch below. A case that sets break_it must set mend_it too,
    // which is then called without a check.
    std::function<void(const ScratchDir&)> break_it;
    std::function<void(const ScratchDir&)> mend_it;
  };
  const Case cases[] = {
      {"disk full", "write", nullptr, nullptr},
      {"temporary name taken by a folder", "open",
       [](const ScratchDir& dir) {
         // A folder under this name cannot be opened as a file for writing, so the save fails at
         // the open step.
         std::filesystem::create_directory(dir.path() / "save_data.sav.tmp");
       },
       [](const ScratchDir& dir) { std::filesystem::remove(dir.path() / "save_data.sav.tmp"); }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    GamePlayInformations old_save;
    old_save.SetHighScore(1234);
    ASSERT_EQ(SaveGamePlayInformations("save_data.sav", old_save), 0);
    const std::string old_bytes = dir.Read("save_data.sav");

    GamePlayInformations newer;
    newer.SetHighScore(99999);
    logging::Capture log;
    int result = 0;
    if (c.break_it) {
      c.break_it(dir);
      result = SaveGamePlayInformations("save_data.sav", newer);
      c.mend_it(dir);
    } else {
      // The limit ends with this block, so test output that goes to a file is not cut off at 16
      // bytes during the checks below.
      FileSizeLimit full(16);
      result = SaveGamePlayInformations("save_data.sav", newer);
    }
    EXPECT_EQ(result, -2) << c.what;
    EXPECT_EQ(dir.Read("save_data.sav"), old_bytes) << c.what;
    // With the disk full, this shows that the failed save left no temporary file. In the other
    // case mend_it has already taken the folder away.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save_data.sav.tmp")) << c.what;
    EXPECT_TRUE(log.Contains("セーブデータ\"save_data.sav\"を保存できませんでした。(" +
                             std::string(c.step) + ":"))
        << c.what << "\n"
        << log.Text();
    EXPECT_TRUE(log.Contains("前回のセーブデータはそのまま残っています。")) << c.what;
    GamePlayInformations loaded;
    ASSERT_EQ(LoadGamePlayInformations("save_data.sav", loaded), 0) << c.what;
    EXPECT_EQ(loaded.GetHighScore(), 1234) << c.what;
  }
}

TEST(SaveWriteFailure, ReadOnlyFolderKeepsTheOldSave) {
  ScratchDir dir;
  GamePlayInformations old_save;
  old_save.SetHighScore(1234);
  ASSERT_EQ(SaveGamePlayInformations("save_data.sav", old_save), 0);
  chmod(dir.path().c_str(), 0555);
  // Root passes the permission check, so the folder would not refuse the save. Both ways out of
  // the test restore 0755, without which the folder's contents could not be deleted.
  if (access(dir.path().c_str(), W_OK) == 0) {
    chmod(dir.path().c_str(), 0755);
    GTEST_SKIP() << "this user writes into read-only folders (root)";
  }
  GamePlayInformations newer;
  newer.SetHighScore(99999);
  logging::Capture log;
  EXPECT_EQ(SaveGamePlayInformations("save_data.sav", newer), -2);
  chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(log.Contains("(open:")) << log.Text();
  EXPECT_TRUE(log.Contains("前回のセーブデータはそのまま残っています。"));
  GamePlayInformations loaded;
  ASSERT_EQ(LoadGamePlayInformations("save_data.sav", loaded), 0);
  EXPECT_EQ(loaded.GetHighScore(), 1234);
}

TEST(SaveWriteFailure, FirstSaveThatFailsDoesNotClaimAnOldOne) {
  ScratchDir dir;
  GamePlayInformations statistics;
  logging::Capture log;
  {
    FileSizeLimit full(16);
    EXPECT_EQ(SaveGamePlayInformations("save_data.sav", statistics), -2);
  }
  EXPECT_TRUE(log.Contains("(write:")) << log.Text();
  // Just the opening words of the message are searched for, so a differently worded ending would
  // be caught too.
  EXPECT_FALSE(log.Contains("前回のセーブデータ"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save_data.sav"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save_data.sav.tmp"));
}

}  // namespace
