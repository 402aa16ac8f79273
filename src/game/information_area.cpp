/*
 * Keeps one meter per registered player and draws them at the left edge, followed by the two
 * scores along the top and the boss's gauge under them. entries_ owns the players by name, while
 * order_ and current_ only point at them, which holds because nothing here removes an entry.
 * AddPlayer appends to order_, SetCurrentPlayer moves a player to its front, and both have Layout
 * turn that order into positions. Draw follows the same order and records the covered rectangles
 * in drawn_.
 */
#include "game/information_area.h"

#include <algorithm>
#include <cinttypes>

#include "base/texts.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "resources/init_datas.h"

namespace {

constexpr const char* kFontFace = "メイリオ";
constexpr int kFontSize = 16;
constexpr int kFontType = kit::font::kTypeEdged | kit::font::kTypeAntialiased;
// Texts keep this far from the screen's edges.
constexpr int kMargin = 4;
// The large meter stands right of the column of small ones.
constexpr int kLargeMeterX = 16;
constexpr int kSmallMeterX = 4;
constexpr int kMeterTop = 150;
constexpr int kSmallMeterPitch = 70;
// The boss's gauge: a bar across the middle of the screen under the top line.
constexpr int kBossGaugeWidth = 400;
constexpr int kBossGaugeHeight = 12;
constexpr int kBossGaugeGap = 6;

int MakeFont() { return kit::font::Open(kFontFace, kFontSize, -1, kFontType); }

std::string Format(TextKey key, uint64_t value) {
  // uint64_t is unsigned long on some platforms, so the cast gives FormatText the same type
  // everywhere.
  return FormatText(key, static_cast<unsigned long long>(value));
}

}  // namespace

InformationArea::InformationArea() : InformationArea(GetDrawSize().first, GetDrawSize().second) {}

// The area runs along the top of the screen, so only the width matters.
InformationArea::InformationArea(int draw_width, int /*draw_height*/)
    : draw_width_(draw_width), font_(MakeFont()) {}

InformationArea::~InformationArea() {
  if (font_ >= 0) kit::font::Close(font_);
}

int InformationArea::Init(uint32_t stored_high_score) {
  if (font_ < 0) font_ = MakeFont();
  high_score_ = stored_high_score;
  return 0;
}

// The meter is finished before anything is stored, so a failure leaves entries_ and order_ as they
// were, and a name that got -2 can be tried again.
int InformationArea::AddPlayer(const std::string& name, const std::string& label,
                               const std::shared_ptr<CharacterBase>& character) {
  if (entries_.count(name) != 0) return -1;
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  entry->meter = std::make_unique<PlayerMeter>();
  PlayerMeter& meter = *entry->meter;
  meter.SetCharacter(character);
  meter.LoadPictures(label);
  // Only the first player starts large; later ones wait at the edge until made current.
  meter.minor = !entries_.empty();
  if (!meter.HasFont()) meter.MakeFont();
  meter.Update();
  if (meter.MeasureFrame() != 0) return -2;
  entry->character = character;
  if (entry->character != nullptr) meter.Update();
  // This pointer outlives the move below: moving a unique_ptr does not move the Entry it owns, nor
  // does a rehash of the map.
  order_.push_back(entry.get());
  entries_[name] = std::move(entry);
  Layout();
  return 0;
}

int InformationArea::SetCurrentPlayer(const std::string& name) {
  if (name == current_name_) return 0;
  const auto found = entries_.find(name);
  if (found == entries_.end()) return -1;
  if (current_ != nullptr) {
    current_->meter->minor = true;
    current_->meter->x = kSmallMeterX;
    current_->meter->y = kMeterTop;
  }
  current_name_ = name;
  current_ = found->second.get();
  current_->meter->minor = false;
  current_->meter->x = kLargeMeterX;
  current_->meter->y = kMeterTop;
  // The others keep their relative order: A, B, C becomes C, A, B when C is made current. Layout
  // has to follow, because positions come from this order.
  order_.remove(current_);
  order_.push_front(current_);
  Layout();
  return 0;
}

