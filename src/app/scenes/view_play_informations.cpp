/*
 * Shows the play statistics as text over a moving backdrop. Init takes the stored time and frame
 * totals once, and Lines adds the running counter to them each time Draw asks for the rows, so the
 * average frame rate is refreshed by drawing and not by Update. Update handles the music, the way
 * back and the backdrop's motion. End leaves a value in the shared data container for the title to
 * find.
 */
#include "app/scenes/view_play_informations.h"

#include <cstdarg>
#include <cstdio>

#include "app/save/game_play_informations.h"
#include "app/scenes/screen_manager.h"
#include "base/texts.h"
#include "game/back_ground.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/system.h"
#include "resources/sound_manager.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

constexpr int kLeft = 20;
constexpr int kTop = 20;
constexpr int kRowPitch = 20;
constexpr int kWhite = 0xFFFFFF;
constexpr int kTextAlpha = 100;
constexpr const char* kMusic = "Information";
// Used as long as the clear count is zero.
constexpr int kFirstPattern = 0;
// After a clear every visit picks one of the patterns 1 to 7.
constexpr int kClearedPatterns = 6;

}  // namespace

ViewPlayInformations::ViewPlayInformations()
    : ViewPlayInformations(SceneManager::GetInstance(), FrameCounter::GetInstance()) {}

// The counter and the scene manager are borrowed, so both must outlive this scene.
ViewPlayInformations::ViewPlayInformations(SceneManager& scenes, FrameCounter& counter)
    : frame_counter_(&counter), background_(std::make_unique<BackGround>()), scenes_(scenes) {}

// Defined here because the header only forward-declares BackGround, and its unique_ptr needs the
// complete type to delete it.
ViewPlayInformations::~ViewPlayInformations() = default;

int ViewPlayInformations::Init(std::shared_ptr<DataContainer> data) {
  Scene::Init(std::move(data));
  const GamePlayInformations& records = GamePlayInformations::GetInstance();
  // Only drawn, so the pick comes from the cosmetic numbers and leaves a replay alone.
  background_->ChangePattern(
      records.GetClearCount() != 0 ? kit::sys::CosmeticRand(kClearedPatterns) + 1 : kFirstPattern);
  // A fixed base for the whole visit; Lines adds the counter to it anew on every call and never
  // writes the sum back.
  stored_frames_ = static_cast<uint64_t>(records.GetTotalFrames());
  stored_seconds_ = static_cast<uint64_t>(records.GetTotalSeconds());
  return 0;
}

// The 1 equals Title::kMenu. With no data container nothing is handed over.
int ViewPlayInformations::End() {
  // The title then opens at its menu rather than at the prompt.
  if (data_ != nullptr) data_->Set("TitleState", 1);
  return Scene::End();
}

void ViewPlayInformations::Update() {
  SoundManager& sounds = SoundManager::GetInstance();
  // Checked every frame, so the music is started only when another piece is current and does not
  // begin again each frame.
  if (!sounds.IsCurrentMusic(kMusic)) sounds.PlayMusic(kMusic, true);
  if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack)) {
    scenes_.RequestScene("Title", "NULL");
    sounds.PlaySound("Cancel");
  }
  background_->Advance();
}

std::vector<std::string> ViewPlayInformations::Lines() {
  const GamePlayInformations& r = GamePlayInformations::GetInstance();
  const uint64_t frames = stored_frames_ + frame_counter_->total_frames();
  // Whole seconds, the fraction cut off. With 120 stored and 5900 ms elapsed this gives 125.
  const uint64_t seconds =
      stored_seconds_ + static_cast<uint64_t>(frame_counter_->ElapsedMs() / 1000);
  // Recomputed once per new second, so never from a total of zero seconds.
  if (seconds != last_seconds_ && seconds != 0) {
    // For example, 7500 frames over 125 seconds give 60.0. Until a first full second exists the
    // initial 60.0 stands.
    average_fps_ = static_cast<double>(frames) / static_cast<double>(seconds);
  }
  last_seconds_ = seconds;

  const auto first = r.GetFirstStart();
  using K = TextKey;
  // The play time is split into hours, minutes and seconds: 3725 seconds become 1, 2 and 5.
  std::vector<std::string> lines = {
      FormatText(K::kRecordFirstStart, first[0], first[1], first[2], first[3], first[4], first[5]),
      FormatText(K::kRecordStarts, r.GetStartCount()),
      FormatText(K::kRecordPlayTime, static_cast<int>(seconds / 3600),
                 static_cast<int>(seconds / 60 % 60),
                 static_cast<int>(seconds - 60 * (seconds / 60)),
                 static_cast<int>(static_cast<uint32_t>(frames))),
      FormatText(K::kRecordFrameRate, average_fps_),
      FormatText(K::kRecordGamePoints, r.GetGamePoints()),
      FormatText(K::kRecordHighScore, r.GetHighScore()),
      FormatText(K::kRecordDefeated, r.GetEnemiesDefeated()),
      FormatText(K::kRecordShots, r.GetShotsFired()),
      FormatText(K::kRecordClones, r.GetClonesMade()),
      FormatText(K::kRecordGameOvers, r.GetGameOverCount()),
      FormatText(K::kRecordContinues, r.GetContinueCount()),
      FormatText(K::kRecordClears, r.GetClearCount()),
  };
  // The rows from here on appear only when their count is not zero, and the rows after them move
  // down to make room.
  if (r.GetNoContinueClearCount() != 0) {
    lines.push_back(FormatText(K::kRecordNoContinueClears, r.GetNoContinueClearCount()));
  }
  if (r.GetErrorStops() >= 1) {
    lines.push_back(FormatText(K::kRecordErrorStops, r.GetErrorStops()));
  }
  if (r.GetTamperDetections() >= 1) {
    lines.push_back(FormatText(K::kRecordTamper, r.GetTamperDetections()));
  }
  // Draw skips the empty string but still counts its index. With no optional rows it is index 12,
  // so the closing row has index 13 and stands at y 20 + 20 * 13 = 280.
  lines.emplace_back();  // a blank row before the way back
  lines.emplace_back(Text(K::kBackWithA));
  return lines;
}

void ViewPlayInformations::Draw() {
  ScreenManager::GetInstance().PushScreen();
  background_->Draw();
  kit::draw::SetBlend(kit::draw::kBlendAlpha, kTextAlpha);
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    kit::font::Draw(kLeft, kTop + kRowPitch * static_cast<int>(i), lines[i].c_str(), kWhite,
                    kit::font::Default());
  }
  // Undoes the text's blend so that it does not carry over into what is drawn next.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  ScreenManager::GetInstance().ApplyGlow();
}
