/*
 * Keeps one full-screen effect at a time and draws it over the picture. Init fills the table of
 * names that Start looks in, so it has to run first. Start sets the kind and puts the counter back
 * to 0; Update then advances the alert's pulse or checks once that the picture exists, and Draw
 * reads the same state without changing it.
 */
#include "game/game_screen_effect.h"

#include <cmath>

#include "base/log.h"
#include "kit/draw.h"
#include "resources/accessibility.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"

namespace {

constexpr const char* kNoName = "NULL";
constexpr const char* kAlertSound = "Warning";
// The alert breathes: one full pulse every 2 pi x 30 frames (about three seconds).
constexpr double kAlertBase = 1.0;
constexpr double kAlertSwing = 150.0;
constexpr double kAlertPeriodFrames = 30.0;

}  // namespace

int GameScreenEffect::Init() {
  const auto [width, height] = GetDrawSize();
  return Init(width, height);
}

int GameScreenEffect::Init(int draw_width, int draw_height) {
  kinds_["Alert"] = kAlert;
  kinds_["FullScreenGraph"] = kFullScreenGraph;
  draw_width_ = draw_width;
  draw_height_ = draw_height;
  return 0;
}

int GameScreenEffect::Start(const std::string& name, const std::string& graphic) {
  // The alert's sound plays again when a running alert is restarted.
  if (name == "Alert") SoundManager::GetInstance().PlaySound(kAlertSound);
  const auto found = kinds_.find(name);
  if (found == kinds_.end()) return -1;
  name_ = name;
  kind_ = found->second;
  graphic_name_ = graphic;
  counter_ = 0;
  return 0;
}

void GameScreenEffect::Stop() {
  name_ = kNoName;
  kind_ = kNone;
  graphic_name_ = kNoName;
}

void GameScreenEffect::Update() {
  if (kind_ == kAlert) {
    ++counter_;
  } else if (kind_ == kFullScreenGraph && counter_ == 0) {
    // The picture is looked for once, on the first frame, so a wrong name is logged once.
    if (GraphicManager::GetInstance().table().count(graphic_name_) == 0) {
      Log("GameScreenEffect::Update FullScreenGraph->指定された画像が存在しません。(%s)\n",
          graphic_name_.c_str());
      Stop();
    } else {
      // A counter of 1 marks the picture as found, so later frames skip the lookup.
      counter_ = 1;
    }
  }
}

// The pulse starts unseen: -149 at frame 0, above 0 from frame 48, and 150 at its peak near frame
// 94.
int GameScreenEffect::AlertBlend(int counter) {
  return static_cast<int>(
      std::trunc(kAlertBase - kAlertSwing * std::cos(counter / kAlertPeriodFrames)));
}

void GameScreenEffect::Draw() const {
  if (kind_ == kAlert) {
    const int flashes = Accessibility::Current().flashes;
    if (flashes == Accessibility::kFlashesOff) return;
    int blend = AlertBlend(counter_);
    // Halving brings the peak from 150 down to 75 and leaves the rhythm as it is.
    if (flashes == Accessibility::kFlashesReduced) blend /= 2;
    kit::draw::SetBlend(kit::draw::kBlendAlpha, blend);
    kit::draw::Box(0, 0, draw_width_, draw_height_, kit::draw::Rgb(255, 0, 0), true);
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  } else if (kind_ == kFullScreenGraph) {
    const int picture = GraphicManager::GetInstance().GetGraphHandle(graphic_name_);
    kit::draw::PictureStretched(0, 0, draw_width_, draw_height_, picture, true);
  }
}
