/*
 * Follows settings text through its whole path: it is parsed into sections, read into a
 * ComfortSettings value, and applied to the state that input, language, drawing and sound use. The
 * tests of reading look at the returned value and the captured log, while the tests of applying
 * ask Key, CurrentLanguage, Accessibility and the sound layer what is now in force. Applied
 * settings outlive a test, so the fixture puts the defaults back. The last test sends a remapped
 * key through the frame loop and a replay file.
 */
#include "app/comfort_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/replay/replay_session.h"
#include "app/win_main.h"
#include "base/log.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "support/scratch_dir.h"

namespace {

using namespace kit::input;

// Runs the given callback on each Update, which lets a test press keys and take samples from
// inside the running loop.
class ScriptScene : public Scene {
 public:
  explicit ScriptScene(std::function<void()> action) : action_(std::move(action)) {}
  void Update() override { action_(); }
  void Draw() override {}

 private:
  std::function<void()> action_;
};

// Fills a store of its own, so entries from an earlier text cannot leak into the next read.
IniSections Parsed(const std::string& text) {
  IniSections store;
  INILoader::Parse(text, store);
  return store;
}

class ComfortSettingsTest : public ::testing::Test {
 protected:
  ComfortSettingsTest() {
    // Leftover keys and bindings go first, so the pad map is set up on a clean input state.
    kit::test::ReleaseAll();
    kit::test::ClearKeyBindings();
    key_.SetupPadMap();
  }
  ~ComfortSettingsTest() override {
    // The defaults are applied before the bindings are cleared, so whatever bindings that call
    // puts in place are gone for the next test too.
    ApplyComfortSettings(ComfortSettings());
    kit::test::ClearKeyBindings();
    kit::test::ReleaseAll();
  }

  // The text stands for the complete settings: an entry it leaves out goes back to its default and
  // does not keep the value of an earlier Apply.
  void Apply(const std::string& text) {
    ApplyComfortSettings(ReadComfortSettings(Parsed(text), "velmora.ini"));
  }

  // The logical keys 1-13 held while `code` alone is down.
  std::vector<int> HeldWith(int code) {
    // The update with everything released clears what key_ remembers from the previous call. That
    // is needed because the release at the end of this method is not followed by an update.
    kit::test::ReleaseAll();
    key_.Update();
    kit::test::Key(code, true);
    key_.Update();
    std::vector<int> held;
    for (int logical = 1; logical <= 13; ++logical) {
      if (key_.IsKeyHeld(logical)) held.push_back(logical);
    }
    kit::test::ReleaseAll();
    return held;
  }

