// The game's own sound effects and music, loaded from the repository's resources/data through
// the real sound manager: every list row loads, every name the program plays is there, and
// the files stay within their limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/sound.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";
constexpr std::uintmax_t kMaxMusicBytes = 3 * 1024 * 1024;
// The message windows play their typing sound at this rate.
constexpr int kTalkSoundRate = 15000;

// Effects the program itself plays by name.
const char* const kProgramEffects[] = {
    "TitleSelect",    "Select",          "Define",        "Cancel",       "PlayerShoot",
    "PlayerShoot2",   "PlayerJump",      "PlayerBarrier", "PlayerSquatS", "PlayerSquatE",
    "Damaged",        "PlayerDead",      "PLevelUp",      "PutClone",     "EnemyDead",
    "ExplosionAlert", "Explosion",       "BulletHit",     "Laser0",       "GetEneBall",
    "Warning",        "StartWaveEffect", "ScoreDraw",     "HighScore",    "TalkSound"};
// Music the program plays by name, and the pieces the stage scripts start.
const char* const kMusic[] = {"Title",  "Information", "Ending",   "Stage1",
                              "Stage2", "Boss",        "GameOver", "WaveClear"};

struct Row {
  std::string id;
  std::string file;
  std::string volume;
};

std::vector<Row> ReadList(const std::string& name) {
  std::ifstream in(kDataDir / name, std::ios::binary);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    rows.push_back({fields.size() > 0 ? fields[0] : "", fields.size() > 1 ? fields[1] : "",
                    fields.size() > 2 ? fields[2] : ""});
  }
  return rows;
}

class AudioContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::win::SetSurface(32, 32, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
  }
  void TearDown() override {
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }
  void ExpectNoBadRow() const {
    for (const char* bad : {"リストを読み込めませんでした", "リストの項目数が不正です",
                            "指定されたサウンドファイルが読み込めませんでした",
                            "ボリュームが不正です", "指定された音楽を読み込めませんでした"}) {
      EXPECT_FALSE(log_.Contains(bad)) << log_.Text();
    }
  }

  logging::Capture log_;
};

TEST_F(AudioContentTest, EveryListedSoundAndMusicLoadsAtStart) {
  SoundManager sounds;
  sounds.SetMusicLoadMode(0);
  ASSERT_EQ(sounds.Init(), 0);
  EXPECT_TRUE(log_.Contains("SoundManagerが初期化されました。\n"));
  ExpectNoBadRow();

  for (const char* id : kProgramEffects) EXPECT_GE(sounds.EffectHandle(id), 0) << id;
  for (const char* id : kMusic) EXPECT_GE(sounds.GetMusicHandle(id), 0) << id;

  const auto effects = ReadList("sound_list.csv");
  const auto music = ReadList("music_list.csv");
  ASSERT_FALSE(effects.empty());
  ASSERT_FALSE(music.empty());
  std::set<std::string> ids;
  for (const auto& row : effects) {
    EXPECT_TRUE(ids.insert(row.id).second) << "effect listed twice: " << row.id;
    EXPECT_GE(sounds.EffectHandle(row.id), 0) << row.id;
  }
  ids.clear();
  for (const auto& row : music) {
    EXPECT_TRUE(ids.insert(row.id).second) << "music listed twice: " << row.id;
    EXPECT_GE(sounds.GetMusicHandle(row.id), 0) << row.id;
  }
  for (const auto* list : {&effects, &music}) {
    for (const auto& row : *list) {
      const int volume = std::stoi(row.volume);
      EXPECT_TRUE(volume >= 0 && volume <= 255) << row.id << " volume " << row.volume;
    }
  }
  EXPECT_FALSE(log_.Contains("読み込めませんでした")) << log_.Text();
}

TEST_F(AudioContentTest, MusicStreamsWhenPlayedAndStaysSmall) {
  SoundManager sounds;
  sounds.SetMusicLoadMode(1);
  ASSERT_EQ(sounds.Init(), 0);
  for (const auto& row : ReadList("music_list.csv")) {
    EXPECT_EQ(sounds.PlayMusic(row.id, true), 0) << row.id;
    EXPECT_TRUE(sounds.IsCurrentMusic(row.id));
  }
  sounds.StopMusic();
  ExpectNoBadRow();

  for (const auto& entry : fs::recursive_directory_iterator(kDataDir)) {
    if (!entry.is_regular_file()) continue;
    for (const auto& row : ReadList("music_list.csv")) {
      if (entry.path().filename() != row.file) continue;
      EXPECT_LE(entry.file_size(), kMaxMusicBytes) << row.file;
    }
  }
}

TEST_F(AudioContentTest, TalkSoundStaysABlipAtTheWindowsRate) {
  SoundManager sounds;
  ASSERT_EQ(sounds.Init(), 0);
  const int play = sounds.CreateSoundPlayHandle("TalkSound");
  ASSERT_GE(play, 0);
  const int native = kit::sound::NativeRate(sounds.EffectHandle("TalkSound"));
  EXPECT_TRUE(native == 22050 || native == 44100) << native;
  ASSERT_EQ(sounds.PlaySoundByHandle(play, false, kTalkSoundRate), 0);
  // Typing shows a letter every few frames; a longer blip would smear into the next one.
  const int source_ms = kit::sound::PlayLengthMs(sounds.EffectHandle("TalkSound"));
  EXPECT_GT(source_ms, 0);
  EXPECT_LE(source_ms * native / kTalkSoundRate, 80);
}

// A bare name is found in any subfolder, and the first one found wins, so two files of one
// name would make the game pick one at random.
TEST(AudioContentFiles, BareNamesAreUniqueAcrossTheDataFolder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(kDataDir)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_TRUE(names.insert(entry.path().filename().string()).second)
        << "two files named " << entry.path().filename();
  }
}

}  // namespace
