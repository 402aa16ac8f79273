// A full-screen effect that stage scripts switch on and off over the finished picture: the
// pulsing red alert, or one picture stretched over the whole screen. One runs at a time.
#pragma once

#include <string>
#include <unordered_map>

class GameScreenEffect {
 public:
  static constexpr int kNone = -1;
  static constexpr int kAlert = 0;
  static constexpr int kFullScreenGraph = 1;

  // Fills the table of effects and takes the drawing size from the settings; 0.
  int Init();
  // The same with a drawing size of the caller's.
  int Init(int draw_width, int draw_height);
  // Starts the named effect ("Alert" or "FullScreenGraph", showing `graphic`) from its first
  // frame, replacing a running one; 0, or -1 for a name that is no effect (nothing changes).
  int Start(const std::string& name, const std::string& graphic);
  // Ends the running effect; the frame counter keeps its value.
  void Stop();
  void Update();
  void Draw() const;

  // The alert's opacity at a counter value; below 0 the box is not seen.
  static int AlertBlend(int counter);

  const std::string& name() const { return name_; }
  int kind() const { return kind_; }
  const std::string& graphic_name() const { return graphic_name_; }
  int counter() const { return counter_; }

 private:
  std::string name_ = "NULL";
  int kind_ = kNone;
  std::string graphic_name_ = "NULL";
  std::unordered_map<std::string, int> kinds_;
  int counter_ = 0;
  int draw_width_ = 0;
  int draw_height_ = 0;
};
