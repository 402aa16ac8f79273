/*
 * Steps through the frames of one unit in a shared animation set. Frames count from 1, and frame 0
 * means stopped. SetAnimationData must supply a set before SetAnimation can start a unit, after
 * which Update moves the frame and GetCurrentGraph looks up its picture.
 */
#include "resources/animation.h"

#include "resources/animation_data_manager.h"

namespace AnimLib {

const AnimationUnit* Animation::CurrentUnit() const {
  if (!data_ || data_->units().empty()) return nullptr;
  if (unit_ < 0 || unit_ >= data_->unit_count()) return nullptr;
  return data_->units()[static_cast<size_t>(unit_)].get();
}

int Animation::SetAnimationData(const std::string& name) {
  auto set = AnimationDataManager::GetInstance().GetAnimationData(name);
  if (!set) return -1;
  data_ = std::move(set);
  return 0;
}

void Animation::GetAnimationNames(std::vector<std::string>& out) const {
  if (!data_) return;
  for (const auto& unit : data_->units()) out.push_back(unit->name);
}

int Animation::SetAnimation(const std::string& name) {
  if (!data_ || data_->units().empty()) return -1;
  for (size_t i = 0; i < data_->units().size(); ++i) {
    if (data_->units()[i]->name != name) continue;
    unit_ = static_cast<int>(i);  // repeated names: the last one wins
    frame_ = 1;
  }
  return 0;
}

void Animation::Update() {
  const AnimationUnit* unit = CurrentUnit();
  if (unit == nullptr) return;
  if (frame_ > 0 && unit->interval != 0 && counter_ >= unit->interval) {
    ++frame_;
    counter_ = 0;
  }
  // Past the end, a repeating unit goes back to frame 1 and any other stops at 0; with 3 frames
  // this happens when the frame reaches 4.
  if (frame_ > unit->frame_count) frame_ = unit->repeat ? 1 : 0;
  ++counter_;
}

int Animation::GetCurrentGraph() const {
  const AnimationUnit* unit = CurrentUnit();
  if (unit == nullptr) return -1;
  // A stopped animation keeps showing its last frame, so callers that want it gone must check
  // IsPlaying.
  const int index = frame_ != 0 ? frame_ : unit->frame_count;
  if (index < 0 || index >= static_cast<int>(unit->frame_graphics.size())) return -1;
  return unit->frame_graphics[static_cast<size_t>(index)];
}

}  // namespace AnimLib