  logging::Capture log_;
  Key key_;
};

TEST_F(ComfortSettingsTest, WithoutTheSectionsEverythingKeepsItsDefault) {
  // The sections checked here are absent, which counts as normal and logs nothing.
  const ComfortSettings read = ReadComfortSettings(Parsed("[Init]\nWindowMode=1\n"), "v.ini");
  EXPECT_TRUE(read.remaps.empty());
  EXPECT_EQ(read.dead_zone_percent, kDefaultDeadZonePercent);
  EXPECT_EQ(read.scaling, kit::win::kStretch);
  EXPECT_TRUE(read.vsync);
  EXPECT_EQ(read.music_volume, 100);
  EXPECT_EQ(read.effect_volume, 100);
  EXPECT_TRUE(log_.Text().empty()) << log_.Text();
}

TEST_F(ComfortSettingsTest, GoodEntriesAreRead) {
  const ComfortSettings read = ReadComfortSettings(
      Parsed("[Controls]\nJump = K, Space\nPadShot = b, righttrigger\nDeadZone = 40\nExtra1 =\n"
             "[Display]\nScaling = Whole\nVSync = 0\nRenderer = Software\nDrawThreads = 3\n"
             "[Sound]\nMusicVolume = 30\nEffectVolume = 0\n"),
      "v.ini");
  EXPECT_EQ(read.dead_zone_percent, 40);
  EXPECT_EQ(read.scaling, kit::win::kWhole);
  EXPECT_FALSE(read.vsync);
  EXPECT_EQ(read.renderer, kit::win::kRendererSoftware);
  EXPECT_EQ(read.draw_threads, 3);
  EXPECT_EQ(read.music_volume, 30);
  EXPECT_EQ(read.effect_volume, 0);
  ASSERT_EQ(read.remaps.size(), 3u);
  // The entries are told apart by pad_bit, so the test does not depend on their order.
  for (const auto& remap : read.remaps) {
    if (remap.pad_bit == kPadButton3) {
      EXPECT_EQ(remap.keys, (std::vector<int>{0x25, kSpace}));
      // An entry that names keyboard keys leaves the controls unset. That differs from the empty
      // Extra1 entry below, which gives a list with nothing in it.
      EXPECT_FALSE(remap.controls);
    } else if (remap.pad_bit == kPadButton4) {
      EXPECT_EQ(remap.controls, (std::vector<int>{1, kRightTrigger}));
    } else {
      EXPECT_EQ(remap.pad_bit, kPadButton7);
      EXPECT_EQ(remap.keys, std::vector<int>{}) << "an empty entry unbinds the key";
    }
  }
  EXPECT_TRUE(log_.Text().empty()) << log_.Text();
}

TEST_F(ComfortSettingsTest, BadEntriesAreLoggedAndKeepTheirDefault) {
  // Each row holds one bad entry and a part of the log line it must cause. Both sides of a range
  // are covered, such as DeadZone 101 above 100 and MusicVolume -1 below 0, as well as text that
  // merely starts with a number, such as 50%.
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"[Controls]\nJump = K, Banana\n",
       "\"v.ini\"の[Controls]のJumpが不正です。(「Banana」はキーの名前ではありません)"},
      {"[Controls]\nJump = K,,C\n", "[Controls]のJumpが不正です。(空の名前があります)"},
      {"[Controls]\nPadJump = dpup\n",
       "[Controls]のPadJumpが不正です。(「dpup」はコントローラのボタンの名前ではありません)"},
      {"[Controls]\nFly = F\n", "\"v.ini\"の[Controls]に不明な項目Flyがあります。"},
      {"[Controls]\nDeadZone = 101\n",
       "[Controls]のDeadZoneが不正です。(「101」は0から100までの整数ではありません)"},
      {"[Display]\nScaling = Huge\n",
       "[Display]のScalingが不正です。(「Huge」はStretch、Smooth、Wholeのどれでもありません)"},
      {"[Display]\nVSync = yes\n",
       "[Display]のVSyncが不正です。(「yes」は0から1までの整数ではありません)"},
      {"[Display]\nDrawThreads = 9\n",
       "[Display]のDrawThreadsが不正です。(「9」は0から8までの整数ではありません)"},
      {"[Display]\nRenderer = vulkan\n",
       "[Display]のRendererが不正です。("
       "「vulkan」はauto、software、acceleratedのどれでもありません)"},
      {"[Sound]\nMusicVolume = -1\n",
       "[Sound]のMusicVolumeが不正です。(「-1」は0から100までの整数ではありません)"},
      {"[Sound]\nEffectVolume = 50%\n",
       "[Sound]のEffectVolumeが不正です。(「50%」は0から100までの整数ではありません)"},
      {"[Accessibility]\nScreenShake = 150\n",
       "[Accessibility]のScreenShakeが不正です。(「150」は0から100までの整数ではありません)"},
      {"[Accessibility]\nFlashes = Dim\n",
       "[Accessibility]のFlashesが不正です。(「Dim」はNormal、Reduced、Offのどれでもありません)"},
      {"[Accessibility]\nGlow = 75\n",
       "[Accessibility]のGlowが不正です。(「75」は100、50、Offのどれでもありません)"},
      {"[General]\nLanguage = EN\n",
       "[General]のLanguageが不正です。(「EN」はja、enのどれでもありません)"},
  };
  for (const auto& c : cases) {
    // Without this, a message from an earlier row could satisfy the search.
    log_.Clear();
    const ComfortSettings read = ReadComfortSettings(Parsed(c.text), "v.ini");
    EXPECT_TRUE(log_.Contains(c.line)) << c.text << "\n" << log_.Text();
    // A list with one bad name is dropped whole: for \"K, Banana\" the valid K is not kept either.
    EXPECT_TRUE(read.remaps.empty()) << c.text;
    EXPECT_EQ(read.dead_zone_percent, kDefaultDeadZonePercent) << c.text;
    EXPECT_EQ(read.scaling, kit::win::kStretch) << c.text;
    EXPECT_TRUE(read.vsync) << c.text;
    EXPECT_EQ(read.renderer, kit::win::kRendererAuto) << c.text;
    EXPECT_EQ(read.draw_threads, 0) << c.text;
    EXPECT_EQ(read.music_volume, 100) << c.text;
    EXPECT_EQ(read.effect_volume, 100) << c.text;
    EXPECT_EQ(read.accessibility.shake_percent, 100) << c.text;
    EXPECT_EQ(read.accessibility.flashes, Accessibility::kFlashesNormal) << c.text;
    EXPECT_EQ(read.accessibility.glow, Accessibility::kGlowFull) << c.text;
    EXPECT_EQ(read.language, Language::kJapanese) << c.text;
  }
}

