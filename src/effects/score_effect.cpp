/*
 * Draws a number until a count of updates reaches the duration. Each effect opens its own font and
 * closes it when destroyed.
 */
#include "effects/score_effect.h"

#include <string>

#include "kit/font.h"

namespace {

constexpr kit::Color kWhite = 0xFFFFFF;
constexpr int kFontSize = 12;
constexpr int kFontThickness = 1;

}  // namespace

ScoreEffect::ScoreEffect()
    : color_(kWhite),
      font_(kit::font::Open(nullptr, kFontSize, kFontThickness, kit::font::kTypeEdged)) {}

ScoreEffect::~ScoreEffect() { kit::font::Close(font_); }

void ScoreEffect::Update() {
  // Tested before counting, so a duration of 60 asks for removal on the 61st update.
  if (count_ >= duration_) Finish();
  ++count_;
}

void ScoreEffect::Draw() {
  const std::string text = std::to_string(value_);
  kit::font::Draw(static_cast<int>(x), static_cast<int>(y), text.c_str(), color_, font_);
}
