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
  // Patterns 0 to 7; any other kind draws nothing.
  void DrawPattern(int kind);
  void DrawDark();
  void DrawGreenGrid();
  void DrawCyanFalls();
  void DrawRedLattice();
  void DrawRings();  // also ticks the clock once more
  void DrawSunbursts();
  void DrawWhiteWeave();  // also ticks the clock once more
  void DrawBlueRain();

  void DrawVerticalGrid(int color);
  void DrawHorizontalGrid(int color);
  // Lines from the top edge to the left and right edges, drifting with the clock.
  void DrawTopDiagonals(int color);
  int DiagonalCount() const;
  int Phase(int i, int count, int span) const;

  int current_ = 0;
  int previous_ = 0;
  int fade_ = 0;
  int time_ = 0;
  int width_ = 0;
  int height_ = 0;
};
