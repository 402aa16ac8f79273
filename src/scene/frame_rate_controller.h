// Holds the game to 60 frames a second when the display's vertical sync cannot.
#pragma once

#include <cstdint>

class FrameRateController {
 public:
  static FrameRateController& GetInstance();

  // Reads the display's refresh rate: at exactly 60 Hz the flip's vertical sync paces the
  // game (returns 0); otherwise vsync is switched off and Wait paces it (returns 1).
  // `unpaced` switches both off, for tests and benchmarks.
  int Init(bool unpaced = false);
  // The pacing step at the top of every frame.
  void Wait();

  // Runs `frames` frames for every frame shown (fast playback): the frames between are
  // neither paced nor shown. 1 is the normal run.
  void SetFramesPerShow(int frames) { frames_per_show_ = frames < 1 ? 1 : frames; }
  int frames_per_show() const { return frames_per_show_; }

  int32_t base_time() const { return base_time_; }
  int32_t frame_in_window() const { return frame_in_window_; }
  int32_t manual_pacing() const { return manual_pacing_; }

 private:
  int32_t base_time_ = 0;
  int32_t frame_in_window_ = 0;
  int32_t manual_pacing_ = 0;
  int frames_per_show_ = 1;
};

// Counts the frames of this run and remembers when it started.
class FrameCounter {
 public:
  static FrameCounter& GetInstance();
  FrameCounter();

  void Update() { ++total_frames_; }
  uint64_t total_frames() const { return total_frames_; }
  int32_t start_time() const { return start_time_; }
  // Milliseconds since the counter was made, right even when the clock has wrapped meanwhile.
  int64_t ElapsedMs() const;

 private:
  uint64_t total_frames_ = 0;
  int32_t start_time_ = 0;
};
