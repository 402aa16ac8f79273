/*
 * Holds the state the whole kit shares: the headless switch, the diagnostic sink and the SDL
 * renderer with its queue of turned pictures. Core::Renderer empties that queue before it hands
 * the renderer out, which keeps pictures in the order they were drawn. EnsureVideo sets the
 * drivers before it starts SDL.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/internal.h"

namespace kit {
namespace {

bool EnvHeadless() {
  const char* value = std::getenv("VELMORA_HEADLESS");
  return value != nullptr && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

struct HeadlessState {
  bool on = EnvHeadless();
};

HeadlessState& headless() {
  // Never deleted, so it can still be used while other static objects are destroyed.
  static HeadlessState* state = new HeadlessState;
  return *state;
}

void ApplyHeadlessDrivers() {
  if (headless().on) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
}

}  // namespace

void SetHeadless(bool on) {
  // The environment wins: SetHeadless(false) leaves headless on when the variable asks for it.
  headless().on = on || EnvHeadless();
  ApplyHeadlessDrivers();
}

bool IsHeadless() { return headless().on; }

void SetDiagnosticSink(DiagnosticSink sink) { detail::core().sink = sink; }

namespace detail {

Core& core() {
  static Core* state = new Core;
  return *state;
}

SDL_Renderer* Core::Renderer() {
  if (sdl_renderer != nullptr && turned_blitter != nullptr && turned_blitter->Pending() &&
      !turned_blitter->Flush(sdl_renderer)) {
    Diagnose("kit: turned pictures could not be drawn: %s", SDL_GetError());
  }
  return sdl_renderer;
}

void Diagnose(const char* format, ...) {
  DiagnosticSink sink = core().sink;
  if (sink == nullptr) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  // Text beyond 1023 characters is cut off.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(line);
}

int EnsureVideo() {
  ApplyHeadlessDrivers();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Diagnose("kit: SDL video could not start: %s", SDL_GetError());
    return -1;
  }
  return 0;
}

}  // namespace detail
}  // namespace kit
