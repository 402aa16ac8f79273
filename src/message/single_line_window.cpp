/*
 * Shows one caption and counts its own age until Update asks the manager to close it. Init picks
 * the text and fetches the band picture; Draw then frames the caption or lays it over the band,
 * according to look_. Lifetime and look are read on each call, so both can be set after Init.
 */
#include "message/single_line_window.h"

#include "kit/draw.h"
#include "kit/font.h"
#include "message/message_line.h"
#include "message/message_window_manager.h"
#include "resources/graphic_manager.h"

namespace {

constexpr const char* kBandGraphic = "Laser64";
constexpr int kTextTop = 5;
// The band picture is a beam 64 pixels square; it is turned across the window and stretched
// so that its bright core covers the caption.
constexpr double kBandPivot = 32.0;
constexpr double kBandHalfThickness = 32.0;
constexpr double kBandLength = 64.0;
constexpr double kBandAngle = 1.5707963267948966;
constexpr int kWhiteBandAlpha = 225;
constexpr int kShadowBandStrength = 150;

}  // namespace

int SingleLineWindow::Init(LinesPtr lines, int x, int y, int width, int) {
  MessageWindow::Init(std::move(lines), x, y, width, kHeight);
  for (const std::string& line : *lines_) {
    if (!MessageLine::IsCommand(line)) {
      text_ = line;
      break;
    }
  }
  band_ = GraphicManager::GetInstance().GetGraphHandle(kBandGraphic);
  return 0;
}

void SingleLineWindow::Update() {
  // The age is tested before it grows: with a lifetime of 120 the close comes on the 121st Update.
  if (age_ >= lifetime_) manager_.CloseWindow(id_, 0);
  ++age_;
}

void SingleLineWindow::Draw() {
  switch (look_) {
    case kWhiteBand:
      DrawBand(kit::draw::kBlendAlpha, kWhiteBandAlpha, kit::draw::Rgb(0, 0, 0));
      break;
    case kShadowBand:
      DrawBand(kit::draw::kBlendSubtract, kShadowBandStrength, kit::draw::Rgb(255, 255, 255));
      break;
    default:
      DrawFrame();
      kit::font::Draw(x_ + kTextLeft, y_ + kTextTop, text_.c_str(), text_color_, large_font_);
      break;
  }
}

void SingleLineWindow::DrawBand(int blend_mode, int blend_param, int text_color) const {
  kit::draw::SetBlend(blend_mode, blend_param);
  // After the quarter turn the first scale sets the thickness and the second the length: a height
  // of 26 gives 0.8125, so the 64-pixel picture becomes 52 pixels thick, centred on the window.
  kit::draw::PicturePivoted(x_ + width_ / 2.0, y_ + height_ / 2.0, kBandPivot, kBandPivot,
                            height_ / kBandHalfThickness, width_ / kBandLength, kBandAngle, band_,
                            true);
  // The blend mode stays in force until changed, so it is reset before the caption is drawn.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  const int text_width = kit::font::Width(text_.c_str(), -1, large_font_);
  kit::font::Draw(x_ + (width_ - text_width) / 2, y_ + kTextTop, text_.c_str(), text_color,
                  large_font_);
}

int SingleLineWindow::NotifyClosed() {
  MessageWindow::NotifyClosed();
  return 0;
}
