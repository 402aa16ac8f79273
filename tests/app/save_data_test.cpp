/*
 * Checks that statistics survive saving and loading, that damaged saves are refused whole, and
 * that guarded values notice changes made behind their back. A save is a serialized archive
 * enciphered in blocks, so the tests build bad files at either level: raw bytes, or an archive
 * enciphered with the same functions. Loading returns 0 for success, 1 for a missing file and -1
 * for a damaged one. The last test kills a saving process at random moments to show that the file
 * stays loadable.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/version.hpp>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "app/save/game_play_informations.h"
#include "app/save/save_cipher.h"
#include "base/cheat_detected.h"
#include "support/scratch_dir.h"

// The statistics as an older build wrote them: the same values without clones_made.
struct StatisticsVersion0 {
  // The order and widths of the fields are the file format. Two 32-bit values come first, then two
  // 64-bit totals, then fifteen 32-bit values.
  int32_t values_before_totals[2] = {11, 22};  // game points, high score
  int64_t totals[2] = {33, 44};
  // The 5 is the start count, the next six numbers are the first start from year to second, and
  // the closing 13 is the number of error stops.
  int32_t rest[15] = {5, 2026, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  template <class Archive>
  void serialize(Archive& archive, unsigned int) {
    for (auto& v : values_before_totals) archive& v;
    for (auto& v : totals) archive& v;
    for (auto& v : rest) archive& v;
  }
};
// The macro specializes a Boost template and has to stand at global scope, so the struct is kept
// out of the unnamed namespace.
BOOST_CLASS_VERSION(StatisticsVersion0, 0)

namespace {

// The counters get different values, so two fields swapped in the archive would be noticed.
void FillEveryField(GamePlayInformations& s) {
  s.AddGamePoints(123);
  s.SetHighScore(98765);
  // Both totals are above 4294967296, so storing them in 32 bits would lose part of them.
  s.AddRunTime(5'000'000'000LL, 4'300'000'000LL);
  s.CountStart();
  s.CountStart();
  s.SetFirstStart(2026, 12, 15, 4, 31, 59);
  s.AddEnemiesDefeated(7);
  s.AddShotsFired(8);
  s.AddClonesMade(9);
  s.CountGameOver();
  for (int i = 0; i < 2; ++i) s.CountContinue();
  for (int i = 0; i < 3; ++i) s.CountClear();
  for (int i = 0; i < 4; ++i) s.CountNoContinueClear();
  for (int i = 0; i < 5; ++i) s.CountTamperDetection();
  for (int i = 0; i < 6; ++i) s.CountErrorStop();
}

TEST(SaveData, SaveAndLoadReproduceEveryField) {
  ScratchDir dir;
  GamePlayInformations saved;
  FillEveryField(saved);
  ASSERT_EQ(SaveGamePlayInformations("save_data.sav", saved), 0);
  // The temporary name must be gone once a save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save_data.sav.tmp"));

  GamePlayInformations loaded;
  ASSERT_EQ(LoadGamePlayInformations("save_data.sav", loaded), 0);
  EXPECT_EQ(loaded.GetGamePoints(), 123);
  EXPECT_EQ(loaded.GetHighScore(), 98765);
  EXPECT_EQ(loaded.GetTotalFrames(), 5'000'000'000LL);
  EXPECT_EQ(loaded.GetTotalSeconds(), 4'300'000'000LL);
  EXPECT_EQ(loaded.GetStartCount(), 2);
  EXPECT_EQ(loaded.GetFirstStart(), (std::array<int, 6>{2026, 12, 15, 4, 31, 59}));
  EXPECT_EQ(loaded.GetEnemiesDefeated(), 7);
  EXPECT_EQ(loaded.GetShotsFired(), 8);
  EXPECT_EQ(loaded.GetClonesMade(), 9);
  EXPECT_EQ(loaded.GetGameOverCount(), 1);
  EXPECT_EQ(loaded.GetContinueCount(), 2);
  EXPECT_EQ(loaded.GetClearCount(), 3);
  EXPECT_EQ(loaded.GetNoContinueClearCount(), 4);
  EXPECT_EQ(loaded.GetTamperDetections(), 5);
  EXPECT_EQ(loaded.GetErrorStops(), 6);
}

TEST(SaveData, MissingDamagedAndForeignFiles) {
  ScratchDir dir;
  GamePlayInformations statistics;
  statistics.SetHighScore(500);
  // A missing file has its own result, so a first start can be told from a damaged save.
  EXPECT_EQ(LoadGamePlayInformations("save_data.sav", statistics), 1);

  // The blocks themselves are well formed: 200 bytes fill one block of 127 and put 73 in the next.
  // The failure therefore comes from reading the archive, not from the cipher.
  const std::string cipher_of_garbage =
      save_cipher::Encipher(std::string(200, 'x'), save_cipher::EncipherKey());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"length off the block size", std::string(130, '\1')},
      {"blocks that decipher to no archive", cipher_of_garbage},
      {"impossible last-block count", std::string(128, '\1') + '\x80'},
  };
  // A valid length is a multiple of 128 plus one byte for the size of the last block. 130 bytes
  // leave one too many, and a final byte of 0x80 claims 128 bytes where a block holds at most 127.
  for (const auto& c : cases) {
    dir.Write("save_data.sav", c.bytes);
    EXPECT_EQ(LoadGamePlayInformations("save_data.sav", statistics), -1) << c.what;
    EXPECT_EQ(statistics.GetHighScore(), 500) << c.what << ": nothing is half loaded";
  }
  // The path exists but is a folder, so it counts as damaged and not as missing.
  std::filesystem::create_directory(dir.path() / "folder.sav");
  EXPECT_EQ(LoadGamePlayInformations("folder.sav", statistics), -1);
  EXPECT_EQ(SaveGamePlayInformations("no/such/folder/save_data.sav", statistics), -2);
}

// Saves that decipher into an archive, or would, but that the game never wrote.
TEST(SaveData, OversizedAndOutOfRangeSavesAreDamaged) {
  ScratchDir dir;
  GamePlayInformations good;
  FillEveryField(good);
  ASSERT_EQ(SaveGamePlayInformations("good.sav", good), 0);
  const std::string valid = dir.Read("good.sav");
  std::string flipped = valid;
  flipped[130] = static_cast<char>(flipped[130] ^ 0x01);  // inside the block of the counts

  // Produces genuine saves with one value out of range. Saving accepts such values, so it is
  // loading that has to refuse them.
  const auto save_of = [&dir](const std::function<void(GamePlayInformations&)>& change) {
    GamePlayInformations s;
    FillEveryField(s);
    change(s);
    EXPECT_EQ(SaveGamePlayInformations("case.sav", s), 0);
    return dir.Read("case.sav");
  };
  // The junk is a whole number of blocks and its last byte, 'j', is 106, a possible block size, so
  // the file's shape still looks right. The negative count is 8 - 1000 = -992, because the change
  // is added to the filled value.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      // Whole blocks of junk after a good save decipher one by one: refused by size first.
      {"a megabyte of junk after a good save", valid + std::string(128 * 8192, 'j')},
      {"one flipped byte", flipped},
      {"negative count", save_of([](GamePlayInformations& s) { s.AddShotsFired(-1000); })},
      {"negative run time",
       save_of([](GamePlayInformations& s) { s.AddRunTime(0, -(1LL << 40)); })},
      {"first start in month 13",
       save_of([](GamePlayInformations& s) { s.SetFirstStart(2026, 13, 1, 0, 0, 0); })},
  };
  for (const auto& c : cases) {
    dir.Write("save_data.sav", c.bytes);
    GamePlayInformations statistics;
    statistics.SetHighScore(500);
    EXPECT_EQ(LoadGamePlayInformations("save_data.sav", statistics), -1) << c.what;
    EXPECT_EQ(statistics.GetHighScore(), 500) << c.what;
  }
  // A first start never stamped is no damage.
  dir.Write("save_data.sav",
            save_of([](GamePlayInformations& s) { s.SetFirstStart(0, 0, 0, 0, 0, 0); }));
  GamePlayInformations statistics;
  EXPECT_EQ(LoadGamePlayInformations("save_data.sav", statistics), 0);
}

TEST(SaveData, VersionZeroArchiveLeavesClonesMadeAlone) {
  ScratchDir dir;
  std::ostringstream stream;
  {
    // The inner block destroys the archive before the stream is read, since a Boost archive may
    // finish its output in its destructor.
    boost::archive::binary_oarchive archive(stream);
    const StatisticsVersion0 old;
    archive << old;
  }
  dir.Write("old.sav", save_cipher::Encipher(stream.str(), save_cipher::EncipherKey()));
  GamePlayInformations statistics;
  // The old archive has no value for this field, so loading must keep the 77 and not reset it to
  // 0.
  statistics.AddClonesMade(77);
  ASSERT_EQ(LoadGamePlayInformations("old.sav", statistics), 0);
  EXPECT_EQ(statistics.GetClonesMade(), 77);
  EXPECT_EQ(statistics.GetGamePoints(), 11);
  EXPECT_EQ(statistics.GetHighScore(), 22);
  EXPECT_EQ(statistics.GetTotalSeconds(), 44);
  EXPECT_EQ(statistics.GetStartCount(), 5);
  EXPECT_EQ(statistics.GetFirstStart(), (std::array<int, 6>{2026, 1, 2, 3, 4, 5}));
  EXPECT_EQ(statistics.GetErrorStops(), 13);
}

TEST(SaveCipher, BlockArithmetic) {
  const auto key = save_cipher::EncipherKey();
  // A plain block is one byte shorter than the modulus, so its value is always smaller than the
  // modulus and can be recovered.
  EXPECT_EQ(save_cipher::PlainBlockBytes(key.modulus), 127);
  EXPECT_EQ(save_cipher::CipherBlockBytes(key.modulus), 128);

  std::string plain(300, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7 + 1);
  const std::string cipher = save_cipher::Encipher(plain, key);
  // 300 bytes split into 127 + 127 + 46. Three cipher blocks of 128 bytes and the size byte make
  // 385, and that last byte holds 46.
  EXPECT_EQ(cipher.size(), 385u);
  EXPECT_EQ(static_cast<unsigned char>(cipher.back()), 46);
  EXPECT_EQ(save_cipher::Decipher(cipher, save_cipher::DecipherKey()), plain);

  const std::string exact(254, '\xFF');  // two full blocks of the largest bytes
  const std::string exact_cipher = save_cipher::Encipher(exact, key);
  // When the last block is full its size is stored as 127, not as 0, and no empty block is added.
  EXPECT_EQ(static_cast<unsigned char>(exact_cipher.back()), 127);
  EXPECT_EQ(save_cipher::Decipher(exact_cipher, save_cipher::DecipherKey()), exact);

  const std::string one_block = save_cipher::Encipher("abc", key);
  ASSERT_EQ(one_block.size(), 129u);
  EXPECT_EQ(save_cipher::Decipher(one_block, save_cipher::DecipherKey()), "abc");
  // One extra byte breaks the length rule, and Decipher answers with an empty string.
  EXPECT_EQ(save_cipher::Decipher(one_block + 'x', save_cipher::DecipherKey()), "");
}

TEST(Guarded, ValueChangedBehindItsBackRaisesCheatDetected) {
  GamePlayInformations statistics;
  statistics.SetHighScore(1000);
  EXPECT_EQ(statistics.GetHighScore(), 1000);
  // Writes to the stored number without going through the guard, as a memory editor would. The
  // next read then throws and does not return the changed value.
  statistics.HighScoreHolderForTests().RawForTests() = 999999;
  EXPECT_THROW(statistics.GetHighScore(), cheat_detected);

  Guarded<int64_t> frames(5);
  frames.Add(1LL << 40);
  EXPECT_EQ(frames.Get(), (1LL << 40) + 5);
  frames.RawForTests() += 1;
  // Add checks the old value first. Otherwise adding to a changed number would make it look valid
  // again.
  EXPECT_THROW(frames.Add(1), cheat_detected);
}

TEST(WaveCounters, FlushAddsThreeCountersAndResetClearsAll) {
  GamePlayInformations statistics;
  WaveCounters wave;
  wave.AddWaveScore(100);
  wave.AddWaveDefeated(3);
  wave.AddWaveExploded(1);
  wave.AddWaveDamage(20);
  wave.AddWaveShots(40);
  wave.AddWaveClones(2);
  // Flushing has to come before the reset, which would leave nothing to add.
  wave.FlushWaveCounters(statistics);
  EXPECT_EQ(statistics.GetEnemiesDefeated(), 3);
  EXPECT_EQ(statistics.GetShotsFired(), 40);
  EXPECT_EQ(statistics.GetClonesMade(), 2);
  wave.ResetWaveCounters();
  EXPECT_EQ(wave.GetWaveScore() + wave.GetWaveDefeated() + wave.GetWaveExploded() +
                wave.GetWaveDamage() + wave.GetWaveShots() + wave.GetWaveClones(),
            0);
}

// A process killed at any moment of saving leaves the last complete save readable.
TEST(SaveData, KillDuringSavingNeverLeavesABrokenSave) {
  ScratchDir dir;
  GamePlayInformations first;
  first.SetHighScore(1);
  // A complete save exists before the first child starts, so even a kill before its first write
  // leaves something to load.
  ASSERT_EQ(SaveGamePlayInformations("save_data.sav", first), 0);
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GamePlayInformations statistics;
      // The child never leaves this loop, so it never runs the test's cleanup, which would delete
      // the scratch folder the parent still uses.
      for (int i = 0;; ++i) {
        statistics.SetHighScore(i);
        statistics.AddRunTime(i, i);
        SaveGamePlayInformations("save_data.sav", statistics);
      }
    }
    // A wait of 0 to 30 milliseconds lets the kill land at different points of a save. The
    // generator has a fixed seed, but the exact moment still depends on the system's scheduling.
    usleep(std::uniform_int_distribution<int>(0, 30000)(random));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the file is read, and keeps dead processes from
    // piling up over the 25 rounds.
    waitpid(child, &status, 0);
    GamePlayInformations loaded;
    ASSERT_EQ(LoadGamePlayInformations("save_data.sav", loaded), 0) << "round " << round;
  }
}

}  // namespace
