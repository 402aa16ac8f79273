#include "game/player_meter.h"

#include <algorithm>
#include <cmath>

#include "base/texts.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/screen.h"
#include "resources/graphic_manager.h"
#include "world/player.h"

namespace {

constexpr const char* kRingGauge = "RoundGauge";
constexpr const char* kGaugeBoard = "EXPGaugeBoard";
constexpr const char* kFrame = "PlayerMeterFrame";
// The labels under the frame, edged so that they read over any background; the level larger.
// At 800 x 600 anything smaller than these is hard to read at a glance during a fight.
constexpr const char* kFontFace = "NULL";
constexpr int kFontSize = 16;
constexpr int kLevelFontSize = 22;
constexpr int kFontThickness = 1;
constexpr int kFontType = kit::font::kTypeEdged | kit::font::kTypeAntialiased;
constexpr int kFontEdge = 1;
// The labels start this far under the frame, one line under another.
constexpr int kLabelGap = 4;
constexpr int kLabelLines = 2;
// The ring's centre lies this far below the windows.
constexpr int kRingDrop = 10;
// The small meter: a gold frame round a 50-pixel bar, the face and ring under it.
constexpr int kSmallBarHeight = 50;
constexpr int kSmallFaceDrop = 58;
constexpr int kSmallLevelDrop = 65;

kit::Color White() { return kit::draw::Rgb(255, 255, 255); }
kit::Color Black() { return kit::draw::Rgb(0, 0, 0); }
kit::Color Green() { return kit::draw::Rgb(0, 255, 0); }

}  // namespace

PlayerMeter::~PlayerMeter() {
  if (font_ >= 0) kit::font::Close(font_);
  if (level_font_ >= 0) kit::font::Close(level_font_);
}

void PlayerMeter::SetCharacter(const std::shared_ptr<CharacterBase>& character) {
  // The cast gives null for a character that is no player, and Update then finds nothing to copy.
  player_ = std::dynamic_pointer_cast<Player>(character);
}

void PlayerMeter::LoadPictures(const std::string& face_label) {
  const GraphicManager& graphics = GraphicManager::GetInstance();
  face_icon_ = graphics.GetGraphHandle(face_label);
  exp_gauge_board_ = graphics.GetGraphHandle(kGaugeBoard);
  frame_ = graphics.GetGraphHandle(kFrame);
  ring_gauge_ = graphics.GetGraphHandle(kRingGauge);
}

void PlayerMeter::MakeFont() {
  font_ = kit::font::Open(kFontFace, kFontSize, kFontThickness, kFontType, kFontEdge);
  level_font_ = kit::font::Open(kFontFace, kLevelFontSize, kFontThickness, kFontType, kFontEdge);
}

// The result runs from 1/span at the first point of a level to 1 at its last. With factor 10,
// level 2 covers 30 to 79, a span of 50: exp 30 gives 1 - 49/50 = 0.02, exp 54 gives 0.5 and exp
// 79 gives 1. The arithmetic is done in long long, so squaring the level does not overflow an int.
double PlayerMeter::LevelProgress(int level, int factor, int exp) {
  auto start_of = [factor](long long n) { return factor * (n * n - 1); };
  const long long next = start_of(level + 1);
  const long long span = next - start_of(level);
  // The span is factor x (2 x level + 1), so a factor of 0 would otherwise divide by zero.
  if (span == 0) return 0;
  return 1.0 - static_cast<double>(next - 1 - exp) / static_cast<double>(span);
}

void PlayerMeter::Update() {
  if (minor) return;
  const std::shared_ptr<Player> player = player_.lock();
  if (player == nullptr) return;
  hp_ = std::max(0, player->hp());
  max_hp_ = player->max_hp();
  hp_ratio_ = static_cast<double>(player->hp()) / static_cast<double>(player->max_hp());
  exp_ratio_ = LevelProgress(player->level(), Player::kExpFactor, player->exp());
  level_ = player->level();
}

void PlayerMeter::DrawText(int centre_x, int top, const std::string& text) const {
  const int width = kit::font::Width(text.c_str(), -1, font_);
  kit::font::Draw(centre_x - width / 2, top, text.c_str(), White(), font_);
}

void PlayerMeter::Draw() const {
  const Window w1{x + window1_.x, y + window1_.y, window1_.width, window1_.height};
  const Window w2{x + window2_.x, y + window2_.y, window2_.width, window2_.height};
  const int cx = x + gauge_centre_.x;
  const int cy = y + gauge_centre_.y;
  kit::draw::Box(w1.x, w1.y, w1.x + w1.width, w1.y + w1.height, Black(), true);
  kit::draw::Box(w2.x, w2.y, w2.x + w2.width, w2.y + w2.height, Black(), true);
  // The bar empties from the top down as hit points are lost.
  const int lost = static_cast<int>(std::trunc((1 - hp_ratio_) * w2.height));
  kit::draw::Box(w2.x, w2.y + lost, w2.x + w2.width, w2.y + w2.height, Green(), true);
  kit::draw::Picture(x, y, frame_, true);
  kit::draw::PictureRotated(cx, cy, 1.0, 0, exp_gauge_board_, true);
  kit::draw::PictureRotated(cx, cy, 1.0, 0, face_icon_, true);
  kit::draw::SetBrightness(255, 0, 0);
  kit::draw::CircleGauge(cx, cy, exp_ratio_ * 100, ring_gauge_);
  kit::draw::SetBrightness(255, 255, 255);
  DrawLabels();
}

