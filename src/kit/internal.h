// State shared by the modules of the platform layer. Not for use outside src/kit/.
#pragma once

#include <SDL.h>

#include <string>

#include "kit/kit.h"

namespace kit::detail {

struct Core {
  // Set-up, kept from before Start.
  bool windowed = true;
  int surface_w = 640;
  int surface_h = 480;
  double scale_x = 1.0;
  double scale_y = 1.0;
  std::string title = "Velmora";
  int icon_id = 0;
  bool vsync = true;

  // Running state.
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* back_buffer = nullptr;
  bool renderer_vsync = false;  // the renderer was made with vsync
  double next_present_ms = 0;   // schedule of the vsync stand-in
  Handle target = kBackBuffer;
  int filter = 0;

  bool keep_running_inactive = false;
  bool focused = true;
  bool minimized = false;
  bool suspended = false;
  bool closed = false;

  bool virtual_clock = false;
  long long virtual_ms = 0;
  int sleep_count = 0;
  long long slept_ms = 0;

  int box_answer = 0;
  int refresh_override = -1;

  DiagnosticSink sink = nullptr;
};

// The layer's state lives in an object that is never destroyed, so that calls made by static
// destructors at exit still find it.
Core& core();

// Formats one diagnostic line for the game's sink.
void Diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Brings SDL's video subsystem up with the headless choice applied; 0 or -1.
int EnsureVideo();

// Keyboard and controller events, forwarded by the message pump.
void InputHandleEvent(const SDL_Event& event);
void InputStart();
void InputStop();

// The audio device, opened and closed with the window.
void SoundStart();
void SoundStop();

// The texture behind a draw target handle, or null.
SDL_Texture* TargetTexture(Handle target);

}  // namespace kit::detail
