/*
 * Starts the platform layer on a small surface for as long as a KitSurface lives, reads or saves
 * its back buffer, and builds in-memory pictures for tests.
 */
#include "support/kit_surface.h"

#include <filesystem>

#include "kit/draw.h"
#include "kit/window.h"
#include "support/test_paths.h"

KitSurface::KitSurface(int width, int height) {
  kit::win::SetSurface(width, height, 32, 60);
  ok_ = kit::win::Start() == 0;
  // Draw state survives Stop, so what an earlier surface left behind has to be replaced here.
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetBrightness(255, 255, 255);
  kit::draw::SetFilter(kit::draw::kNearest);
}

KitSurface::~KitSurface() { kit::win::Stop(); }

const kit::screen::Pixels& KitSurface::Read() {
  kit::screen::ReadPixels(kit::kBackBuffer, &pixels_);
  return pixels_;
}

// Reads the whole buffer again on each call, overwriting the pixels an earlier Read() returned.
uint32_t KitSurface::Rgb(int x, int y) { return Read().At(x, y) & 0xFFFFFFu; }

void KitSurface::Save(const std::string& name) {
  const std::filesystem::path folder = test_paths::PictureDir();
  std::filesystem::create_directories(folder);
  kit::screen::SavePng(kit::kBackBuffer, (folder / (name + ".png")).c_str());
}

kit::screen::Pixels SolidPixels(int width, int height, uint32_t argb) {
  kit::screen::Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.argb.assign(static_cast<size_t>(width) * height, argb);
  return pixels;
}

kit::screen::Pixels AlphaSweep(int width, int height, uint32_t salt) {
  kit::screen::Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t i = static_cast<uint32_t>(y * width + x) * 37 + salt;
      // Between neighbours alpha steps by 37 * 7 = 259, which is 3 modulo 256; 3 is odd, so 256
      // successive pixels run through every alpha before the two fixed columns are applied.
      const uint32_t alpha = x == 0 ? 0 : x == 1 ? 255 : (i * 7) & 0xFF;
      pixels.argb.push_back(alpha << 24 | ((i * 13) & 0xFF) << 16 | ((i * 29) & 0xFF) << 8 |
                            ((i * 41 + 7) & 0xFF));
    }
  }
  return pixels;
}