TEST_F(ComfortSettingsTest, TheLanguageIsReadAndApplied) {
  Apply("[General]\nLanguage = en\n");
  EXPECT_EQ(CurrentLanguage(), Language::kEnglish);
  Apply("[General]\nLanguage = ja\n");
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
  // English has to be in force first, otherwise the Japanese expected below could be left over
  // from the Apply before.
  Apply("[General]\nLanguage = en\n");
  Apply("[Sound]\nMusicVolume = 50\n");
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese) << "a left-out entry is the default";
  EXPECT_TRUE(log_.Text().empty()) << log_.Text();
}

TEST_F(ComfortSettingsTest, AccessibilityIsReadAndReachesTheDrawing) {
  Apply("[Accessibility]\nScreenShake = 30\nFlashes = Reduced\nGlow = Off\n");
  EXPECT_EQ(Accessibility::Current().shake_percent, 30);
  EXPECT_EQ(Accessibility::Current().flashes, Accessibility::kFlashesReduced);
  EXPECT_EQ(Accessibility::Current().glow, Accessibility::kGlowOff);
  EXPECT_EQ(AppliedComfortSettings().accessibility.shake_percent, 30);
  // ScreenShake is left out while 30 is in force, so the 100 expected below has to come from the
  // default.
  Apply("[Accessibility]\nFlashes = Off\nGlow = 50\n");
  EXPECT_EQ(Accessibility::Current().shake_percent, 100) << "a left-out entry is the default";
  EXPECT_EQ(Accessibility::Current().flashes, Accessibility::kFlashesOff);
  EXPECT_EQ(Accessibility::Current().glow, Accessibility::kGlowHalf);
  EXPECT_TRUE(log_.Text().empty()) << log_.Text();
}

