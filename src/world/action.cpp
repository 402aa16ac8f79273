/*
 * Steps through the frames of one named action and tells which cell to draw and which circles
 * count. Start picks the action, Update moves timer and frame on, and the getters read the result
 * through CurrentUnit, which gives null for a missing set or an index outside it.
 */
#include "world/action.h"

namespace {

constexpr const char* kAttackedAction = "attacked";

}  // namespace

const ActionDataUnit* Action::CurrentUnit() const {
  if (data_ == nullptr || data_->units().empty()) return nullptr;
  if (unit_ < 0 || unit_ >= static_cast<int>(data_->units().size())) return nullptr;
  return data_->units()[static_cast<size_t>(unit_)].get();
}

int Action::Start(const std::string& name) {
  if (data_ == nullptr) return -1;
  const auto& units = data_->units();
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i]->name != name) continue;
    unit_ = static_cast<int>(i);
    frame_ = 1;
    repeat_ = units[i]->repeat;
    return 0;  // the timer runs on: the first frame keeps the old action's count
  }
  return -1;
}

void Action::Update() {
  const ActionDataUnit* unit = CurrentUnit();
  if (unit == nullptr) return;
  // With an interval of 3 the timer climbs to 3, and the next update resets it and moves on, so a
  // frame lasts three updates.
  if (frame_ > 0 && unit->interval != 0 && timer_ >= unit->interval) {
    timer_ = 0;
    ++frame_;
  }
  // Frame 0 is a resting state, as the step above needs a positive frame.
  if (frame_ > unit->frame_count) frame_ = repeat_ ? 1 : 0;
  ++timer_;
}

int Action::GetGraph() const {
  const ActionDataUnit* unit = CurrentUnit();
  if (unit == nullptr) return -1;
  const int index = frame_ == 0 ? unit->frame_count : frame_;
  if (index < 0 || index >= static_cast<int>(unit->graphics.size())) return -1;
  return unit->graphics[static_cast<size_t>(index)];
}

void Action::GetHitAreas(std::vector<HitAreaData>& out) const {
  out.clear();
  const ActionDataUnit* unit = CurrentUnit();
  if (unit == nullptr) return;
  for (const HitAreaData& area : unit->hit_areas) {
    if (area.IsActiveAt(frame_)) out.push_back(area);
  }
}

bool Action::IsAttacked() const {
  const ActionDataUnit* unit = CurrentUnit();
  return unit != nullptr && unit->name == kAttackedAction;
}
