/*
 * Counts and logs the frames in which parts of different kinds cover one another. While checking
 * is on, Report takes one frame's rectangles, notes which parts had a non-empty one, and passes
 * the list to FindOverlaps for a pairwise test. The totals gather in the instance, and LogSummary
 * prints them.
 */
#include "game/screen_layout.h"

#include <cstdlib>
#include <cstring>

#include "base/log.h"

namespace {

// A run that goes wrong goes wrong in many frames in a row: the first few say where.
constexpr uint64_t kLoggedOverlaps = 20;

}  // namespace

bool ScreenRect::Overlaps(const ScreenRect& other) const {
  if (Empty() || other.Empty()) return false;
  // The right and bottom edges are exclusive, so neighbours may touch: x 0 with width 10 against x
  // 10 fails at 10 < 10.
  return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
         other.y < y + height;
}

std::string ScreenRect::ToString() const {
  return "(" + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
         std::to_string(height) + ")";
}

ScreenLayout& ScreenLayout::GetInstance() {
  static ScreenLayout instance;
  return instance;
}

ScreenLayout::ScreenLayout() {
  const char* check = std::getenv("VELMORA_CHECK_LAYOUT");
  checking_ = check != nullptr && std::strcmp(check, "1") == 0;
}

const char* ScreenLayout::PartName(Part part) {
  static const char* const kNames[kParts] = {"HUD", "talk", "banner", "caption", "result"};
  // The names stand in the order of the Part enum, so a new part needs its name at the same
  // position.
  return part >= 0 && part < kParts ? kNames[part] : "?";
}

std::vector<ScreenLayout::Overlap> ScreenLayout::FindOverlaps(const std::vector<Placed>& placed) {
  std::vector<Overlap> found;
  for (size_t i = 0; i < placed.size(); ++i) {
    // Starting at i + 1 tests each pair once and keeps the two in the order they were placed.
    for (size_t j = i + 1; j < placed.size(); ++j) {
      if (placed[i].part == placed[j].part) continue;
      if (placed[i].rect.Overlaps(placed[j].rect)) found.push_back({placed[i], placed[j]});
    }
  }
  return found;
}

void ScreenLayout::Report(const std::vector<Placed>& placed) {
  if (!checking_) return;
  ++frames_;
  std::array<bool, kParts> seen{};
  for (const Placed& p : placed) {
    // A part placed in several pieces counts once per frame: three HUD rectangles add 1 to its
    // total.
    if (!p.rect.Empty()) seen[p.part] = true;
  }
  for (int part = 0; part < kParts; ++part) frames_with_[part] += seen[part] ? 1 : 0;
  const std::vector<Overlap> found = FindOverlaps(placed);
  if (found.empty()) return;
  // Only the first pair of a frame is logged, while frames past the limit still count below.
  if (overlap_frames_ < kLoggedOverlaps) {
    const Overlap& first = found.front();
    Log("画面配置の確認:%llu枚目で%s%sと%s%sが重なっています。\n",
        static_cast<unsigned long long>(frames_), PartName(first.first.part),
        first.first.rect.ToString().c_str(), PartName(first.second.part),
        first.second.rect.ToString().c_str());
  }
  ++overlap_frames_;
}

void ScreenLayout::LogSummary() {
  if (!checking_) return;
  Log("画面配置の確認:%llu枚 (HUD %llu, talk %llu, banner %llu, caption %llu, result %llu)、"
      "重なり%llu枚\n",
      static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(frames_with_[kHud]),
      static_cast<unsigned long long>(frames_with_[kTalk]),
      static_cast<unsigned long long>(frames_with_[kBanner]),
      static_cast<unsigned long long>(frames_with_[kCaption]),
      static_cast<unsigned long long>(frames_with_[kResult]),
      static_cast<unsigned long long>(overlap_frames_));
}
