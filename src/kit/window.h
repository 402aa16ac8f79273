// The window, the drawing surface behind it, the frame and the clock.
#pragma once

#include "kit/kit.h"

namespace kit::win {

// Set-up before Start. Each returns 0, or -1 when the value is refused.
int SetWindowed(int mode);  // 0 full screen, anything else a window
// Sides above MaxSurfaceSide are refused, for the surface and for the scaled window.
int SetSurface(int width, int height, int color_bits, int refresh_hz);
int SetWindowScale(double scale_x, double scale_y);  // window = surface stretched by these
int MaxSurfaceSide();
void SetTitle(const char* utf8_title);
void SetIconId(int id);
int SetVSync(bool on);  // only before Start

// Player comforts. Alt+Enter and F11 switch between the window and desktop full screen; the
// window can be resized; F12 asks for a screenshot.
enum Scaling : int {
  kStretch = 0,  // the surface fills the window (full screen: as kSmooth)
  kSmooth = 1,   // the largest size of the surface's shape that fits, smoothed, bars around
  kWhole = 2,    // the largest whole multiple that fits (smaller windows: as kSmooth), sharp
};
int SetScaling(int scaling);  // -1 for an unknown value
// Whether presents wait for the display's vertical sync; switched at once while running. Off,
// presents are still paced at 60 per second when pacing by vsync was chosen, only without
// the wait. -1 when the renderer refuses the switch.
int SetDisplayVSync(bool on);
bool DisplayVSync();
// Which renderer draws the window (only before Start; -1 for an unknown value). kRendererAuto
// takes the accelerated renderer unless it is a software rasteriser standing in for a graphics
// card, which is slower than the software renderer; headless runs always draw in software.
enum RendererChoice : int {
  kRendererAuto = 0,
  kRendererSoftware = 1,
  kRendererAccelerated = 2,
};
int SetRendererChoice(int choice);
// Whether an OpenGL renderer string names a rasteriser that runs on the CPU (Mesa's llvmpipe,
// softpipe, swrast).
bool IsSoftwareRasteriser(const char* gl_renderer);
// The renderer drawing now as SDL names it ("software", "opengl", ...); "" before Start.
const char* RendererName();
int ToggleFullscreen();  // 0 or -1 (not running, or refused by the system)
bool IsFullscreen();
bool IsResizable();
// Where the surface is shown in a window of the given size (pixels): x, y, width, height.
struct Area {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Area& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
Area ShownArea(int surface_w, int surface_h, int window_w, int window_h, int scaling,
               bool fullscreen);
// Called by Present while the surface still holds the finished frame, once per F12 press.
using ScreenshotHandler = void (*)();
void SetScreenshotHandler(ScreenshotHandler handler);

// Brings up the window and the renderer; 0 or -1 (also when the renderer cannot make a
// surface of the size set). Stop is safe to call any number of times,
// also after a failed Start.
int Start();
void Stop();
bool IsStarted();
void SurfaceSize(int* width, int* height);

// Shows the drawing surface in the window (waits for vertical sync when it is on).
// 0 on success.
int Present();
// Handles pending window messages. Nonzero once the window has been closed or the layer is
// not running. With keep-running-while-inactive off, blocks while the window is inactive.
int Pump();

int SetKeepRunningInactive(bool on);
int SetLighting(bool on);
// True when the layer has been suspended because the window was inactive since the last
// reset; `reset` clears the record.
bool TakeSuspended(bool reset);
// Owner for message boxes; may be null.
void* MainWindow();

// Milliseconds on a steady clock since the process started, masked to 31 bits (it wraps
// after 24.8 days of one run). Works at any time.
int NowMs();
// Playing a recorded run: the clock leaves wall time and moves only by StepFrameClock, exactly
// 1000/60 ms a frame (frame n reads trunc(n × 1000 / 60)), so nothing the game does depends on
// how fast the machine is. Switching it on starts it at 0; timed waits still wait.
void UseFrameClock(bool on);
void StepFrameClock();
// Returns after at least `ms` milliseconds, handling window messages meanwhile.
int SleepMs(int ms);

}  // namespace kit::win
