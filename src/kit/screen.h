// Pictures and screens: the table of handles behind everything that can be drawn or drawn on.
// Pictures hold pixels; screens are draw targets of their own. Both are drawn with the
// picture calls of kit/draw.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/kit.h"

namespace kit::screen {

// Pixels as 0xAARRGGBB, row by row from the top left.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;

  uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
};

// A picture made from a copy of `pixels`; kInvalidHandle for an empty or inconsistent image.
// Works before the layer has started.
Handle FromPixels(const Pixels& pixels);
// A picture from an image file (PNG, JPEG, BMP, ...) held in memory; the bytes are decoded at
// once and may be freed afterwards. kInvalidHandle when they are no picture.
Handle FromMemory(const void* bytes, int size);
// A picture from an image file on disk.
Handle FromFile(const char* path);
// A picture showing the rectangle (x, y, w, h) of `source`, sharing its pixels. Fails when the
// rectangle does not lie inside the source.
Handle Sub(Handle source, int x, int y, int width, int height);
// A screen to draw on, cleared to black (transparent with alpha). Needs the running layer.
Handle NewScreen(int width, int height, bool alpha);
// 0, or -1 for a dead handle.
int Size(Handle handle, int* width, int* height);
// Frees a picture or a screen; pictures derived from it stop drawing. 0 or -1.
int Free(Handle handle);
// Frees every picture and screen.
void FreeAll();

// Copies `source` (a picture or a screen) into the top-left corner of the screen `screen` with
// every colour inverted and the alpha kept; the rest of the screen becomes transparent black.
// What a hurt character flashes with. 0, or -1 for a dead handle or a target that is no screen.
int CopyInverted(Handle source, Handle screen);

// Filters. Each reads a picture or a screen and writes its result into the top-left corner of
// the screen `dest` (a part of `dest` that the result does not cover keeps its pixels). They
// run on the CPU: a screen written by a filter keeps its pixels there too, so a chain of
// filters reads the renderer once, and its texture is updated only when something draws from
// it or reads it. Each returns 0, or -1 for a dead handle, a `dest` that is no screen or a
// layer that is not running.
//
// Pixels whose brightness (0..255, weighted like the eye: 0.299 r + 0.587 g + 0.114 b) is
// below `level` become `fill` at `fill_alpha`; the others are copied as they are.
int BrightClip(Handle source, Handle dest, int level, Color fill, int fill_alpha);
// Every `factor` x `factor` block becomes one pixel of their average.
int Downscale(Handle source, Handle dest, int factor);
// BrightClip followed by Downscale, in one pass and without the full-size picture between them.
int BrightClipDownscale(Handle source, Handle dest, int level, Color fill, int fill_alpha,
                        int factor);
// A Gaussian blur `width` pixels across at `strength` percent: it reaches width / 2 pixels
// (at most 32) to either side with a standard deviation of width / 4 * strength / 100 pixels,
// across and then down, and keeps the total light. Within a step of the exact blur. Edges
// repeat their border pixels, so a bright border does not fade. A blur too faint to reach the
// next pixel copies the picture.
int GaussBlur(Handle source, Handle dest, int width, int strength);
// Adds `copies` copies of `picture`, stretched bilinearly over the whole of `dest`, to the
// colour of every pixel, saturating at white; alphas are left alone. The same as that many
// additive stretched draws of an opaque picture, in one pass. `copies` runs from 0 to 255.
int AddStretched(Handle picture, Handle dest, int copies);

// Reads the pixels of a draw target (kBackBuffer, whose alpha reads 255, or a screen). 0 or -1.
int ReadPixels(Handle target, Pixels* out);
// Writes the pixels of a draw target to a PNG file. 0 or -1.
int SavePng(Handle target, const char* path);

}  // namespace kit::screen
