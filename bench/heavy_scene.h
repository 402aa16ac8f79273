// The game program brought up headless in a folder of its own, running the real game scene
// with a crowd kept at a fixed size: enemies with the shipped Lua movers, bullets of both
// sides, lasers, and the effects and HUD that come with them. The frame and soak tools share
// it, so both measure the same game.
#pragma once

#include <lua.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

class Game;

namespace bench {

class TimedHost;

// How many of each the scene keeps alive; missing ones are made before each frame, outside
// the timed parts.
struct Crowd {
  int enemies = 300;
  int bullets = 2000;
  int lasers = 5;
};

// One frame's cost in milliseconds. Update is the game's update without the collision pass and
// the scripts; draw is the drawing and the composition without the glow.
struct FrameTimes {
  double update = 0;
  double collision = 0;
  double scripts = 0;
  double draw = 0;
  double glow = 0;
  double logic() const { return update + collision + scripts; }
  double frame() const { return logic() + draw + glow; }
};

// What a long run must not gather.
struct LiveCounts {
  long rss_kb = 0;
  int pictures = 0;
  int sounds = 0;
  long lua_kb = 0;  // every script state's heap
  int characters = 0;
  int effects = 0;
  int lasers = 0;
};

// Where the tools print: the program's log takes the standard output over once it starts.
FILE* Out();

// The game's four script states by name ("mover", "trigger", "event", "initializer").
std::vector<std::pair<const char*, lua_State*>> ScriptStates();

// Makes SIGINT and SIGTERM ask the tool to stop instead of reaching the window's quit event,
// which no one reads here. Call after Start: the start-up installs handlers of its own.
void CatchStopSignals();
// True once one of those signals came.
bool StopWanted();

// What is alive in the running program now. With `collect`, the script heaps are collected
// first, so garbage does not look like growth.
LiveCounts CountLive(bool collect);

// A folder of its own under the temporary directory with the repository's stage and its
// settings at the given drawing size; it is the working folder while the object lives.
class StageFolder {
 public:
  StageFolder() = default;
  StageFolder(const StageFolder&) = delete;
  StageFolder& operator=(const StageFolder&) = delete;
  ~StageFolder();
  // `name` starts the folder's name.
  bool Make(int width, int height, const char* name = "velmora_soak_");
  // Leaves the folder and its log behind for a look at what went wrong.
  void Keep() { keep_ = true; }
  const std::filesystem::path& path() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  bool keep_ = false;
};

class HeavyScene {
 public:
  // Starts the program in a new folder under the temporary directory, with the repository's
  // resources; false (with a message on stderr) when the start-up failed.
  bool Start(const Crowd& crowd, uint32_t seed);
  HeavyScene();
  ~HeavyScene();
  HeavyScene(const HeavyScene&) = delete;
  HeavyScene& operator=(const HeavyScene&) = delete;

  // Tops the crowd up, then runs one frame as the program's loop does.
  FrameTimes Frame();
  LiveCounts Count(bool collect = false) const { return CountLive(collect); }
  // The last frame's picture as a PNG; false when it could not be written.
  bool SaveScreenshot(const std::string& path) const;
  // The peak resident memory of the process so far.
  static long PeakRssKb();

 private:
  void TopUp();
  void AddEnemy();
  void AddBullet();
  void AddLaser();

  Crowd crowd_;
  std::filesystem::path folder_;
  std::filesystem::path previous_folder_;
  bool started_ = false;
  std::unique_ptr<Game> game_;
  TimedHost* host_ = nullptr;
  std::mt19937 random_;
  int next_enemy_kind_ = 0;
  int enemy_group_ = 2;  // the enemies' side, taken from the first enemy made
};

}  // namespace bench
