/*
 * Draws a background pattern chosen by number and cross-fades when the number changes.
 * ChangePattern remembers the old pattern and starts a countdown; while it runs, Draw paints both
 * patterns with opposite brightness. Movement comes from the shared counter time_: grids and
 * diagonals turn it into positions through Phase, while rings and sunbursts do their own sums.
 */
#include "game/back_ground.h"

#include <cmath>

#include "kit/draw.h"
#include "resources/init_datas.h"

namespace {

// Lines sit about this many pixels apart.
constexpr int kSpacing = 32;
// Frames for a line of a grid to drift to the place of the next.
constexpr double kGridPeriod = 300.0;
constexpr double kRingPeriod = 600.0;
constexpr int kRingSpacing = 64;
constexpr int kRingGrid = 256;
// A burst turns one radian in 1000 counts, so a full turn takes about 6283.
constexpr double kSunburstPeriod = 1000.0;
constexpr int kSunburstRays = 60;
constexpr double kRayStep = 0.10471975511965977;  // 6 degrees
constexpr double kFullTurn = 6.283185307179586;
constexpr double kRayLength = 800.0;

using kit::draw::Line;
using kit::draw::Rgb;

}  // namespace

BackGround::BackGround()
    : width_(InitDatas::GetInt("Init", "DrawWidth")),
      height_(InitDatas::GetInt("Init", "DrawHeight")) {}

BackGround::BackGround(int width, int height) : width_(width), height_(height) {}

void BackGround::ChangePattern(int kind) {
  // Without this, asking again for the current pattern would restart the fade.
  if (kind == current_) return;
  // A change in the middle of a fade starts from the pattern that was coming in; the older one
  // vanishes at once.
  previous_ = current_;
  current_ = kind;
  fade_ = kFadeFrames;
}

void BackGround::Draw() {
  if (fade_ <= 0) {
    DrawPattern(current_);
    return;
  }
  // The fade comes only from the brightness: both patterns are drawn opaque.
  int r, g, b;
  kit::draw::GetBrightness(&r, &g, &b);
  // Falls as the countdown runs: at half the fade the old pattern gets 127 and the new one 128.
  const int a = static_cast<int>(fade_ / double(kFadeFrames) * 255);
  kit::draw::SetBrightness(a, a, a);
  DrawPattern(previous_);
  kit::draw::SetBrightness(255 - a, 255 - a, 255 - a);
  DrawPattern(current_);
  kit::draw::SetBrightness(r, g, b);
  --fade_;
}

int BackGround::Phase(int i, int count, int span) const {
  return static_cast<int>(std::fmod(time_ / kGridPeriod + i, count) *
                          (static_cast<double>(span) / (span / kSpacing)));
}

void BackGround::DrawVerticalGrid(int color) {
  const int n = width_ / kSpacing;
  for (int i = 0; i < n; ++i) {
    const int x = Phase(i, n, width_);
    // Two mirrored sets: one drifts right while the other drifts left.
    Line(x, 0, x, height_, color);
    Line(width_ - x, 0, width_ - x, height_, color);
  }
}

void BackGround::DrawHorizontalGrid(int color) {
  const int m = height_ / kSpacing;
  for (int i = 0; i < m; ++i) {
    const int y = Phase(i, m, height_);
    Line(0, y, width_, y, color);
    Line(0, height_ - y, width_, height_ - y, color);
  }
}

int BackGround::DiagonalCount() const {
  // The diagonals are spaced by the width: a surface narrower than one spacing has none.
  return width_ / kSpacing > 0 ? (width_ + height_) / kSpacing : 0;
}

void BackGround::DrawTopDiagonals(int color) {
  const int diagonals = DiagonalCount();
  for (int i = 0; i < diagonals; ++i) {
    // Runs past the width on purpose: 640 by 480 has 35 diagonals, so f reaches almost 1120, width
    // plus height, and the lines sweep the whole surface.
    const int f = Phase(i, diagonals, width_);
    Line(f, 0, 0, f, color);
    Line(width_ - f, 0, width_, f, color);
  }
}

void BackGround::DrawPattern(int kind) {
  switch (kind) {
    case 0:
      return DrawDark();
    case 1:
      return DrawGreenGrid();
    case 2:
      return DrawCyanFalls();
    case 3:
      return DrawRedLattice();
    case 4:
      return DrawRings();
    case 5:
      return DrawSunbursts();
    case 6:
      return DrawWhiteWeave();
    case 7:
      return DrawBlueRain();
    // An unknown number draws nothing.
    default:
      return;
  }
}

