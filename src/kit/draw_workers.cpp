#include "kit/draw_workers.h"

#include <emmintrin.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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

// Passes come in bursts of a few a frame; a worker (and the caller waiting for the last band)
// looks this many times before it sleeps, since waking a sleeping thread costs more than a
// small pass.
constexpr int kSpins = 256;

// The workers wait for a pass, draw bands until none is left, and the last one done wakes the
// caller. They live as long as the process: a pass may come at any time, and threads still
// waiting at the exit harm nothing.
class Workers {
 public:
  // `threads` draw `bands` bands between them, each taking the next band not yet taken, so
  // that rows with much to draw do not hold the others up.
  void Run(int threads, int bands, int rows, const std::function<void(int, int)>& band) {
    Grow(threads - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      band_ = &band;
      threads_needed_ = threads;
      bands_ = bands;
      rows_ = rows;
      next_band_ = 0;
      left_ = threads - 1;
      pass_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    Draw(band, bands, rows);
    for (int i = 0; i < kSpins && left_.load(std::memory_order_acquire) != 0; ++i) _mm_pause();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return left_.load() == 0; });
    band_ = nullptr;
  }

 private:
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
    while (static_cast<int>(threads_.size()) < count) {
      const int index = static_cast<int>(threads_.size()) + 1;
      threads_.emplace_back([this, index] { Serve(index); });
      threads_.back().detach();
    }
  }

  void Serve(int index) {
    long long seen = 0;
    for (;;) {
      for (int i = 0; i < kSpins && pass_.load(std::memory_order_acquire) == seen; ++i) {
        _mm_pause();
      }
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return pass_.load() != seen; });
      seen = pass_.load();
      if (index >= threads_needed_ || band_ == nullptr) continue;  // not needed in this pass
      const std::function<void(int, int)>* band = band_;
      const int bands = bands_;
      const int rows = rows_;
      lock.unlock();
      Draw(*band, bands, rows);
      if (left_.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> done(mutex_);
        done_.notify_one();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void(int, int)>* band_ = nullptr;
  int threads_needed_ = 0;
  int bands_ = 0;
  int rows_ = 0;
  std::atomic<int> next_band_{0};
  std::atomic<int> left_{0};
  std::atomic<long long> pass_{0};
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
