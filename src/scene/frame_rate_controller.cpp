#include "scene/frame_rate_controller.h"

#include "base/log.h"
#include "kit/system.h"
#include "kit/window.h"

namespace {

constexpr int kWantedRefreshHz = 60;
// A window of frames is re-anchored to the clock after this many frames, so rounding and late
// frames never add up across windows.
constexpr int32_t kFramesPerWindow = 60;
constexpr double kFrameMs = 1000.0 / 60.0;
// No frame ever waits longer than a whole window: a longer wait means the clock went back (it
// wraps at 31 bits), and the window starts again from the clock instead.
constexpr int64_t kWindowMs = 1000;

}  // namespace

FrameRateController& FrameRateController::GetInstance() {
  static FrameRateController instance;
  return instance;
}

int FrameRateController::Init(bool unpaced) {
  const int refresh = kit::sys::RefreshRate();
  Log("リフレッシュレート:%dHz\n", refresh);
  if (unpaced) {
    kit::win::SetVSync(false);
    manual_pacing_ = 0;
    return 1;
  }
  if (refresh == kWantedRefreshHz) {
    manual_pacing_ = 0;
    return 0;
  }
  kit::win::SetVSync(false);
  manual_pacing_ = 1;
  return 1;
}

void FrameRateController::Wait() {
  if (manual_pacing_ != 1) return;
  ++frame_in_window_;
  const int64_t now = kit::win::NowMs();
  const int64_t target = int64_t{base_time_} + static_cast<int64_t>(frame_in_window_ * kFrameMs);
  if (target - now > kWindowMs) {
    base_time_ = static_cast<int32_t>(now);
    frame_in_window_ = 0;
    return;
  }
  if (now < target) kit::win::SleepMs(static_cast<int>(target - now));
  if (frame_in_window_ == kFramesPerWindow) {
    base_time_ = kit::win::NowMs();
    frame_in_window_ = 0;
  }
}

FrameCounter& FrameCounter::GetInstance() {
  static FrameCounter instance;
  return instance;
}

FrameCounter::FrameCounter() : start_time_(kit::win::NowMs()) {}

int64_t FrameCounter::ElapsedMs() const {
  // The clock wraps at 31 bits; the difference taken modulo 2^31 stays right across one wrap.
  constexpr int64_t kClockSpan = int64_t{1} << 31;
  const int64_t elapsed = (int64_t{kit::win::NowMs()} - start_time_) % kClockSpan;
  return elapsed < 0 ? elapsed + kClockSpan : elapsed;
}