void BackGround::DrawDark() { kit::draw::Box(0, 0, width_, height_, Rgb(0, 0, 0), true); }

void BackGround::DrawGreenGrid() {
  DrawVerticalGrid(Rgb(0, 31, 0));
  DrawHorizontalGrid(Rgb(0, 31, 0));
}

void BackGround::DrawCyanFalls() {
  const int color = Rgb(0, 31, 31);
  DrawVerticalGrid(color);
  DrawTopDiagonals(color);
}

void BackGround::DrawRedLattice() {
  const int color = Rgb(31, 0, 0);
  const int w = width_;
  const int h = height_;
  DrawVerticalGrid(color);
  DrawHorizontalGrid(color);
  const int diagonals = DiagonalCount();
  for (int i = 0; i < diagonals; ++i) {
    const int f = Phase(i, diagonals, w);
    Line(f, 0, 0, f, color);
    Line(w - f, 0, w, f, color);
    Line(f, h, 0, h - f, color);
    Line(w - f, h, w, h - f, color);
  }
}

void BackGround::DrawRings() {
  const int color = Rgb(15, 0, 31);
  const int w = width_;
  const int h = height_;
  // As many rings as fit the surface's diagonal: 640 by 480 gives 800 / 64 = 12, so radii stay
  // below 768.
  const int rings = static_cast<int>(std::sqrt(double(w) * w + double(h) * h)) / kRingSpacing;
  // Centres start at the edge and sit 256 apart: a width of 640 has them at 0, 256 and 512.
  for (int a = 0; a <= w / kRingGrid; ++a) {
    for (int b = 0; b <= h / kRingGrid; ++b) {
      for (int j = 0; j < rings; ++j) {
        const int radius =
            static_cast<int>(std::fmod(time_ / kRingPeriod + j, rings) * kRingSpacing);
        kit::draw::Circle(kRingGrid * a, kRingGrid * b, radius, color, false);
      }
    }
  }
  ++time_;  // the rings run at twice the pace of the rest
}

void BackGround::DrawSunbursts() {
  const int color = Rgb(31, 0, 15);
  const int w = width_;
  const int h = height_;
  for (int number = 0; number < 4; ++number) {
    // The middle of each quarter: on 640 by 480, number 3 is at (480, 360).
    const int cx = (number % 2) * (w / 2) + w / 4;
    const int cy = (number / 2) * (h / 2) + h / 4;
    // Bursts side by side turn opposite ways, those across the diagonal the same way.
    const double sign = number == 1 || number == 2 ? -1.0 : 1.0;
    for (int ray = 0; ray < kSunburstRays; ++ray) {
      const double angle = std::fmod(time_ / kSunburstPeriod * sign + ray * kRayStep, kFullTurn);
      Line(cx, cy, static_cast<int>(std::cos(angle) * kRayLength + cx),
           static_cast<int>(std::sin(angle) * kRayLength + cy), color);
    }
  }
}

void BackGround::DrawWhiteWeave() {
  const int color = Rgb(31, 31, 31);
  const int w = width_;
  const int h = height_;
  const int n = w / kSpacing;
  for (int i = 0; i < n; ++i) {
    const int x = Phase(i, n, w);
    // The ends move in opposite directions, so the slope changes along the way: at width 640, x =
    // 160 joins (160, 0) to (0, 480). The other three lines mirror this one.
    Line(x, 0, 0, w - x, color);
    Line(w - x, 0, w, w - x, color);
    Line(x, h, 0, x + h - w, color);
    Line(w - x, h, w, x + h - w, color);
  }
  ++time_;  // twice the pace of the rest
}

void BackGround::DrawBlueRain() {
  const int color = Rgb(0, 0, 31);
  const int w = width_;
  const int h = height_;
  const int m = h / kSpacing;
  for (int i = 0; i < m; ++i) {
    // Subtracting from the height makes these lines rise while the diagonals below move down.
    const int y = h - Phase(i, m, h);
    Line(0, y, w, y, color);
  }
  const int diagonals = DiagonalCount();
  for (int i = 0; i < diagonals; ++i) {
    const int g = Phase(i, diagonals, w);
    // Two down for each one across: g = 100 joins (100, 0) to (0, 200).
    Line(g, 0, 0, 2 * g, color);
    Line(w - g, 0, w, 2 * g, color);
  }
}