void PlayerMeter::DrawLabels() const {
  const kit::Color white = White();
  int line = y + frame_height_ + kLabelGap;
  const std::string level = FormatText(TextKey::kMeterLevel, level_);
  kit::font::Draw(x, line, level.c_str(), white, level_font_);
  line += kit::font::Size(level_font_) + kLabelGap;
  const std::string hp = FormatText(TextKey::kMeterHp, hp_, max_hp_);
  kit::font::Draw(x, line, hp.c_str(), kit::draw::Rgb(120, 255, 120), font_);
  line += kit::font::Size(font_) + kLabelGap;
  const int percent = static_cast<int>(std::trunc(std::clamp(exp_ratio_, 0.0, 1.0) * 100));
  const std::string exp = FormatText(TextKey::kMeterExp, percent);
  kit::font::Draw(x, line, exp.c_str(), kit::draw::Rgb(255, 140, 140), font_);
}

ScreenRect PlayerMeter::Bounds() const {
  if (minor) return {x, y - 2, 8, kSmallLevelDrop + kFontSize + 2};
  // The labels are as wide as "HP 9999/9999" at most, which the frame's column allows for.
  const int labels = kit::font::Size(level_font_) +
                     kLabelLines * (kit::font::Size(font_) + kLabelGap) + kLabelGap * 2;
  const int width = std::max(
      frame_width_, kit::font::Width(FormatText(TextKey::kMeterHp, 9999, 9999).c_str(), -1, font_));
  return {x, y, width, frame_height_ + labels};
}

// This form uses fixed offsets and no frame picture, so it does not depend on MeasureFrame.
void PlayerMeter::DrawSmall() const {
  kit::draw::Box(x, y - 2, x + 8, y + 55, kit::draw::Rgb(227, 193, 9), true);
  kit::draw::Box(x + 1, y, x + 3, y + kSmallBarHeight, Black(), true);
  kit::draw::Box(x + 3, y, x + 7, y + kSmallBarHeight, Black(), true);
  const int lost = static_cast<int>(std::trunc((1 - hp_ratio_) * kSmallBarHeight));
  kit::draw::Box(x + 3, y + lost, x + 7, y + kSmallBarHeight, Green(), true);
  const int cx = x + 4;
  const int cy = y + kSmallFaceDrop;
  kit::draw::PictureRotated(cx, cy, 1.0, 0, face_icon_, true);
  kit::draw::SetBrightness(255, 0, 0);
  kit::draw::CircleGauge(cx, cy, exp_ratio_ * 100, ring_gauge_);
  kit::draw::SetBrightness(255, 255, 255);
  DrawText(cx, y + kSmallLevelDrop, std::to_string(level_));
}

namespace {

// The frame picture as drawn with its transparency onto a clear surface, read back.
bool FramePixels(int frame, int width, int height, kit::screen::Pixels* pixels) {
  const int surface = kit::screen::NewScreen(width, height, true);
  if (surface < 0) return false;
  const int previous = kit::draw::Target();
  kit::draw::SetTarget(surface);
  kit::draw::Picture(0, 0, frame, true);
  // The result is kept in a variable so that the target is restored and the surface freed on
  // failure as well.
  const bool read = kit::screen::ReadPixels(surface, pixels) == 0;
  kit::draw::SetTarget(previous);
  kit::screen::Free(surface);
  return read;
}

}  // namespace

int PlayerMeter::MeasureFrame() {
  if (frame_ < 0) return -1;
  int width = 0;
  int height = 0;
  if (kit::screen::Size(frame_, &width, &height) != 0) return -1;
  frame_width_ = width;
  frame_height_ = height;
  kit::screen::Pixels pixels;
  if (!FramePixels(frame_, width, height, &pixels)) return -1;

  // The windows are the first two see-through runs across the middle row; their top is the
  // first see-through pixel of the picture and their bottom where the second one closes.
  enum { kFindTop, kWindow1, kWindow2, kDone } state = kFindTop;
  int top = 0;
  int run_height = 0;
  Window first;
  Window second;
  for (int row = 1; row < height && state != kDone; ++row) {
    for (int col = 1; col < width; ++col) {
      const bool clear = pixels.Alpha(col, row) == 0;
      if (state == kFindTop) {
        if (!clear) continue;
        top = row;
        state = kWindow1;
        row = height / 2 - 1;  // the next row read is the middle one
        break;
      }
      Window& window = state == kWindow1 ? first : second;
      if (clear) {
        if (window.width == 0) window.x = col;
        ++window.width;
        continue;
      }
      if (window.width == 0) continue;
      if (state == kWindow1) {
        state = kWindow2;
        continue;
      }
      for (int down = row + 1; down < height; ++down) {
        if (pixels.Alpha(second.x, down) != 0) {
          run_height = down - top;
          break;
        }
      }
      state = kDone;
      break;
    }
  }
  window1_ = Window{first.x, top, first.width, run_height};
  window2_ = Window{second.x, top, second.width, run_height};
  gauge_centre_ = Point{width / 2, top + run_height + kRingDrop};
  return 0;
}
