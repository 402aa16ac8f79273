/*
 * Lets the player pick a starting wave and level within the limits of the practice record and
 * passes the choice to the game scene through the data container. Init reads the limits and the
 * last choice, Update changes the choice, and End writes it back so that a later visit with the
 * same container opens on it. A most_wave_ of 0 means nothing has been reached yet: the scene then
 * shows an explanation and accepts only the way back.
 */
#include "app/scenes/practice_setup.h"

#include <algorithm>
#include <utility>

#include "app/scenes/game_tape.h"
#include "app/scenes/screen_manager.h"
#include "app/scenes/taped_game.h"
#include "base/log.h"
#include "base/texts.h"
#include "game/back_ground.h"
#include "kit/font.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

constexpr int kLeft = 20;
constexpr int kTop = 20;
constexpr int kRowPitch = 24;
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0x909090;
constexpr int kYellow = 0xFFE060;
constexpr const char* kMusic = "Information";
constexpr const char* kWaveKey = "PracticeWave";
constexpr const char* kLevelKey = "PracticeLevel";

}  // namespace

PracticeSetup::PracticeSetup() : PracticeSetup(SceneManager::GetInstance()) {}

PracticeSetup::PracticeSetup(SceneManager& scenes)
    : scenes_(scenes), background_(std::make_unique<BackGround>()) {}

PracticeSetup::~PracticeSetup() = default;

unsigned int PracticeSetup::ExpForLevel(int level) {
  // Level n is reached at 200 * (n * n - 1) experience.
  const auto n = static_cast<unsigned int>(std::max(level, 1));
  // Level 1 gives 0, level 2 gives 200 * 3 = 600 and level 3 gives 200 * 8 = 1600. The floor of 1
  // above keeps n * n - 1 from wrapping below zero.
  return 200u * (n * n - 1u);
}

int PracticeSetup::Init(std::shared_ptr<DataContainer> data) {
  Scene::Init(std::move(data));
  background_->ChangePattern(0);
  if (const PracticeRecord* record = TapeDeck::GetInstance().practice()) {
    most_wave_ = record->wave();
    // Once a wave has been reached the level row needs at least one value to offer, even if the
    // record holds level 0.
    most_level_ = std::max(record->level(), most_wave_ > 0 ? 1 : 0);
  }
  int32_t wave = 1;
  int32_t level = 1;
  if (data_ != nullptr) {
    data_->Get(kWaveKey, wave);
    data_->Get(kLevelKey, level);
  }
  // The stored choice may lie beyond the record, so 9 with a best wave of 6 becomes 6. The upper
  // bound is held at 1 or more because std::clamp needs it no lower than the lower bound.
  wave_ = std::clamp(wave, 1, std::max(most_wave_, 1));
  level_ = std::clamp(level, 1, std::max(most_level_, 1));
  return 0;
}

int PracticeSetup::End() {
  if (data_ != nullptr) {
    data_->Set(kWaveKey, wave_);
    data_->Set(kLevelKey, level_);
    if (leaving_) data_->Set("TitleState", 1);
  }
  return Scene::End();
}

void PracticeSetup::Update() {
  SoundManager& sounds = SoundManager::GetInstance();
  if (!sounds.IsCurrentMusic(kMusic)) sounds.PlayMusic(kMusic, true);
  background_->Advance();
  if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack)) {
    leaving_ = true;
    scenes_.RequestScene("Title", "NULL");
    sounds.PlaySound("Cancel");
    return;
  }
  // Leaving is handled above this test, so the player can go back even when there is nothing to
  // choose.
  if (most_wave_ == 0) return;
  if (key_->IsKeyPressed(Key::kUp) || key_->IsKeyPressed(Key::kDown)) {
    row_ = 1 - row_;
    sounds.PlaySound("Select");
  }
  // A reference, so the Left and Right steps below change whichever row is chosen. Values run from
  // 1 to `most` and wrap: with a most of 6, Right turns 6 into 1 and Left turns 1 into 6.
  int& value = row_ == 0 ? wave_ : level_;
  const int most = row_ == 0 ? most_wave_ : most_level_;
  if (key_->IsKeyPressed(Key::kRight)) {
    value = value < most ? value + 1 : 1;
    sounds.PlaySound("Select");
  }
  if (key_->IsKeyPressed(Key::kLeft)) {
    value = value > 1 ? value - 1 : most;
    sounds.PlaySound("Select");
  }
  if (key_->IsKeyPressed(Key::kJump)) Start();
}

void PracticeSetup::Start() {
  // The stage starts at the wave as a continue starts it, with the chosen level's experience
  // and no score.
  data_->Set("GameInitializerID", "NormalStageInitializer");
  data_->Set("GameStartEvent", "StartEvent");
  data_->Set("GameStartEventParam", wave_);
  data_->Set("ContinueFlag", true);
  data_->Set("PlayerEXP", static_cast<uint32_t>(ExpForLevel(level_)));
  data_->Set("Score", static_cast<uint32_t>(0));
  data_->Set(TapedGame::kTapeRequest, true);
  data_->Set(TapedGame::kPracticeRequest, true);
  Log("練習を始めます。(ウェーブ%d, レベル%d)\n", wave_, level_);
  scenes_.RequestScene("Game", "NULL");
  SoundManager::GetInstance().PlaySound("Define");
}

std::vector<std::string> PracticeSetup::Lines() const {
  if (most_wave_ == 0) {
    return {Text(TextKey::kPracticeTitle), "", Text(TextKey::kPracticeNothing),
            Text(TextKey::kPracticeHow)};
  }
  return {Text(TextKey::kPracticeHeading), "",
          FormatText(TextKey::kPracticeWave, wave_, most_wave_),
          FormatText(TextKey::kPracticeLevel, level_, most_level_)};
}

void PracticeSetup::Draw() {
  ScreenManager::GetInstance().PushScreen();
  background_->Draw();
  const int font = kit::font::Default();
  const int height = GetDrawSize().second;
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = kTop + kRowPitch * static_cast<int>(i);
    const bool chosen = most_wave_ > 0 && static_cast<int>(i) == row_ + 2;
    if (chosen) kit::font::Draw(kLeft - 14, y, "⇒", kYellow, font);
    kit::font::Draw(kLeft + 4, y, lines[i].c_str(), chosen ? kYellow : kWhite, font);
  }
  kit::font::Draw(kLeft, height - kRowPitch - 4,
                  Text(most_wave_ > 0 ? TextKey::kPracticeHelp : TextKey::kBackWithA), kGrey, font);
  // The glow reads the screen pushed at the start of Draw, so it comes after everything that
  // should shine.
  ScreenManager::GetInstance().ApplyGlow();
}