TEST_F(ComfortSettingsTest, ARemappedKeyReplacesTheDefaultOnlyForItsLogicalKey) {
  // Space means Pause by default. Binding it explicitly as well shows that the Pause entry
  // displaces both.
  BindKeyToPad(kPadButton12, kSpace);
  Apply("[Controls]\nJump = K\nPause = P\n");
  EXPECT_EQ(HeldWith(0x25), std::vector<int>{Key::kJump}) << "K jumps";
  EXPECT_EQ(HeldWith(kC), std::vector<int>{}) << "C no longer does";
  EXPECT_EQ(HeldWith(0x19), std::vector<int>{Key::kPause}) << "P pauses";
  EXPECT_EQ(HeldWith(kSpace), std::vector<int>{}) << "Space no longer does, bound or not";
  EXPECT_EQ(HeldWith(kA), std::vector<int>{Key::kShot}) << "the other keys stay";

  // Back to the defaults, as for a settings file without the section.
  ApplyComfortSettings(ComfortSettings());
  EXPECT_EQ(HeldWith(kC), std::vector<int>{Key::kJump});
  EXPECT_EQ(HeldWith(kSpace), std::vector<int>{Key::kPause});
  EXPECT_EQ(HeldWith(0x25), std::vector<int>{});
}

TEST_F(ComfortSettingsTest, VolumesReachTheSoundLayer) {
  Apply("[Sound]\nMusicVolume = 35\nEffectVolume = 80\n");
  int music = -1;
  int effects = -1;
  kit::sound::PlayerVolumes(&music, &effects);
  EXPECT_EQ(music, 35);
  EXPECT_EQ(effects, 80);
  // 101 is over the limit of 100, so the call reports -1 and the music volume stays at 35.
  EXPECT_EQ(kit::sound::SetPlayerVolumes(101, 50), -1);
  kit::sound::PlayerVolumes(&music, &effects);
  EXPECT_EQ(music, 35) << "a refused value changes nothing";
}

// A run recorded while a remapped key is held: the recording keeps what the key meant, so the
// playback jumps in the same frames with the default keys in force.
TEST_F(ComfortSettingsTest, ARemappedKeyDrivesARecordedRun) {
  // Becomes the working directory, so the bare replay name used below lands in it.
  ScratchDir dir;
  kit::win::SetSurface(32, 24, 32, 60);
  ASSERT_EQ(kit::win::Start(), 0);
  Apply("[Controls]\nJump = K\n");

  // Both runs use this one function, with a new session, key, counter and scene manager each time.
  // What carries over is the applied settings and the replay file.
  auto run = [&](const ReplayOptions& options, bool press) {
    std::vector<bool> jumping;
    ReplaySession session;
    std::string error;
    EXPECT_TRUE(session.Open(options, &error)) << error;
    FrameRateController pacing;
    FrameCounter counter;
    Key key;
    key.SetupPadMap();
    int frame = 0;
    SceneManager scenes({{"Title", [&] {
                            return std::make_unique<ScriptScene>([&] {
                              ++frame;
                              jumping.push_back(key.IsKeyHeld(Key::kJump));
                              // The sample above is taken before the key changes, so a change
                              // shows one update later. K goes down in update 5 and up in update
                              // 15, so updates 6 to 15 sample true, at indexes 5 to 14. Index 8,
                              // checked below, lies inside that span.
                              if (press) kit::test::Key(0x25, frame >= 5 && frame < 15);
                            });
                          }}});
    scenes.SetRunning(true);
    scenes.RequestScene("Title", "NULL");
    LoopOptions loop;
    loop.frame_limit = 30;
    LoopParts parts{pacing, counter, key, scenes, [](int) { return 0; }, &session};
    EXPECT_EQ(RunFrameLoop(parts, loop), 0);
    EXPECT_EQ(session.Finish(), 0);
    return jumping;
  };

  ReplayOptions record;
  record.record = "remapped.rep";
  const std::vector<bool> recorded = run(record, true);
  ASSERT_GE(recorded.size(), 20u);
  EXPECT_TRUE(recorded[8]) << "K held jumps";

  // K loses its meaning before the playback, and the second run presses nothing, so the jumps it
  // sees have to come from the recording.
  ApplyComfortSettings(ComfortSettings());
  ReplayOptions play;
  play.play = "remapped.rep";
  EXPECT_EQ(run(play, false), recorded);
  kit::win::Stop();
}

}  // namespace
