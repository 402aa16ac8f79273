/*
 * Checks sound playback on two levels. The fixture tests start the kit layer, load generated tones
 * from memory and judge the result through handle state, return codes and a recorded log of calls.
 * The mixer tests need no running layer: they pass constant sample blocks through the mixing
 * functions, first summing voices as floats and then finishing the sum together with the music
 * into 16-bit output. Storage mode, call recording and the mixer freeze outlast a single call, so
 * they have to be put back before the next test runs.
 */
#include "kit/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit/window.h"
#include "support/test_media.h"

namespace {

// Gives each test a running layer, an empty sound log with recording on, and decoded storage again
// afterwards. The constructor uses EXPECT because ASSERT returns from its function, which a
// constructor does not allow.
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
    // Storage mode is shared state: a test that chose streaming would otherwise change how the
    // sounds of the next test are loaded.
    kit::sound::SetStorage(kit::sound::kDecoded);
    kit::win::Stop();
  }
  // Loads under the storage mode in force at that moment, so tests of streamed music call
  // SetStorage first. Failure comes back as -1, not as a test failure, which lets callers check
  // bad input.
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
  // Three entries exactly: the restart is logged as a second play with no stop before it, and the
  // IsPlaying queries leave no trace.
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
  // One entry, not 102: the hundred plays and the stop made while recording was off are not added
  // later.
  EXPECT_EQ(kit::test::SoundLog().size(), 1u);
}

TEST_F(KitSound, BadBytesAndCallsAfterTheEnd) {
  const std::string junk = "not a sound at all";
  EXPECT_EQ(Load(junk), -1);
  EXPECT_EQ(kit::sound::FromMemory(nullptr, 10), -1);
  const kit::Handle tone = Load(MakeToneWav(8000, 50));
  ASSERT_GE(tone, 0);
  // The fixture's destructor stops the layer again, so this also requires a second Stop to be
  // harmless. FreeAll below likewise runs after the end.
  kit::win::Stop();
  EXPECT_EQ(kit::sound::Play(tone, false), -1) << "the end released every sound";
  EXPECT_EQ(Load(MakeToneWav(8000, 50)), -1);
  kit::sound::FreeAll();
}

TEST_F(KitSound, CopiesShareSamplesButHaveTheirOwnVoiceAndVolume) {
  const kit::Handle source = Load(MakeToneWav(22050, 300));
  // Set before cloning, because the copy is expected to start with its source's volume of 100.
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
  // Out of range still counts as success: 400 returns 0 and is stored as 255.
  EXPECT_EQ(kit::sound::SetVolume255(copy, 400), 0);
  EXPECT_EQ(kit::sound::VolumeRaw(copy), 255) << "clamped to the scale";
}

TEST_F(KitSound, PlaybackRateChangesTheLength) {
  // Length scales as 400 ms * 22050 / rate: 44100 Hz gives 200 ms, 11025 gives 800, and 15000
  // gives 588. A rate of -1 means the native one. The 3 ms tolerance absorbs rounding.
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
  // A streamed piece reports no length; -1 here is the expected answer for a valid handle.
  EXPECT_EQ(kit::sound::PlayLengthMs(first), -1);
  kit::sound::Play(first, true);
  EXPECT_EQ(kit::sound::IsPlaying(first), 1);
  // No Stop on the first piece: starting the second is enough to end it, unlike decoded sounds,
  // which can sound together.
  kit::sound::Play(second, false);
  EXPECT_EQ(kit::sound::IsPlaying(first), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), 1);
  EXPECT_EQ(kit::sound::Free(second), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), -1);
}

TEST_F(KitSound, MusicStoppedAndFreedAtOnceAndSwitchedTwice) {
  kit::sound::SetStorage(kit::sound::kStreamed);
  const kit::Handle first = Load(MakeToneWav(22050, 500));
  const kit::Handle second = Load(MakeToneWav(22050, 500, 660.0));
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // A switch waits for the fade of the piece before; a second switch in the same frame
  // replaces the waiting one.
  kit::sound::Play(first, true);
  kit::sound::Play(second, true);
  kit::sound::Play(first, true);
  // The state follows the latest request, not what is still audible: after first, second, first,
  // only the first counts as playing.
  EXPECT_EQ(kit::sound::IsPlaying(first), 1);
  EXPECT_EQ(kit::sound::IsPlaying(second), 0);
  kit::sound::Stop(first);
  EXPECT_EQ(kit::sound::IsPlaying(first), 0);
  EXPECT_EQ(kit::sound::Free(first), 0) << "freeing right after a stop waits for the fade";
  EXPECT_EQ(kit::sound::Play(second, false), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), 1);
}

