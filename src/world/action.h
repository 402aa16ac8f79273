#pragma once

#include <string>
#include <vector>

#include "world/action_data.h"

// Which action of a set a character shows, and which frame of it.
class Action {
 public:
  explicit Action(ActionData* data) : data_(data) {}

  // Makes the action of that name current from its first frame; -1 when the set has none.
  int Start(const std::string& name);
  void Update();
  // The cell to draw now (the last cell once a one-shot action has ended); -1 for an empty set.
  int GetGraph() const;
  // The current action's hit areas that are active in this frame.
  void GetHitAreas(std::vector<HitAreaData>& out) const;
  bool IsAttacked() const;

  int frame() const { return frame_; }
  int timer() const { return timer_; }
  const ActionDataUnit* CurrentUnit() const;

 private:
  int timer_ = 0;
  int frame_ = 0;  // 1-based; 0: ended
  int unit_ = 0;
  ActionData* data_;
  bool repeat_ = false;
};
