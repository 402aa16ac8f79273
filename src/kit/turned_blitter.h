// Turning pictures on the CPU for the software renderer.
#pragma once

#include <SDL.h>

#include <vector>

#include "kit/pixel_buffer.h"

namespace kit::detail {

// Pixels the layer can read a picture from: ARGB8888 rows, `pitch` pixels apart; none when
// `argb` is null.
struct PixelRows {
  const Uint32* argb = nullptr;
  int pitch = 0;
};

// SDL's software renderer turns a picture by making a scaled copy, then a turned copy of that
// (three surfaces made and freed per draw), and then blends the turned copy's whole square
// onto the target. This turns the picture from its pixels in one pass, only over the part of
// the target it can reach, and blends each sample straight into the target's pixels there
// (read from the renderer and written back), with the renderer's own arithmetic. It places the
// picture as the renderer does (the destination cut to whole pixels, turned clockwise about
// the pivot) and samples it as the renderer's filter asks (nearest, or bilinear between the
// picture's own pixels).
class TurnedBlitter {
 public:
  // What Copy did.
  enum class Result { kDrawn, kFailed, kNotHandled };

  // Draws `part` of `pixels` (the pixels of `texture`; wholly transparent outside
  // `content`, which is relative to `part`) onto the renderer's current target of
  // `target_w` x `target_h` as SDL_RenderCopyExF would, with the blend mode, colour and alpha
  // set on `texture`. kNotHandled for what it leaves to the renderer: blend modes other than
  // alpha blending and adding (the renderer treats those specially), odd sizes, and targets
  // whose pixels it cannot reach.
  //
  // The pictures drawn are queued, and land on the target when Flush is called: before
  // anything else draws, reads the target or changes it, and before the queued pictures'
  // pixels change or go.
  Result Copy(SDL_Renderer* renderer, SDL_Texture* texture, const PixelRows& pixels,
              const SDL_Rect& part, const SDL_Rect& content, const SDL_FRect& dst, double degrees,
              const SDL_FPoint& center, SDL_RendererFlip flip, int target_w, int target_h);
  // Draws the queued pictures, in bands of the target's rows on the drawing's worker threads;
  // false when the target's pixels could not be read or written.
  bool Flush(SDL_Renderer* renderer);
  bool Pending() const { return !jobs_.empty(); }
  // Whether a queued picture lands on `target` or is sampled from the `count` pixels at
  // `pixels`: those must not change before Flush.
  bool Uses(const SDL_Texture* target, const Uint32* pixels, size_t count) const;

  TurnedBlitter();
  ~TurnedBlitter();
  TurnedBlitter(const TurnedBlitter&) = delete;
  TurnedBlitter& operator=(const TurnedBlitter&) = delete;

 private:
  struct Job;
  std::vector<Job> jobs_;
  SDL_Texture* target_ = nullptr;  // the queued pictures' target
  Uint32 target_format_ = 0;
  SDL_Rect bounds_{0, 0, 0, 0};  // the target pixels they reach
  long long job_area_ = 0;       // the pixels of their places, summed
  // The target pixels under the queued pictures, read, blended into and written back.
  PixelBuffer area_;
};

}  // namespace kit::detail
