// Turning pictures on the CPU for the software renderer.
#pragma once

#include <SDL.h>

#include <memory>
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
  // Draws the quad `vertices` (corners in order round it; triangles 0-1-2 and 0-2-3) textured
  // with `texture`, whose pixels are `pixels`, onto the renderer's current target of
  // `target_w` x `target_h` as SDL_RenderGeometry would, with the blend mode, colour and alpha
  // set on `texture`: queued with the turned pictures, in order, and drawn in bands by
  // renderers of the layer's own; with a single drawing thread, at once by the renderer itself
  // in strips of rows that it need not scan in full. kNotHandled for what it leaves to the
  // renderer: a target with a scale, viewport or clip set, blend modes other than alpha
  // blending and adding, quads the renderer draws as upright rectangles (two corners sharing an
  // x or a y), corners far off the target, and (to queue) textures without pixels at hand.
  Result Quad(SDL_Renderer* renderer, SDL_Texture* texture, const PixelRows& pixels,
              const SDL_Vertex vertices[4], int target_w, int target_h);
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
  struct QuadJob;
  struct QuadSource;
  struct QuadSlot;
  // Makes room for a job about to be queued that touches `place` of `target`: lands the queue
  // first when it draws elsewhere or its bounds would grow too loose; false when that fails.
  bool MakeRoom(SDL_Renderer* renderer, SDL_Texture* target, const SDL_Rect& place);
  // Queues `job`, which touches `place` of `target`.
  void Queue(const Job& job, SDL_Texture* target, Uint32 target_format, int target_w, int target_h,
             const SDL_Rect& place);
  // Readies a renderer of the layer's own per thread over whole_, with a texture for every
  // picture the queued quads are drawn from; false when one cannot be made.
  bool ReadyQuadSlots(int threads);
  void FreeQuadSlots();
  std::vector<Job> jobs_;
  std::vector<QuadJob> quads_;
  std::vector<QuadSource> sources_;
  std::vector<std::unique_ptr<QuadSlot>> slots_;
  // What the renderers of slots_ draw into.
  const Uint32* slots_pixels_ = nullptr;
  int slots_w_ = 0;
  int slots_h_ = 0;
  Uint32 slots_format_ = 0;
  SDL_Texture* target_ = nullptr;  // the queued pictures' target
  int target_w_ = 0;
  int target_h_ = 0;
  Uint32 target_format_ = 0;
  SDL_Rect bounds_{0, 0, 0, 0};  // the target pixels they reach
  long long job_area_ = 0;       // the pixels of their places, summed
  // The target pixels under the queued pictures, read, blended into and written back: in
  // area_ alone, or in whole_ at their own place among the target's when quads are queued.
  PixelBuffer area_;
  PixelBuffer whole_;
};

}  // namespace kit::detail
