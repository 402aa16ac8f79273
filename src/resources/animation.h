// Plays one animation of a set: which frame shows now, and when it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/animation_data.h"

namespace AnimLib {

class Animation {
 public:
  virtual ~Animation() = default;

  // One update of playback (call once a frame).
  virtual void Update();
  // Makes the animation of that name current from its first frame; -1 without a set or
  // units. A name no unit has changes nothing.
  virtual int SetAnimation(const std::string& name);

  // Takes the set of that name from the store; -1 when there is none.
  int SetAnimationData(const std::string& name);
  void GetAnimationNames(std::vector<std::string>& out) const;
  // The picture to draw now, or -1.
  int GetCurrentGraph() const;
  bool IsPlaying() const { return frame_ != 0; }

  int frame() const { return frame_; }

 private:
  const AnimationUnit* CurrentUnit() const;

  std::shared_ptr<AnimationData> data_;
  int unit_ = 0;
  int frame_ = 0;
  int counter_ = 0;
};

}  // namespace AnimLib
