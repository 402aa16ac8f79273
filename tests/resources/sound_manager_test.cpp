/*
 * Drives SoundManager over generated WAV files and CSV lists in a scratch directory and judges it
 * by its return codes, its log text and the state of the kit's sound handles. The fixture starts
 * the kit and writes the lists; each test then calls StartFiles, which registers a loader for them
 * with the shared FileLoadManager, before it calls Init. Tests that want other lists rewrite or
 * remove them ahead of StartFiles. Load mode 0 loads the music at Init and keeps it, mode 1 loads
 * it on each play, so the mode is set before Init.
 */
#include "resources/sound_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "base/log.h"
#include "kit/sound.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"
#include "support/test_paths.h"

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::win::SetSurface(32, 32, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    dir_.Write("resources/data/shot.wav", MakeToneWav(22050, 200));
    dir_.Write("resources/data/other.wav", MakeToneWav(22050, 100, 880));
    dir_.Write("resources/data/title.wav", MakeToneWav(22050, 500, 220));
    dir_.Write("resources/data/stage.wav", MakeToneWav(22050, 500, 330));
    // Loud has a volume that is no number, Broken names a file that is not there, Bad has two
    // fields instead of three, and the second Shot repeats an ID with another file and volume, so
    // reading 200 back for Shot shows which row was kept.
    dir_.Write("resources/data/sound_list.csv",
               "Shot,shot.wav,200\n"
               "Loud,shot.wav,128x\n"
               "Broken,missing.wav,100\n"
               "Bad,row\n"
               "Shot,other.wav,50\n"
               "Other,other.wav,90\n");
    dir_.Write("resources/data/music_list.csv",
               "Title,title.wav,180\n"
               "Stage,stage.wav,150\n"
               "Gone,nothing.wav,100\n");
  }
  void TearDown() override {
    // The loader manager is a singleton and outlives the test; a loader left in it would still be
    // registered when the next test adds its own.
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }
  // The path is relative, so this works only while the scratch directory is the working directory.
  // The result is that of Init, kept aside so that the caller can assert it after the files are
  // loaded.
  int StartFiles() {
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    const int result = files.Init();
    files.LoadAllFile();
    return result;
  }

  ScratchDir dir_;
  logging::Capture log_;
};

TEST_F(SoundManagerTest, ListsLoadWithEveryBadRowLogged) {
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  sounds.SetMusicLoadMode(0);
  EXPECT_EQ(sounds.Init(), 0);
  EXPECT_TRUE(log_.Contains("SoundManagerが初期化されました。\n"));
  EXPECT_TRUE(log_.Contains("ボリュームが不正です。(V:128x ID:Loud pass:shot.wav)\n"));
  // The reason tells the cases apart: -10 for a file that is not there, -1 in the next test for
  // one that is there but does not decode.
  EXPECT_TRUE(
      log_.Contains("指定されたサウンドファイルが読み込めませんでした。(reason:-10 ID:Broken "
                    "pass:missing.wav)\n"));
  EXPECT_TRUE(log_.Contains("リストの項目数が不正です。(2/3)\n"));
  EXPECT_GE(sounds.EffectHandle("Loud"), 0) << "a bad volume still registers the row";
  EXPECT_EQ(sounds.EffectHandle("Broken"), -1);
  EXPECT_EQ(kit::sound::VolumeRaw(sounds.EffectHandle("Shot")), 200) << "the first row wins";

  EXPECT_EQ(sounds.PlaySound("Shot"), 0);
  EXPECT_EQ(kit::sound::IsPlaying(sounds.EffectHandle("Shot")), 1);
  EXPECT_EQ(sounds.PlaySound("Broken"), -1);
  EXPECT_EQ(sounds.PlaySound("Nothing"), -1);
}

