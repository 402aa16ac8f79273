// The banner that announces a wave ("1st Wave", "Final Wave", "Boss"...): its text is rendered
// once into a picture, cut into horizontal slices that slide in from alternate sides one frame
// after another, rest in the middle and slide out again.
#pragma once

#include <string>

#include "game/screen_layout.h"

class LevelChangeEffect {
 public:
  static constexpr int kSlices = 10;

  LevelChangeEffect();
  ~LevelChangeEffect();
  LevelChangeEffect(const LevelChangeEffect&) = delete;
  LevelChangeEffect& operator=(const LevelChangeEffect&) = delete;

  // The banner's words for a wave number or code.
  static std::string TextOf(int level);

  // Makes the banner font anew from the face `name` at `font_size`.
  void SetFont(const std::string& name);
  // Renders the text of `level` into the banner picture and rewinds; 0.
  int Prepare();
  // Shows the banner from its first frame, with its sound.
  void Start();
  // One frame of the banner's clock while it shows; it stops once every slice has left.
  void Update();
  void Draw() const;

  // Where the slice's left edge stands at the banner's frame `count`.
  int SliceLeft(int slice, int count) const;

  // Set by the game: the band the text is centred in (also how far slices slide), the size
  // of the next font, the wave shown, and the clock.
  int x = 0;
  int y = 0;
  int width = 0;
  int level = 0;
  int font_size = 16;
  int count = 0;
  bool showing = false;
  // The columns the slices may be seen in; slices are cut at its edges so that they never
  // pass over what stands beside the band (the HUD's meter). A width of 0 leaves them uncut.
  int visible_left = 0;
  int visible_width = 0;

  // What the last Draw covered; empty when nothing was drawn.
  const ScreenRect& drawn() const { return drawn_; }

  int text_width() const { return text_width_; }
  int text_height() const { return text_height_; }
  int text_graph() const { return text_graph_; }
  int font() const { return font_; }
  int slices() const { return slices_; }

 private:
  int font_;
  std::string font_name_;
  int font_thickness_ = 0;
  int font_type_ = 0;
  int text_graph_ = -1;
  int text_width_ = 0;
  int text_height_ = 0;
  int slices_ = kSlices;
  mutable ScreenRect drawn_;
};
