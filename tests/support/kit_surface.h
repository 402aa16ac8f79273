// A running platform layer with a small drawing surface, for tests that look at pixels.
#pragma once

#include <cstdint>
#include <string>

#include "kit/screen.h"

class KitSurface {
 public:
  KitSurface(int width, int height);
  ~KitSurface();
  KitSurface(const KitSurface&) = delete;
  KitSurface& operator=(const KitSurface&) = delete;

  bool ok() const { return ok_; }
  // Reads the back buffer anew; colours as 0xRRGGBB.
  const kit::screen::Pixels& Read();
  uint32_t Rgb(int x, int y);
  // Writes the back buffer to <build>/tests/pictures/<name>.png for a human look.
  void Save(const std::string& name);

 private:
  bool ok_ = false;
  kit::screen::Pixels pixels_;
};

// A picture of `width` x `height` pixels all of one ARGB colour.
kit::screen::Pixels SolidPixels(int width, int height, uint32_t argb);
// A picture with every alpha from clear to opaque (its first column clear, its second opaque)
// and colours that differ from pixel to pixel, so that each blending case and its rounding
// show, and so does a sample taken from a neighbour; `salt` gives another such picture.
kit::screen::Pixels AlphaSweep(int width, int height, uint32_t salt);