TEST_F(KitSound, FreeingFadingMusicLetsTheFadeRunAndReleasesItLater) {
  kit::sound::SetStorage(kit::sound::kStreamed);
  const kit::Handle first = Load(MakeToneWav(22050, 500));
  const kit::Handle second = Load(MakeToneWav(22050, 500, 660.0));
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // With the mixer frozen no fade can advance, so the counts below do not depend on the timing of
  // the audio thread.
  kit::test::FreezeMixer(true);
  kit::sound::Play(first, true);
  kit::sound::Stop(first);
  EXPECT_EQ(kit::sound::Free(first), 0);
  EXPECT_EQ(kit::test::FreedMusicFading(), 1) << "kept for its fade, not cut";
  EXPECT_EQ(kit::sound::Play(second, true), 0);
  EXPECT_EQ(kit::sound::IsPlaying(second), 1) << "waits behind the fade";
  EXPECT_EQ(kit::sound::Free(second), 0);
  EXPECT_EQ(kit::test::FreedMusicFading(), 1) << "a piece that never sounded goes at once";
  kit::test::FreezeMixer(false);
  // Once the audio thread has run the fade out, the next call into the sound releases it.
  const kit::Handle tone = Load(MakeToneWav(8000, 50));
  // Polls for at most 500 * 10 ms, about five seconds. The Play call matters: the finished piece
  // is released by a call into the sound, so sleeping alone would not bring the count down.
  for (int i = 0; i < 500 && kit::test::FreedMusicFading() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kit::sound::Play(tone, false);
  }
  EXPECT_EQ(kit::test::FreedMusicFading(), 0);
}

TEST_F(KitSound, FreeAllReleasesMusicStillFading) {
  kit::sound::SetStorage(kit::sound::kStreamed);
  const kit::Handle music = Load(MakeToneWav(22050, 500));
  ASSERT_GE(music, 0);
  kit::test::FreezeMixer(true);
  kit::sound::Play(music, true);
  // Freed while playing, without a Stop: Free itself has to begin the fade and keep the piece for
  // it.
  kit::sound::Free(music);
  EXPECT_EQ(kit::test::FreedMusicFading(), 1);
  kit::sound::FreeAll();
  EXPECT_EQ(kit::test::FreedMusicFading(), 0);
  // Thawed by hand, since the fixture's destructor does not do it. FreeAll ran while still frozen,
  // which shows that it does not wait for fades.
  kit::test::FreezeMixer(false);
}

// Mixer arithmetic: a block of 16-bit stereo frames of one constant value.
std::vector<int16_t> Constant(int frames, int16_t value) {
  // Two samples a frame, left and right interleaved.
  return std::vector<int16_t>(static_cast<size_t>(frames) * 2, value);
}

// Compares each sample with the one two places back, the same channel of the previous frame. The
// subtraction is done in int, so even a jump from 32767 to -32768 gives 65535 without wrapping. A
// block of one frame or none gives 0.
int LargestStep(const std::vector<int16_t>& block) {
  int largest = 0;
  for (size_t i = 2; i < block.size(); ++i) {
    largest = std::max(largest, std::abs(block[i] - block[i - 2]));
  }
  return largest;
}

TEST(SoundMix, RestartFadesTheOldVoiceInsteadOfCuttingIt) {
  namespace mix = kit::sound::mix;
  // The worst case for a click: the old voice is at full scale where it is cut, and the new
  // one starts from silence.
  constexpr int kFrames = 1024;
  const std::vector<int16_t> old_voice = Constant(kFrames, 32000);
  const std::vector<int16_t> new_voice = Constant(kFrames, 0);
  std::vector<float> sum(kFrames * 2, 0.0f);
  mix::Ramp fade;
  // Set fixes the gain at once and To only gives the target, so this order makes a ramp from full
  // to silent. A Ramp left as constructed, like the steady one, holds full gain.
  fade.Set(1.0f);
  fade.To(0.0f);
  mix::Ramp steady;
  mix::AddVoice(old_voice.data(), kFrames, 2, 1.0f, &fade, sum.data());
  mix::AddVoice(new_voice.data(), kFrames, 2, 1.0f, &steady, sum.data());
  std::vector<int16_t> out = Constant(kFrames, 0);
  mix::Ramp music;
  mix::FinishBlock(out.data(), sum.data(), kFrames, 2, 1.0f, &music, 1.0f);

  EXPECT_GT(out[0], 20000) << "the fade starts where the voice was";
  // A fade from full scale spread over the ramp may move by 32768 / kRampFrames a frame; the 2
  // extra allow for rounding. A hard cut would show as one huge step.
  EXPECT_LE(LargestStep(out), 32768 / mix::kRampFrames + 2) << "no step between samples";
  for (int f = mix::kRampFrames; f < kFrames; ++f) ASSERT_EQ(out[f * 2], 0) << f;
  EXPECT_TRUE(fade.Settled());
  EXPECT_EQ(fade.Gain(), 0.0f);
}

