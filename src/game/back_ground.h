// The animated backdrop: one of eight patterns of thin lines or rings drifting with a clock,
// cross-fading for a second when the pattern changes.
#pragma once

class BackGround {
 public:
  static constexpr int kFadeFrames = 60;

  // Takes the screen size from the settings ("Init": DrawWidth, DrawHeight); raises the
  // settings' errors when they are missing.
  BackGround();
  BackGround(int width, int height);

  // Starts a cross-fade to `kind` unless it is already shown.
  void ChangePattern(int kind);
  // One tick of the animation clock; the owning scene calls it once per update.
  void Advance() { ++time_; }
  void Draw();

  int pattern() const { return current_; }
  int previous_pattern() const { return previous_; }
  int fade() const { return fade_; }
  int time() const { return time_; }

 private:
  void DrawPattern(int kind);
  void DrawVerticalGrid(int color);
  void DrawHorizontalGrid(int color);
  int Phase(int i, int count, int span) const;

  int current_ = 0;
  int previous_ = 0;
  int fade_ = 0;
  int time_ = 0;
  int width_ = 0;
  int height_ = 0;
};