// k is -1 for the front entry, which gets the large place, and then counts the small ones from 0,
// so they stand at y 150, 220, 290 and so on.
void InformationArea::Layout() {
  int k = -1;
  for (Entry* entry : order_) {
    if (k < 0) {
      entry->meter->x = kLargeMeterX;
      entry->meter->y = kMeterTop;
    } else {
      entry->meter->x = kSmallMeterX;
      entry->meter->y = kMeterTop + kSmallMeterPitch * k;
    }
    ++k;
  }
}

void InformationArea::RefreshCurrent() {
  if (current_ != nullptr && current_->character != nullptr) current_->meter->Update();
}

void InformationArea::SetBoss(int hp, int max_hp) {
  // The maximum is settled first because std::clamp needs an upper bound not below the lower one.
  // A negative max_hp becomes 0 and so hides the gauge too.
  boss_max_hp_ = std::max(0, max_hp);
  boss_hp_ = std::clamp(hp, 0, boss_max_hp_);
}

void InformationArea::Draw() {
  drawn_.clear();
  for (const Entry* entry : order_) {
    if (entry->meter->minor) {
      entry->meter->DrawSmall();
    } else {
      entry->meter->Draw();
    }
    drawn_.push_back(entry->meter->Bounds());
  }
  DrawTopLine();
  DrawBossGauge();
}

void InformationArea::DrawTopLine() {
  const kit::Color white = kit::draw::Rgb(255, 255, 255);
  const int y = top_ + kMargin;
  const std::string own = Format(TextKey::kHudScore, score);
  kit::font::Draw(kMargin, y, own.c_str(), white, font_);
  const int height = kit::font::Size(font_);
  drawn_.push_back({kMargin, y, kit::font::Width(own.c_str(), -1, font_), height});
  // The record on show never trails the running game; the stored one is the game's business.
  high_score_ = std::max(high_score_, score);
  const std::string high = Format(TextKey::kHudHighScore, high_score_);
  const int width = kit::font::Width(high.c_str(), -1, font_);
  kit::font::Draw(draw_width_ - width - kMargin, y, high.c_str(), white, font_);
  drawn_.push_back({draw_width_ - width - kMargin, y, width, height});
}

void InformationArea::DrawBossGauge() {
  if (boss_max_hp_ <= 0) return;
  // A narrow screen gets a gauge of half its width: 640 gives 320 starting at x 160, while 1280
  // gives the full 400 starting at 440.
  const int width = std::min(kBossGaugeWidth, draw_width_ / 2);
  const int x = (draw_width_ - width) / 2;
  const int y = top_ + kMargin + kit::font::Size(font_) + kBossGaugeGap;
  const char* boss = Text(TextKey::kHudBoss);
  const int label = kit::font::Width(boss, -1, font_);
  kit::font::Draw(x - label - kMargin, y + (kBossGaugeHeight - kit::font::Size(font_)) / 2, boss,
                  kit::draw::Rgb(255, 255, 255), font_);
  kit::draw::Box(x - 1, y - 1, x + width + 1, y + kBossGaugeHeight + 1,
                 kit::draw::Rgb(255, 255, 255), false);
  // The dark bar spans the full width and the bright one is painted over it, so lost health shows
  // as the dark rest.
  kit::draw::Box(x, y, x + width, y + kBossGaugeHeight, kit::draw::Rgb(40, 0, 0), true);
  // Multiplying before dividing keeps the fraction, and long long keeps a large health from
  // overflowing: a width of 400 at 30 of 120 fills 100 pixels. The early return above rules out a
  // zero divisor.
  const int filled = static_cast<int>(static_cast<long long>(width) * boss_hp_ / boss_max_hp_);
  kit::draw::Box(x, y, x + filled, y + kBossGaugeHeight, kit::draw::Rgb(255, 60, 30), true);
  drawn_.push_back({x - label - kMargin, y - 1, width + label + kMargin + 1, kBossGaugeHeight + 2});
}

const PlayerMeter* InformationArea::Meter(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : found->second->meter.get();
}

std::vector<std::string> InformationArea::Order() const {
  std::vector<std::string> names;
  for (const Entry* entry : order_) names.push_back(entry->name);
  return names;
}