// Files whose headers read but whose audio gives nothing to play: a WAV that ends after its
// header, and the first 5000 bytes of a shipped piece (its Vorbis headers and no audio).
TEST_F(SoundManagerTest, FilesThatDoNotDecodeAreNamedAtStartUp) {
  const std::string wav = MakeToneWav(22050, 100);
  dir_.Write("resources/data/header_only.wav", wav.substr(0, 44));
  std::ifstream piece(test_paths::SourceDir() + "/resources/data/music/bgm_title.ogg",
                      std::ios::binary);
  std::string head(5000, '\0');
  // A piece shorter than 5000 bytes sets the stream's fail bit and stops the test here, so the cut
  // file is never padded with zeros.
  ASSERT_TRUE(piece.read(head.data(), static_cast<std::streamsize>(head.size())));
  dir_.Write("resources/data/cut.ogg", head);
  dir_.Write("resources/data/sound_list.csv", "Empty,header_only.wav,100\nShot,shot.wav,200\n");
  dir_.Write("resources/data/music_list.csv", "Cut,cut.ogg,100\nTitle,title.wav,180\n");
  // Mode 1 loads music only when it is played, yet Init must name cut.ogg in that mode too.
  for (const int music_load_mode : {0, 1}) {
    ASSERT_EQ(StartFiles(), 0);
    // Without this the second pass could be satisfied by lines the first pass logged.
    log_.Clear();
    SoundManager sounds;
    sounds.SetMusicLoadMode(music_load_mode);
    EXPECT_EQ(sounds.Init(), 0);
    EXPECT_TRUE(
        log_.Contains("指定されたサウンドファイルが読み込めませんでした。(reason:-1 "
                      "ID:Empty pass:header_only.wav)\n"))
        << log_.Text();
    EXPECT_TRUE(
        log_.Contains("指定された音楽ファイルが読み込めませんでした。(reason:-1 ID:Cut "
                      "pass:cut.ogg)\n"))
        << music_load_mode << "\n"
        << log_.Text();
    // This has to come before PlayMusic, because in mode 1 the play itself logs a line with
    // title.wav in it.
    EXPECT_FALSE(log_.Contains("title.wav")) << "good files load without a word";
    EXPECT_EQ(sounds.PlayMusic("Title", false), 0);
    EXPECT_EQ(sounds.PlayMusic("Cut", false), -1);
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }
}

TEST_F(SoundManagerTest, MissingListsFailInit) {
  dir_.Write("resources/data/sound_list.csv", "");
  std::filesystem::remove(dir_.path() / "resources/data/music_list.csv");
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  // Both lists fail for different reasons, -2 for the empty one and -10 for the removed one, and
  // both are logged by one Init: a bad sound list does not keep the music list from being tried.
  EXPECT_EQ(sounds.Init(), -2);
  EXPECT_TRUE(log_.Contains("リストを読み込めませんでした。(reason:-2,name:sound_list.csv)\n"));
  EXPECT_TRUE(log_.Contains("リストを読み込めませんでした。(reason:-10,name:music_list.csv)\n"));
  EXPECT_TRUE(
      log_.Contains("SoundManagerの初期化に失敗しました。サウンドの読み込みに失敗しました。"));
  EXPECT_TRUE(log_.Contains("SoundManagerの初期化に失敗しました。音楽の読み込みに失敗しました。"));
  EXPECT_FALSE(log_.Contains("SoundManagerが初期化されました。"));
}

TEST_F(SoundManagerTest, PlayHandlesEvictTheOldestAndKeepCounting) {
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  ASSERT_EQ(sounds.Init(), 0);
  EXPECT_EQ(sounds.CreateSoundPlayHandle("Nothing"), -1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sounds.CreateSoundPlayHandle("Other"), i);
  // Playing handle 0 first proves it was valid, so the -1 further down can only come from the
  // eviction.
  EXPECT_EQ(sounds.PlaySoundByHandle(0, false, -1), 0);
  // IDs 0 to 9 fill the ten places, so the eleventh handle gets ID 10, pushes out ID 0 and leaves
  // the count at 10.
  EXPECT_EQ(sounds.CreateSoundPlayHandle("Other"), 10);
  EXPECT_EQ(sounds.PlayHandleCount(), 10);
  EXPECT_EQ(sounds.PlaySoundByHandle(0, false, -1), -1) << "the first handle was evicted";
  EXPECT_FALSE(sounds.CheckSoundByHandle(0));

  EXPECT_EQ(sounds.PlaySoundByHandle(10, true, 15000), 0);
  EXPECT_TRUE(sounds.CheckSoundByHandle(10));
  EXPECT_EQ(sounds.StopSoundByHandle(10), 0);
  EXPECT_FALSE(sounds.CheckSoundByHandle(10));
  EXPECT_EQ(sounds.DeleteSoundPlayHandle(10), 0);
  EXPECT_EQ(sounds.DeleteSoundPlayHandle(10), -1);
  EXPECT_EQ(sounds.StopSoundByHandle(10), -1);

  sounds.DeleteAllSoundPlayHandles();
  EXPECT_EQ(sounds.PlayHandleCount(), 0);
  // IDs 0 to 10 are used up, and deleting the handles does not give them back; Reset does, as the
  // last test shows.
  EXPECT_EQ(sounds.CreateSoundPlayHandle("Shot"), 11) << "IDs keep counting";
  EXPECT_EQ(kit::sound::VolumeRaw(sounds.EffectHandle("Shot")), 200);
}

