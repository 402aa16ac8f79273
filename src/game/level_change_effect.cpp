/*
 * Shows a banner cut into horizontal slices that slide in one after another, rest and slide away.
 * Prepare renders the text for level into a picture, Start plays the sound and rewinds count,
 * Update advances count, and Draw places the slices from it through SliceLeft. Prepare has to run
 * again after a change of level or font, since Draw uses only the finished picture.
 */
#include "game/level_change_effect.h"

#include <algorithm>
#include <cmath>

#include "base/texts.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/screen.h"
#include "resources/sound_manager.h"

namespace {

constexpr int kFontThickness = 3;
constexpr int kFontType = 19;  // smooth, edged
constexpr const char* kStartSound = "StartWaveEffect";
// A slice slides in for 30 frames, rests for 30 and slides out for 30.
constexpr int kSlideFrames = 30;
constexpr int kRestEnd = 60;
constexpr int kLeaveEnd = 90;
// The picture is taller than the font's size so that descenders and the edge fit.
constexpr double kTextHeightRate = 1.5;

TextKey OrdinalSuffix(int n) {
  if (n >= 11 && n <= 19) return TextKey::kOrdinalTh;
  switch (n % 10) {
    case 1:
      return TextKey::kOrdinalSt;
    case 2:
      return TextKey::kOrdinalNd;
    case 3:
      return TextKey::kOrdinalRd;
    default:
      return TextKey::kOrdinalTh;
  }
}

}  // namespace

LevelChangeEffect::LevelChangeEffect() : font_(kit::font::Open(nullptr, -1, -1, 0)) {}

LevelChangeEffect::~LevelChangeEffect() {
  if (font_ >= 0) kit::font::Close(font_);
  if (text_graph_ >= 0) kit::screen::Free(text_graph_);
}

// Levels from 1 up are numbered waves, 0 down to -8 pick fixed banners, and anything lower gives
// an empty text.
std::string LevelChangeEffect::TextOf(int level) {
  if (level >= 1) return FormatText(TextKey::kBannerWave, level, Text(OrdinalSuffix(level)));
  switch (level) {
    case 0:
      return Text(TextKey::kBannerTutorial);
    case -1:
      return Text(TextKey::kBannerFinalStage);
    case -2:
      return Text(TextKey::kBannerGameOver);
    case -3:
      return Text(TextKey::kBannerTestStage);
    case -4:
      return Text(TextKey::kBannerClear);
    case -5:
      return Text(TextKey::kBannerFinalWave);
    case -6:
      return Text(TextKey::kBannerBoss);
    case -7:
      return Text(TextKey::kBannerGameClear);
    case -8:
      return Text(TextKey::kBannerReady);
    default:
      return "";
  }
}

// font_size is read at this point, so a new size needs another call.
void LevelChangeEffect::SetFont(const std::string& name) {
  if (font_ >= 0) kit::font::Close(font_);
  font_name_ = name;
  font_thickness_ = kFontThickness;
  font_type_ = kFontType;
  font_ = kit::font::Open(font_name_.c_str(), font_size, font_thickness_, font_type_);
}

int LevelChangeEffect::Prepare() {
  if (text_graph_ != -1) kit::screen::Free(text_graph_);
  text_graph_ = -1;
  const std::string text = TextOf(level);
  const int height = static_cast<int>(std::trunc(kit::font::Size(font_) * kTextHeightRate));
  const int width = kit::font::Width(text.c_str(), -1, font_);
  // Drawn once onto a clear surface and kept as a picture: black letters with a white edge.
  const int surface = kit::screen::NewScreen(width, height, true);
  if (surface >= 0) {
    const int previous = kit::draw::Target();
    kit::draw::SetTarget(surface);
    kit::font::Draw(0, 0, text.c_str(), kit::draw::Rgb(0, 0, 0), font_,
                    kit::draw::Rgb(255, 255, 255));
    kit::screen::Pixels pixels;
    if (kit::screen::ReadPixels(surface, &pixels) == 0) {
      text_graph_ = kit::screen::FromPixels(pixels);
    }
    // The former target is put back before the surface is freed, so that drawing is not left
    // directed at a freed screen.
    kit::draw::SetTarget(previous);
    kit::screen::Free(surface);
  }
  text_width_ = 0;
  text_height_ = 0;
  kit::screen::Size(text_graph_, &text_width_, &text_height_);
  count = 0;
  return 0;
}

void LevelChangeEffect::Start() {
  SoundManager::GetInstance().PlaySound(kStartSound);
  count = 0;
  showing = true;
}

void LevelChangeEffect::Update() {
  if (!showing) return;
  ++count;
  // Slice i is gone once count reaches i + 90, so the last one has left before this limit is
  // passed.
  if (count > slices_ + kLeaveEnd) showing = false;
}

// Even slices enter from the right and odd ones from the left, and each leaves on the side it came
// from. The offset falls from a full width at n 0 to nothing at 30, fast and then gently, and from
// 60 it grows again, slowly at first. With width 640, text_width_ 200 and x 0, rest is 220; at n
// 15 the offset is about 54.9, so an even slice stands at 274 and an odd one at 165.
int LevelChangeEffect::SliceLeft(int slice, int at) const {
  const int rest = width / 2 - text_width_ / 2 + x;
  // Each slice starts one frame after the one above it and waits at its start till then.
  const int n = std::max(0, at - slice);
  const double side = slice % 2 == 1 ? 1.0 : -1.0;
  double offset = 0;
  if (n < kSlideFrames) {
    offset = width * std::pow(1 - std::sin(double(n) / kSlideFrames * M_PI * 0.5), 2);
  } else if (n >= kRestEnd) {
    offset = width * std::pow(1 - std::cos(double(n - kRestEnd) / kSlideFrames * M_PI * 0.5), 2);
  }
  return static_cast<int>(std::trunc(rest - side * offset));
}

void LevelChangeEffect::Draw() const {
  // Cleared before the early return, so a hidden banner does not go on reporting its last
  // rectangle.
  drawn_ = ScreenRect{};
  if (!showing) return;
  const int slice_height = text_height_ / slices_;
  const bool cut = visible_width > 0;
  bool any = false;
  int left_most = 0;
  int right_most = 0;
  int top = 0;
  int bottom = 0;
  for (int i = 0; i < slices_; ++i) {
    if (std::max(0, count - i) >= kLeaveEnd) continue;
    const int left = SliceLeft(i, count);
    // Trimming at the left also shifts the source column, which keeps the letters in place: a
    // slice at -40 with visible_left 0 is drawn from 0, starting at column 40 of the picture.
    const int from = cut ? std::max(left, visible_left) : left;
    const int to =
        cut ? std::min(left + text_width_, visible_left + visible_width) : left + text_width_;
    if (to <= from) continue;
    const int slice_top = y + i * slice_height;
    kit::draw::PicturePart(from, slice_top, from - left, i * slice_height, to - from, slice_height,
                           text_graph_, true);
    left_most = any ? std::min(left_most, from) : from;
    right_most = any ? std::max(right_most, to) : to;
    top = any ? std::min(top, slice_top) : slice_top;
    // Slices go from top to bottom, so the latest one drawn sets the lower edge without a
    // comparison.
    bottom = slice_top + slice_height;
    any = true;
  }
  if (any) drawn_ = ScreenRect{left_most, top, right_most - left_most, bottom - top};
}