TEST(SoundMix, MusicFadesOutAndInOverTheRamp) {
  namespace mix = kit::sound::mix;
  constexpr int kFrames = 512;
  const std::vector<float> silence(kFrames * 2, 0.0f);
  struct Case {
    float from, to;
  };
  for (const Case c : {Case{1.0f, 0.0f}, Case{0.0f, 1.0f}}) {
    std::vector<int16_t> block = Constant(kFrames, 20000);
    mix::Ramp ramp;
    ramp.Set(c.from);
    ramp.To(c.to);
    // The music is already in the block and is scaled in place; the effect sum is silent, so only
    // the ramp shapes the output.
    mix::FinishBlock(block.data(), silence.data(), kFrames, 2, 1.0f, &ramp, 1.0f);
    EXPECT_LE(LargestStep(block), 20000 / mix::kRampFrames + 2) << c.from;
    const int settled = c.to > 0 ? 20000 : 0;
    EXPECT_NEAR(block[mix::kRampFrames * 2], settled, 2) << c.from;
    EXPECT_NEAR(block.back(), settled, 2) << c.from;
  }
}

TEST(SoundMix, LimiterKeepsQuietSamplesAndBendsPeaksBelowFullScale) {
  namespace mix = kit::sound::mix;
  for (const float x : {0.0f, 0.25f, -0.5f, mix::kLimiterKnee}) {
    EXPECT_FLOAT_EQ(mix::SoftLimit(x), x);
  }
  float last = 0.0f;
  // Sweeps far past full scale in steps of 0.01. Output must never fall, and may rise by no more
  // than the input did, with 0.0001 of slack for float rounding. The negative side must mirror the
  // positive.
  for (float x = 0.0f; x < 20.0f; x += 0.01f) {
    const float y = mix::SoftLimit(x);
    ASSERT_LE(y, 1.0f) << x;
    ASSERT_GE(y, last) << x;
    ASSERT_LE(y - last, 0.0101f) << "no kink at or above the knee, x = " << x;
    EXPECT_FLOAT_EQ(mix::SoftLimit(-x), -y);
    last = y;
  }
}

TEST(SoundMix, PileUpOfEffectsOverMusicNeverClipsOrWraps) {
  namespace mix = kit::sound::mix;
  constexpr int kFrames = 256;
  // Eight effects at full scale and full volume over full-scale music, in both polarities.
  for (const int16_t level : {int16_t{32767}, int16_t{-32768}}) {
    const std::vector<int16_t> effect = Constant(kFrames, level);
    std::vector<float> sum(kFrames * 2, 0.0f);
    for (int i = 0; i < 8; ++i) {
      // A fresh ramp for each voice, as AddVoice takes it by pointer and advances it.
      mix::Ramp steady;
      mix::AddVoice(effect.data(), kFrames, 2, 1.0f, &steady, sum.data());
    }
    std::vector<int16_t> out = Constant(kFrames, level);
    mix::Ramp music;
    // Nine full-scale signals meet here, roughly 295000 before gain, far beyond 16 bits.
    mix::FinishBlock(out.data(), sum.data(), kFrames, 2, 1.0f, &music, mix::kMasterGain);
    for (const int16_t v : out) {
      // The bound is symmetric, so -32768 would fail too; the cast to int keeps the comparison in
      // plain integers.
      ASSERT_LE(std::abs(static_cast<int>(v)), 32767);
      ASSERT_EQ(v > 0, level > 0) << "a sum past full scale must not wrap round";
    }
  }
  // A quiet effect only goes through the master gain.
  const std::vector<int16_t> quiet = Constant(4, 3277);
  std::vector<float> sum(8, 0.0f);
  mix::Ramp steady;
  mix::AddVoice(quiet.data(), 4, 2, 0.5f, &steady, sum.data());
  std::vector<int16_t> out = Constant(4, 0);
  mix::Ramp music;
  mix::FinishBlock(out.data(), sum.data(), 4, 2, 1.0f, &music, mix::kMasterGain);
  // 3277 is about a tenth of full scale; at volume 0.5 it becomes 1638.5, low enough for the
  // limiter to leave alone, so only the master gain remains to be applied.
  EXPECT_NEAR(out[0], 3277 * 0.5 * mix::kMasterGain, 2);
}

}  // namespace