TEST_F(SoundManagerTest, MusicLoadedWhenPlayedInMode1) {
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  sounds.SetMusicLoadMode(1);
  ASSERT_EQ(sounds.Init(), 0);
  EXPECT_FALSE(log_.Contains("音楽を読み込みました"));
  EXPECT_FALSE(sounds.IsMusicSet());

  log_.Clear();
  EXPECT_EQ(sounds.PlayMusic("Title", true), 0);
  EXPECT_EQ(sounds.PlayMusic("Stage", true), 0);
  EXPECT_EQ(sounds.PlayMusic("Title", false), 0);
  // The whole text is compared: title.wav is loaded twice because playing Stage did not leave it
  // in memory.
  EXPECT_EQ(log_.Text(),
            "SoundManager::GetMusicHandle 音楽を読み込みました。(title.wav)\n"
            "SoundManager::GetMusicHandle 音楽を読み込みました。(stage.wav)\n"
            "SoundManager::GetMusicHandle 音楽を読み込みました。(title.wav)\n");
  EXPECT_TRUE(sounds.IsCurrentMusic("Title"));

  log_.Clear();
  EXPECT_EQ(sounds.PlayMusic("Title", true), 0) << "the current music plays again, reloaded";
  EXPECT_TRUE(log_.Contains("音楽を読み込みました。(title.wav)"));

  EXPECT_EQ(sounds.PlayMusic("Gone", true), -1);
  EXPECT_TRUE(log_.Contains(
      "SoundManager::GetMusicHandle 指定された音楽を読み込めませんでした。(nothing.wav)"));
  EXPECT_EQ(sounds.PlayMusic("Unlisted", true), -1);
  EXPECT_TRUE(sounds.IsCurrentMusic("Title")) << "a failed play leaves the current music named";

  sounds.StopMusic();
  EXPECT_FALSE(sounds.IsMusicSet());
  EXPECT_TRUE(sounds.IsCurrentMusic("NULL"));
  sounds.StopMusic();  // nothing set: nothing happens
}

TEST_F(SoundManagerTest, Mode0LoadsAllMusicAtStartOnly) {
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  sounds.SetMusicLoadMode(0);
  ASSERT_EQ(sounds.Init(), 0);
  log_.Clear();
  const int title = sounds.GetMusicHandle("Title");
  EXPECT_GE(title, 0);
  EXPECT_EQ(sounds.PlayMusic("Stage", true), 0);
  EXPECT_EQ(sounds.PlayMusic("Title", true), 0);
  EXPECT_EQ(sounds.GetMusicHandle("Title"), title);
  EXPECT_EQ(kit::sound::IsPlaying(title), 1);
  EXPECT_FALSE(log_.Contains("音楽を読み込みました")) << "nothing is loaded after start-up";
  sounds.StopMusic();
  // 0 means stopped but still loaded; a freed handle answers -1, as in the reset test.
  EXPECT_EQ(kit::sound::IsPlaying(title), 0);
  EXPECT_EQ(sounds.GetMusicHandle("Title"), title) << "mode 0 keeps the music in memory";
}

TEST_F(SoundManagerTest, ResetFreesEverySoundAndForgetsTheLists) {
  ASSERT_EQ(StartFiles(), 0);
  SoundManager sounds;
  sounds.SetMusicLoadMode(0);
  ASSERT_EQ(sounds.Init(), 0);
  // The handles are fetched before Reset, since afterwards the IDs no longer lead to them.
  const int shot = sounds.EffectHandle("Shot");
  const int copy = sounds.CreateSoundPlayHandle("Shot");
  ASSERT_EQ(sounds.PlayMusic("Title", true), 0);
  ASSERT_EQ(sounds.PlaySoundByHandle(copy, true, -1), 0);
  const int title = sounds.GetMusicHandle("Title");
  const int stage = sounds.GetMusicHandle("Stage");

  sounds.Reset();
  for (int handle : {shot, title, stage}) EXPECT_EQ(kit::sound::IsPlaying(handle), -1) << handle;
  EXPECT_EQ(sounds.EffectHandle("Shot"), -1);
  EXPECT_EQ(sounds.PlayHandleCount(), 0);
  EXPECT_FALSE(sounds.IsMusicSet());
  EXPECT_EQ(sounds.PlayMusic("Title", true), -1) << "the music list is forgotten";
  // Reset also undoes the mode 0 set above, so a caller who wants mode 0 again must set it before
  // the next Init.
  EXPECT_EQ(sounds.music_load_mode(), 1);

  // The same manager loads again as if new.
  ASSERT_EQ(sounds.Init(), 0);
  EXPECT_GE(sounds.EffectHandle("Shot"), 0);
  EXPECT_EQ(sounds.CreateSoundPlayHandle("Shot"), 0);
}

}  // namespace
