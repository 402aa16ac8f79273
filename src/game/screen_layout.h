// Where the things the player must read stand on the screen each frame: the HUD, the talk
// windows, the wave banner, the captions and the result panel. The game scene reports them
// after drawing; with checking on (VELMORA_CHECK_LAYOUT=1, as the playthrough tests run), any
// two parts of different kinds that cover the same pixels are logged, so that a change of
// content or layout that draws one over another is caught on the recorded runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  // True when the two share at least one pixel.
  bool Overlaps(const ScreenRect& other) const;
  std::string ToString() const;
};

class ScreenLayout {
 public:
  enum Part : int { kHud, kTalk, kBanner, kCaption, kResult, kParts };
  struct Placed {
    Part part;
    ScreenRect rect;
  };
  struct Overlap {
    Placed first;
    Placed second;
  };

  // Checking on when the environment asks for it.
  static ScreenLayout& GetInstance();
  ScreenLayout();

  static const char* PartName(Part part);
  // Every pair of parts of different kinds that overlap; parts of one kind (the HUD's pieces,
  // a talk and its choices) may touch each other.
  static std::vector<Overlap> FindOverlaps(const std::vector<Placed>& placed);

  bool checking() const { return checking_; }
  void set_checking(bool on) { checking_ = on; }

  // One frame's parts, reported once the frame is drawn: checked when checking is on.
  void Report(const std::vector<Placed>& placed);
  // Logs how many frames were checked, how often each part was on screen and the overlaps
  // found, then starts counting again.
  void LogSummary();

  uint64_t frames() const { return frames_; }
  uint64_t overlaps() const { return overlap_frames_; }
  uint64_t frames_with(Part part) const { return frames_with_[part]; }

 private:
  bool checking_ = false;
  uint64_t frames_ = 0;
  uint64_t overlap_frames_ = 0;
  std::array<uint64_t, kParts> frames_with_{};
};
