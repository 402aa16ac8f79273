// The program: start-up, the frame loop and the way it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/init_funcs.h"
#include "app/replay/replay_session.h"

class FrameCounter;
class FrameHooks;
class FrameRateController;
class Key;
class SceneManager;

// Process exit codes.
enum ExitCode : int {
  kExitNormal = 0,
  kExitError = -1,  // start-up failed, or a standard exception escaped a frame
  kExitUnknownException = -2,
  kExitTamper = -3,
  kExitBadReplay = 2,  // the replay to play could not be read, or the recording not made
};

struct LoopOptions {
  // End the loop normally after this many frames (0: run until the window closes).
  uint64_t frame_limit = 0;
  // Write the drawing surface to a PNG file after the given frame.
  std::vector<std::pair<uint64_t, std::string>> screenshots;
  // Headless runs skip the work of frames nobody sees (the glow); this draws every frame as a
  // window would, for measuring what a player's frame costs.
  bool draw_unseen_frames = false;
};

struct RunOptions {
  const char* log_path = "game_log.txt";  // null keeps standard output as it is
  InitFuncs::StartOptions start;
  LoopOptions loop;
  ReplayOptions replay;
  // Straight into a new game of the normal stage instead of the title.
  bool stage = false;
};

// The parts the frame loop drives. The program uses the process-wide instances; tests hand
// in fresh ones.
struct LoopParts {
  FrameRateController& pacing;
  FrameCounter& counter;
  Key& key;
  SceneManager& scenes;
  std::function<int(int end_kind)> finalize;
  FrameHooks* hooks = nullptr;  // recording and playback, when there are any
};

int WinMain(const RunOptions& options);

// Runs frames until one of the ends, runs the shutdown with that end's kind and returns the
// exit code.
int RunFrameLoop(LoopParts parts, const LoopOptions& options);

// Reports an exception that escaped a frame (log line and message box) and tells how the run
// ends: {end kind, exit code}. Call from inside a catch block.
std::pair<int, int> ReportFrameException();
