#include "kit/draw_workers.h"

#include <emmintrin.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kit::detail {

namespace {

int CoresWeMayUse() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A word a thread sleeps on until another changes it. Waking is a system call, and on a busy
// machine the kernel may hand the waker's core to the woken thread, so a wake is only sent to a
// thread that is asleep, and each thread wakes at most two others.
class Bell {
 public:
  // Returns the word once it differs from `seen` (`changed`) or equals it (!`changed`),
  // spinning a while first.
  int Wait(int seen, bool changed, int spins) {
    for (int i = 0; i < spins; ++i) {
      const int now = word_.load(std::memory_order_acquire);
      if ((now != seen) == changed) return now;
      _mm_pause();
    }
    asleep_.store(true);
    for (;;) {
      const int now = word_.load();
      if ((now != seen) == changed) {
        asleep_.store(false, std::memory_order_relaxed);
        return now;
      }
      syscall(SYS_futex, reinterpret_cast<int*>(&word_), FUTEX_WAIT_PRIVATE, now, nullptr, nullptr,
              0);
    }
  }
  void Ring(int value) {
    word_.store(value);
    if (asleep_.load()) {
      syscall(SYS_futex, reinterpret_cast<int*>(&word_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
              0);
    }
  }
  // Lowers the word by one, waking the sleeper on reaching 0.
  void CountDown() {
    if (word_.fetch_sub(1) == 1 && asleep_.load()) {
      syscall(SYS_futex, reinterpret_cast<int*>(&word_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
              0);
    }
  }
  void Set(int value) { word_.store(value); }

 private:
  std::atomic<int> word_{0};
  std::atomic<bool> asleep_{false};
};
static_assert(sizeof(std::atomic<int>) == sizeof(int), "futex words are plain ints");

// Passes come in bursts of a few a frame; a worker looks this many times before it sleeps,
// since waking a sleeping thread costs more than a small pass. The caller, waiting for the
// last band with nothing else to do, looks longer.
constexpr int kSpins = 256;
constexpr int kCallerSpins = 4096;

// The workers wait for a pass, draw bands until none is left, and the last one done wakes the
// caller. They live as long as the process: a pass may come at any time, and threads still
// waiting at the exit harm nothing. The caller wakes the first two workers of a pass, and each
// worker woken wakes the next two (worker k wakes 2k+1 and 2k+2, the caller being 0), so that
// no one thread pays for every wake.
class Workers {
 public:
  // `threads` draw `bands` bands between them, each taking the next band not yet taken, so
  // that rows with much to draw do not hold the others up.
  void Run(int threads, int bands, int rows, const std::function<void(int, int)>& band) {
    Grow(threads - 1);
    band_ = &band;
    threads_needed_ = threads;
    bands_ = bands;
    rows_ = rows;
    next_band_.store(0, std::memory_order_relaxed);
    left_.Set(threads - 1);
    // Any value but the last will do; 0 is what a worker that never drew has seen.
    pass_ = static_cast<int>(static_cast<unsigned>(pass_) % 0x7fffffffu + 1u);
    WakeAfter(0);
    Draw(band, bands, rows);
    left_.Wait(0, false, kCallerSpins);
  }

 private:
  struct alignas(64) Slot {
    Bell bell;
  };

  void WakeAfter(int index) {
    for (int next = 2 * index + 1; next <= 2 * index + 2 && next < threads_needed_; ++next) {
      slots_[next].bell.Ring(pass_);
    }
  }

  void Draw(const std::function<void(int, int)>& band, int bands, int rows) {
    for (;;) {
      const int index = next_band_.fetch_add(1);
      if (index >= bands) return;
      const int first = static_cast<int>(static_cast<long long>(rows) * index / bands);
      const int last = static_cast<int>(static_cast<long long>(rows) * (index + 1) / bands);
      if (first < last) band(first, last);
    }
  }

  void Grow(int count) {
    while (started_ < count) {
      const int index = ++started_;
      std::thread([this, index] { Serve(index); }).detach();
    }
  }

  void Serve(int index) {
    int seen = 0;
    for (;;) {
      seen = slots_[index].bell.Wait(seen, true, kSpins);
      // Rung only for a pass that needs this worker; the pass's fields were set before.
      WakeAfter(index);
      Draw(*band_, bands_, rows_);
      left_.CountDown();
    }
  }

  Slot slots_[kMaxDrawThreads];
  int started_ = 0;
  // Written by the caller before the workers of a pass are rung, read by them after.
  const std::function<void(int, int)>* band_ = nullptr;
  int threads_needed_ = 0;
  int bands_ = 0;
  int rows_ = 0;
  int pass_ = 0;
  std::atomic<int> next_band_{0};
  alignas(64) Bell left_;
};

std::atomic<int> wanted_threads{0};
std::atomic<bool> running{false};

}  // namespace

void SetDrawThreads(int count) { wanted_threads = std::max(0, count); }

int DrawThreads() {
  const int wanted = wanted_threads;
  static const int cores = CoresWeMayUse();
  return std::clamp(wanted > 0 ? wanted : cores, 1, kMaxDrawThreads);
}

void RunInBands(int rows, int min_rows, const std::function<void(int, int)>& band) {
  if (rows <= 0) return;
  // A few bands a thread, for the threads that finish early to take.
  constexpr int kBandsPerThread = 4;
  const int most = std::max(1, rows / std::max(1, min_rows));
  const int threads = std::min(DrawThreads(), most);
  bool idle = false;
  if (threads <= 1 || !running.compare_exchange_strong(idle, true)) {
    band(0, rows);
    return;
  }
  static Workers* workers = new Workers;
  workers->Run(threads, std::min(most, threads * kBandsPerThread), rows, band);
  running = false;
}

}  // namespace kit::detail
