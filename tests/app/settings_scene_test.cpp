/*
 * Drives a SettingsScene with simulated key presses and checks what they leave on the screen, in
 * the applied settings and in velmora.ini. The fixture writes a known INI file, loads and applies
 * it, then starts the scene, so a test can compare the file afterwards with kSettingsFile. The
 * helpers walk to a row or page with the scene's own keys, and the tests read back its lines, the
 * key bindings, the sound log and the file. Settings, bindings and the INI store outlive one
 * scene, so the fixture has to reset them around each test.
 */
#include "app/scenes/settings_scene.h"

#include <algorithm>

#include "kit/sound.h"
#include "kit/window.h"
#include "resources/accessibility.h"
#include "resources/comfort_settings.h"
#include "title_fixture.h"

namespace {

using namespace kit::input;
using title_test::SceneTest;

// The shipped file's shape: notes, the game's own sections and the player's.
constexpr const char* kSettingsFile =
    "; notes\n"
    "[Init]\n"
    "DrawWidth=800\n"
    "DrawHeight=600\n"
    "[Controls]\n"
    "; how far the stick must move\n"
    "DeadZone = 25\n"
    "\n"
    "[Sound]\n"
    "MusicVolume = 100\n";

// Rows of the keyboard page: the pages, then the actions in the file's order, then restore.
constexpr int kJumpRow = 1;
constexpr int kShotRow = 2;
constexpr int kExtra1Row = 11;
constexpr int kKeyboardRestoreRow = 15;

int Code(const char* name) { return KeyCodeFromName(name); }

class SettingsSceneTest : public SceneTest {
 protected:
  // The order matters: the file must exist before LoadINI reads it, the store is emptied first so
  // no earlier test's entries remain, and the settings are applied before the scene starts on
  // them.
  void SetUp() override {
    SceneTest::SetUp();
    dir_.Write("velmora.ini", kSettingsFile);
    INILoader::Store().clear();
    ASSERT_EQ(INILoader::LoadINI(), 0);
    kit::test::ClearKeyBindings();
    ApplyComfortSettings(ReadComfortSettings(INILoader::Store(), INILoader::Path()));
    LoadContent();
    settings_ = std::make_unique<SettingsScene>(*scenes_);
    ASSERT_EQ(settings_->Init(scenes_->Data()), 0);
  }
  // A test may have ended the scene already, so End runs only while it is initialized. The scene
  // was built on *scenes_ and is destroyed before the base fixture tears down.
  void TearDown() override {
    if (settings_->IsInitialized()) settings_->End();
    settings_.reset();
    ApplyComfortSettings(ComfortSettings());
    kit::test::ClearKeyBindings();
    SceneTest::TearDown();
  }

  void Press(std::initializer_list<int> keys) { Frame(*settings_, keys); }
  // Moves only downwards and relies on the rows wrapping to reach one above. The limit of 20
  // presses keeps a wrong row number from looping forever; the assertion then fails, but it
  // returns from this helper only, not from the test.
  void ToRow(int row) {
    for (int i = 0; i < 20 && settings_->row() != row; ++i) Press({kDown});
    ASSERT_EQ(settings_->row(), row);
  }
  // Goes to row 0 first, because Right changes a value or does nothing on the other rows.
  void ToPage(int page) {
    ToRow(0);
    for (int i = 0; i < 5 && settings_->page() != page; ++i) Press({kRight});
    ASSERT_EQ(settings_->page(), page);
  }
  std::string Value(int row) const { return settings_->Lines().at(row).value; }
  std::string File() const { return dir_.Read("velmora.ini"); }
  // The newlines on both sides make this match whole lines, so "Jump = K" is not found inside a
  // longer entry. The argument may span several lines, which also checks their order; the file's
  // very first line can never match.
  bool FileHas(const std::string& line) const {
    return File().find("\n" + line + "\n") != std::string::npos;
  }

