// Draw targets, draw state and drawing on the surface of the current target (pixels, origin at
// the top left, y down). Every drawing call obeys the blend state, the brightness and the
// filter mode in force, and returns 0, or -1 when nothing could be drawn (a dead handle, the
// layer not running).
#pragma once

#include "kit/kit.h"

namespace kit::draw {

// Filter modes for stretched and rotated drawing.
constexpr int kNearest = 0;
constexpr int kBilinear = 1;

// Blend modes. Any other mode blends like kBlendAlpha; the parameter is limited to 0..255.
constexpr int kBlendNone = 0;      // opaque, or the picture's own alpha where asked for
constexpr int kBlendAlpha = 1;     // the parameter is the opacity
constexpr int kBlendAdd = 2;       // adds colour times the parameter; saturates at white
constexpr int kBlendSubtract = 3;  // takes colour times the parameter away; stops at black
constexpr int kBlendFlash = 13;    // the hit flash: brightens like kBlendAdd

// Chooses the target of later drawing: kBackBuffer or a screen; 0 or -1. Changing the target
// resets the world view to the target's own pixels.
int SetTarget(Handle target);
Handle Target();
// Clears the whole current target to black (transparent black on a screen with alpha).
int ClearTarget();

// Any value is kept and handed back by Filter; values other than kNearest filter bilinearly.
int SetFilter(int mode);
int Filter();

int SetBlend(int mode, int param);
void GetBlend(int* mode, int* param);

// Brightness: every colour drawn is multiplied by (r, g, b) / 255, each limited to 0..255.
int SetBrightness(int r, int g, int b);
void GetBrightness(int* r, int* g, int* b);

// The threads the software renderer's heavy passes (turned pictures, the filters) draw on, the
// caller's included: 0 takes the cores this process may run on, at most 8 (1 on a single
// core). The picture is the same with any count. -1 for a count below 0.
int SetDrawThreads(int count);
// The count in force.
int DrawThreads();

// 0x00RRGGBB from components limited to 0..255. Never -1.
Color Rgb(int r, int g, int b);

// Boxes span (x1, y1) up to but not including (x2, y2): (0, 0)-(W, H) covers the target.
int Box(int x1, int y1, int x2, int y2, Color color, bool filled);
// One pixel wide, both end points included.
int Line(int x1, int y1, int x2, int y2, Color color);
int Circle(int x, int y, int radius, Color color, bool filled);

// Pictures. `alpha` says whether the picture's alpha channel counts; without it the picture
// is drawn opaque. Angles are in radians, positive turning clockwise on the surface; mirroring
// flips the picture left to right before it is turned.
int Picture(int x, int y, Handle picture, bool alpha);  // top-left corner at (x, y)
// Stretched over (x1, y1)-(x2, y2); a far corner left of or above the near one mirrors.
int PictureStretched(int x1, int y1, int x2, int y2, Handle picture, bool alpha);
// Centred on (cx, cy), scaled and turned about its centre.
int PictureRotated(double cx, double cy, double scale, double angle, Handle picture, bool alpha,
                   bool mirror = false);
// The picture's pixel (px, py) lands on (cx, cy); scaled by (sx, sy) and turned about it.
int PicturePivoted(double cx, double cy, double px, double py, double sx, double sy, double angle,
                   Handle picture, bool alpha, bool mirror = false);
// The part (sx, sy, w, h) of the picture with its top-left corner at (dx, dy).
int PicturePart(int dx, int dy, int sx, int sy, int w, int h, Handle picture, bool alpha);

// A ring meter: the part of the picture (centred on (cx, cy), unscaled) swept clockwise from
// twelve o'clock through `percent` of a full turn. Nothing below 0, the whole picture from 100.
int CircleGauge(double cx, double cy, double percent, Handle picture);

}  // namespace kit::draw
