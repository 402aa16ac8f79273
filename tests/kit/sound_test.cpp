#include "kit/sound.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/window.h"
#include "support/test_media.h"

namespace {

class KitSound : public ::testing::Test {
 protected:
  KitSound() {
    kit::win::SetSurface(32, 32, 32, 60);
    EXPECT_EQ(kit::win::Start(), 0);
    kit::test::RecordSounds(true);
    kit::test::ClearSoundLog();
  }
  ~KitSound() override {
    kit::test::RecordSounds(false);
    kit::sound::SetStorage(kit::sound::kDecoded);
    kit::win::Stop();
  }
  kit::Handle Load(const std::string& bytes) {
    return kit::sound::FromMemory(bytes.data(), static_cast<int>(bytes.size()));
  }
};

TEST_F(KitSound, EffectPlaysFromTheStartAndFreesCleanly) {
  const kit::Handle tone = Load(MakeToneWav(22050, 300));
  ASSERT_GE(tone, 0);
  EXPECT_EQ(kit::sound::NativeRate(tone), 22050);
  EXPECT_EQ(kit::sound::IsPlaying(tone), 0);
  EXPECT_EQ(kit::sound::Play(tone, false), 0);
  EXPECT_EQ(kit::sound::IsPlaying(tone), 1);
  EXPECT_EQ(kit::sound::Play(tone, true), 0) << "a sounding handle starts again";
  EXPECT_EQ(kit::sound::Stop(tone), 0);
  EXPECT_EQ(kit::sound::IsPlaying(tone), 0);
  EXPECT_EQ(kit::test::SoundLog(),
            (std::vector<std::string>{"play " + std::to_string(tone) + " once",
                                      "play " + std::to_string(tone) + " loop",
                                      "stop " + std::to_string(tone)}));
  EXPECT_EQ(kit::sound::Free(tone), 0);
  EXPECT_EQ(kit::sound::Play(tone, false), -1);
  EXPECT_EQ(kit::sound::IsPlaying(tone), -1);
}

TEST_F(KitSound, PlaysAreRecordedOnlyWhileATestAsks) {
  const kit::Handle tone = Load(MakeToneWav(8000, 50));
  ASSERT_GE(tone, 0);
  kit::test::RecordSounds(false);
  for (int i = 0; i < 100; ++i) kit::sound::Play(tone, false);
  kit::sound::Stop(tone);
  EXPECT_TRUE(kit::test::SoundLog().empty()) << "a running game keeps no record";
  kit::test::RecordSounds(true);
  kit::sound::Play(tone, false);
  EXPECT_EQ(kit::test::SoundLog().size(), 1u);
}

TEST_F(KitSound, BadBytesAndCallsAfterTheEnd) {
  const std::string junk = "not a sound at all";
  EXPECT_EQ(Load(junk), -1);
  EXPECT_EQ(kit::sound::FromMemory(nullptr, 10), -1);
  const kit::Handle tone = Load(MakeToneWav(8000, 50));
  ASSERT_GE(tone, 0);
  kit::win::Stop();
  EXPECT_EQ(kit::sound::Play(tone, false), -1) << "the end released every sound";
  EXPECT_EQ(Load(MakeToneWav(8000, 50)), -1);
  kit::sound::FreeAll();
}

TEST_F(KitSound, CopiesShareSamplesButHaveTheirOwnVoiceAndVolume) {
  const kit::Handle source = Load(MakeToneWav(22050, 300));
  kit::sound::SetVolume255(source, 100);
  const kit::Handle copy = kit::sound::Clone(source);
  ASSERT_GE(copy, 0);
  EXPECT_NE(copy, source);
  EXPECT_EQ(kit::sound::VolumeRaw(copy), 100);
  kit::sound::Play(source, true);
  kit::sound::Play(copy, true);
  kit::sound::Stop(source);
  EXPECT_EQ(kit::sound::IsPlaying(source), 0);
  EXPECT_EQ(kit::sound::IsPlaying(copy), 1);
  kit::sound::Free(source);
  EXPECT_EQ(kit::sound::IsPlaying(copy), 1) << "the copy outlives its source";
  EXPECT_EQ(kit::sound::SetVolume255(copy, 400), 0);
  EXPECT_EQ(kit::sound::VolumeRaw(copy), 255) << "clamped to the scale";
}

TEST_F(KitSound, PlaybackRateChangesTheLength) {
  const kit::Handle tone = Load(MakeToneWav(22050, 400));
  ASSERT_GE(tone, 0);
  const struct {
    int hz;
    int length_ms;
  } cases[] = {{-1, 400}, {22050, 400}, {44100, 200}, {11025, 800}, {15000, 588}};
  for (const auto& c : cases) {
    kit::sound::SetRate(tone, c.hz);
    EXPECT_NEAR(kit::sound::PlayLengthMs(tone), c.length_ms, 3) << c.hz;
    EXPECT_EQ(kit::sound::Play(tone, false), 0);
  }
}

TEST_F(KitSound, MusicStreamsThroughOneVoice) {
  kit::sound::SetStorage(kit::sound::kStreamed);
  const kit::Handle first = Load(MakeToneWav(22050, 500));
  const kit::Handle second = Load(MakeToneWav(22050, 500, 660.0));
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(kit::sound::PlayLengthMs(first), -1);
  kit::sound::Play(first, true);
  EXPECT_EQ(kit::sound::IsPlaying(first), 1);
  kit::sound::Play(second, false);
  EXPECT_EQ(kit::sound::IsPlaying(first), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), 1);
  EXPECT_EQ(kit::sound::Free(second), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), -1);
}

}  // namespace
