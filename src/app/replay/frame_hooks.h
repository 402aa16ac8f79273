// Work that rides along with every frame of the loop without being part of the game: recording
// and playing back runs.
#pragma once

#include <cstdint>

class Key;

class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  // The top of the frame, before the pacing.
  virtual void BeginFrame() = 0;
  // Right after the keys have been polled.
  virtual void InputRead(const Key& key) = 0;
  // After the frame has been counted; false ends the loop normally.
  virtual bool FrameDone() = 0;
};
