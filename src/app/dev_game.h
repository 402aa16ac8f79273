// The stage authors' tools around the game scene, on with --dev (or Dev = 1 in velmora.ini):
//
// - the error screen: a script error or a refused data file while the game runs pauses the
//   game and shows, over the frozen picture, the file, line, message and traceback of the log
//   line, with C to continue (the same text is not shown again until a reload), F5 to reload
//   and T to go back to the title. Headless, with no recorded input to answer it, nothing
//   waits: the line is only logged, as without --dev;
// - F5 reloads: the stage's files are read again from disk and checked as --check-stage
//   checks them; with no problem the scripts, lists and data are taken up again and the game
//   restarts at the wave it is at (the event scripts' Stage.wave, as a continue does, with the
//   player's experience as it was when that wave began), otherwise the problems are shown on
//   the error screen and the running stage goes on;
// - F6 restarts the stage as it was started;
// - F3 shows the debug overlay: the frame time graph, the characters' hit circles, the counts
//   of characters, bullets, effects and lasers, and the Lua states' heaps.
//
// Without --dev the game scene is the plain one and none of this exists.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scene/scene.h"

class Game;

namespace dev_tools {

void Enable(bool on);
bool Enabled();

// What the error screen shows of a log text: the first "FILE:LINE:" of a stage file in it,
// the message after that, and the lines of its Lua traceback.
struct Fault {
  std::string text;  // as logged
  std::string file;
  int line = 0;
  std::string message;
  std::vector<std::string> traceback;
};
Fault ParseFault(const std::string& text);
// Whether a log text reports a script or data fault (the lines the game writes for those).
bool IsFault(const std::string& text);

}  // namespace dev_tools

class DevGame : public Scene {
 public:
  DevGame();
  ~DevGame() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;
  Scene& Named() override;

 private:
  struct StartData;

  std::unique_ptr<Game> MakeGame();
  // Ends the running game and starts a new one from `start`.
  void Restart(const StartData& start, const char* why);
  void Reload();
  void ShowPendingFaults();
  void WatchWave();
  void DrawErrorScreen();
  void DrawOverlay();

  std::unique_ptr<Game> game_;
  std::unique_ptr<StartData> start_;       // as the stage was started
  std::unique_ptr<StartData> wave_start_;  // as the current wave began
  int last_wave_ = -1;
  bool showing_ = false;
  std::vector<dev_tools::Fault> shown_;  // the first is drawn in full
  std::set<std::string> dismissed_;
  bool overlay_ = false;
  std::vector<double> frame_ms_;
  size_t frame_at_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
  int font_ = -1;
};