  std::unique_ptr<SettingsScene> settings_;
};

TEST_F(SettingsSceneTest, PagesTurnOnTheirRowAndAOrEscapeGoBackToTheTitleMenu) {
  EXPECT_EQ(settings_->page(), SettingsScene::kKeyboard);
  Press({kRight});
  EXPECT_EQ(settings_->page(), SettingsScene::kController);
  Press({kLeft});
  // The first Left undoes the Right above, and this second one steps back past the first page.
  Press({kLeft});
  EXPECT_EQ(settings_->page(), SettingsScene::kLanguage) << "the pages wrap round";
  Press({kC});
  EXPECT_EQ(settings_->page(), SettingsScene::kKeyboard) << "C on the pages row turns on";
  // One sound for each page turn so far: Right, Left, Left and C.
  EXPECT_EQ(Played("Select"), 4);
  Press({kUp});
  EXPECT_EQ(settings_->row(), kKeyboardRestoreRow) << "the rows wrap round";
  Press({kRight});
  EXPECT_EQ(settings_->page(), SettingsScene::kKeyboard) << "only the pages row turns pages";
  EXPECT_TRUE(requested_.empty());

  for (int back : {kA, kEscape}) {
    requested_.clear();
    kit::test::ClearSoundLog();
    Press({back});
    EXPECT_EQ(requested_, std::vector<std::string>{"Title"});
    EXPECT_EQ(Played("Cancel"), 1);
    // Starts at a value other than the expected 1, so an entry that was never set cannot pass.
    int state = 0;
    EXPECT_EQ(scenes_->Data()->Get("TitleState", state), 0);
    EXPECT_EQ(state, 1) << "the title opens at its menu";
  }
}

TEST_F(SettingsSceneTest, ACapturedKeyIsWrittenSwapsWithItsOwnerAndEscapeCancels) {
  ToRow(kJumpRow);
  EXPECT_EQ(Value(kJumpRow), "C");
  Press({kC});
  EXPECT_TRUE(settings_->capturing());
  Press({kEscape});
  EXPECT_FALSE(settings_->capturing());
  EXPECT_TRUE(requested_.empty()) << "Escape in a capture only cancels it";
  // Compares the whole file, so a cancelled capture may not even rewrite it in another form.
  EXPECT_EQ(File(), kSettingsFile);

  Press({kC});
  Press({Code("K")});
  EXPECT_FALSE(settings_->capturing());
  EXPECT_EQ(KeysForBit(kPadButton3), std::vector<int>{Code("K")});
  EXPECT_TRUE(FileHas("Jump = K")) << File();

  // A, the shot's key, taken for the jump: the shot gets the jump's key instead.
  Press({Code("K")});
  // Outside a capture A would leave the screen; here K, now the jump's key, has just opened one,
  // so A is taken as the new key.
  Press({kA});
  EXPECT_EQ(KeysForBit(kPadButton3), std::vector<int>{kA});
  EXPECT_EQ(KeysForBit(kPadButton4), std::vector<int>{Code("K")});
  EXPECT_EQ(Value(kShotRow), "K");
  EXPECT_TRUE(FileHas("Jump = A")) << File();
  EXPECT_TRUE(FileHas("Shot = K")) << File();
  // rfind with position 0 matches only at the very start, which makes this a prefix test.
  EXPECT_EQ(File().rfind("; notes\n[Init]\nDrawWidth=800\n", 0), 0u) << "the rest as it was";
  EXPECT_TRUE(FileHas("; how far the stick must move\nDeadZone = 25")) << File();

  // The window's own keys are not taken; the capture waits for another key.
  Press({kA});
  // The A pressed just before opened this capture instead of going back, since the swap made A the
  // jump's key.
  Press({kF11});
  EXPECT_TRUE(settings_->capturing());
  Press({Code("J")});
  EXPECT_EQ(KeysForBit(kPadButton3), std::vector<int>{Code("J")});
}

TEST_F(SettingsSceneTest, TheScreensOwnActionsAreNeverLeftWithoutAKey) {
  // Extra1 without a key asks for C, the jump's only key: the jump would have none.
  ChangeComfortSetting(kControlsSection, "Extra1", std::string(""));
  // Read after Extra1 was emptied, so the later comparison shows only what the refused capture
  // does to the file.
  const std::string before = File();
  ToRow(kExtra1Row);
  EXPECT_EQ(Value(kExtra1Row), "(なし)");
  Press({kC});
  kit::test::ClearSoundLog();
  // The first C opened the capture and this one is the key asked for. A swap would hand the jump
  // Extra1's old key, and there is none.
  Press({kC});
  EXPECT_FALSE(settings_->capturing());
  EXPECT_EQ(Played("Cancel"), 1);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(KeysForBit(kPadButton3), std::vector<int>{kC});

  // A key of an action outside the menu may be left behind: Heal's S goes to Extra1.
  Press({kC});
  Press({kS});
  EXPECT_EQ(KeysForBit(kPadButton7), std::vector<int>{kS});
  // Extra1 had no key to give in exchange, so Heal ends with none, which is allowed here.
  EXPECT_TRUE(KeysForBit(kPadButton5).empty());
}

TEST_F(SettingsSceneTest, RestoringTheDefaultsTakesThePagesEntriesOutOfTheFile) {
  ToRow(kJumpRow);
  kit::test::ClearSoundLog();
  Press({kC});
  Press({Code("K")});
  ToRow(kKeyboardRestoreRow);
  Press({kC});
  // Counted from before the capture: opening it and taking K make the two, so the C on the restore
  // row added nothing.
  EXPECT_EQ(Played("Define"), 2) << "C no longer decides";
  // K is the jump's key by now and therefore the one that decides, so this press restores the
  // defaults.
  Press({Code("K")});
  EXPECT_EQ(KeysForBit(kPadButton3), std::vector<int>{kC});
  EXPECT_EQ(File(), kSettingsFile);

  // The controller's page: its entries go, the dead zone goes back to its default.
  Press({kDown});
  // The Down before it wrapped from the last row to the pages row, the only place where Right
  // turns the page.
  Press({kRight});
  ASSERT_EQ(settings_->page(), SettingsScene::kController);
  // The same number as the keyboard page's restore row, but this page is longer: restore comes one
  // row further down.
  const int dead_zone_row = 15;
  ToRow(dead_zone_row);
  Press({kLeft});
  // One step is 5, from the file's 25 down to 20.
  EXPECT_EQ(DeadZone(), 20);
  EXPECT_TRUE(FileHas("DeadZone = 20")) << File();
  EXPECT_EQ(settings_->Lines().at(0).value, "コントローラ");
  Press({kDown});
  Press({kC});
  EXPECT_EQ(DeadZone(), kDefaultDeadZonePercent);
  // The text matches in full, so the DeadZone line stays in the file with 25 again, and the
  // comment above it is kept.
  EXPECT_EQ(File(), kSettingsFile);
}

TEST_F(SettingsSceneTest, EveryValueStepsIsAppliedAtOnceAndWritten) {
  ToPage(SettingsScene::kSound);
  Press({kDown});
  Press({kLeft});
  int music = 0, effects = 0;
  kit::sound::PlayerVolumes(&music, &effects);
  EXPECT_EQ(music, 95);
  EXPECT_TRUE(FileHas("MusicVolume = 95")) << File();
  Press({kDown});
  kit::test::ClearSoundLog();
  Press({kRight});
  Press({kLeft});
  kit::sound::PlayerVolumes(&music, &effects);
  // Right at 100 must not move the value: had it gone to 105, the Left after it would give 100
  // instead of 95.
  EXPECT_EQ(effects, 95) << "100 is the most";
  // The Right that could go no higher plays the sound as well.
  EXPECT_EQ(Played("PlayerShoot"), 2) << "each step is heard";
  EXPECT_TRUE(FileHas("EffectVolume = 95")) << File();

  ToPage(SettingsScene::kDisplay);
  // The page's rows are then taken in order with Down: scaling at 2, vsync at 3, the renderer at 4
  // and the draw threads at 5.
  ToRow(2);
  Press({kRight});
  EXPECT_EQ(AppliedComfortSettings().scaling, kit::win::kSmooth);
  Press({kDown});
  Press({kC});
  EXPECT_FALSE(AppliedComfortSettings().vsync);
  Press({kDown});
  Press({kRight});
  Press({kDown});
  Press({kLeft});
  EXPECT_EQ(AppliedComfortSettings().renderer, kit::win::kRendererSoftware);
  EXPECT_EQ(AppliedComfortSettings().draw_threads, 8) << "from automatic down to the most";
  // One search across several lines also proves that the new section holds its entries in this
  // order, with nothing between them.
  EXPECT_TRUE(
      FileHas("[Display]\nScaling = Smooth\nVSync = 0\nRenderer = software\nDrawThreads = 8"))
      << File();

  ToPage(SettingsScene::kAccessibility);
  ToRow(1);
  Press({kLeft});
  Press({kDown});
  Press({kRight});
  Press({kDown});
  Press({kLeft});
  const Accessibility& now = Accessibility::Current();
  EXPECT_EQ(now.shake_percent, 90);
  EXPECT_EQ(now.flashes, Accessibility::kFlashesReduced);
  EXPECT_EQ(now.glow, Accessibility::kGlowOff) << "the choices wrap round";
  EXPECT_TRUE(FileHas("[Accessibility]\nScreenShake = 90\nFlashes = Reduced\nGlow = Off"))
      << File();
  EXPECT_EQ(settings_->Lines().at(3).value, "なし");
}

// The screen itself turns to the new language on the step that chose it.
TEST_F(SettingsSceneTest, TheLanguageRowSwitchesEveryTextAtOnceAndIsWritten) {
  ToPage(SettingsScene::kLanguage);
  ToRow(1);
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Collects each label with its value, so comparing the whole list catches a line left in the old
  // language as well as one too many.
  const auto shown = [this] {
    Lines lines;
    for (const auto& line : settings_->Lines()) lines.emplace_back(line.label, line.value);
    return lines;
  };
  EXPECT_EQ(shown(), (Lines{{"ページ", "言語"}, {"言語", "日本語"}}));
  // Cleared only now because turning pages on the way here plays Select too.
  kit::test::ClearSoundLog();
  Press({kRight});
  EXPECT_EQ(CurrentLanguage(), Language::kEnglish);
  EXPECT_EQ(AppliedComfortSettings().language, Language::kEnglish);
  EXPECT_EQ(shown(), (Lines{{"Page", "Language"}, {"Language", "English"}}));
  EXPECT_TRUE(FileHas("[General]\nLanguage = en")) << File();
  Press({kRight});
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese) << "the choices wrap round";
  Press({kC});
  EXPECT_EQ(CurrentLanguage(), Language::kEnglish) << "C steps as Right does";
  Press({kLeft});
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
  EXPECT_TRUE(FileHas("[General]\nLanguage = ja")) << File();
  // Right, Right, C and Left since the log was cleared.
  EXPECT_EQ(Played("Select"), 4) << "each step is heard";
}

TEST_F(SettingsSceneTest, AValueTheGameCannotUseIsRefusedAsWhenReadFromTheFile) {
  // The call still returns 0 for a refused value; the refusal shows only in the log and in the
  // applied volume, which stays at 100.
  EXPECT_EQ(ChangeComfortSetting(kSoundSection, "MusicVolume", std::string("150")), 0);
  EXPECT_TRUE(
      log_.Contains("\"velmora.ini\"の[Sound]のMusicVolumeが不正です。(「150」は0から100"
                    "までの整数ではありません)既定の設定のままにします。"))
      << log_.Text();
  EXPECT_EQ(AppliedComfortSettings().music_volume, 100);
}

TEST_F(SettingsSceneTest, TheCheckValuesFollowThePageTheRowAndTheCapture) {
  CheckValues values;
  Press({kRight});
  Press({kDown});
  // On an action's row C opens a capture, which is what sets settings_capture to 1 below.
  Press({kC});
  settings_->AddCheckValues(values);
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(values.entries(),
            (Entries{{"settings_page", "1"}, {"settings_row", "1"}, {"settings_capture", "1"}}));
}

}  // namespace
