// Velmora's platform layer: the only part of the program that talks to SDL.
//
// Conventions shared by every module of the layer:
// - Handles are ints: a valid handle is >= 0 and failure is -1. A call on -1 or on a dead
//   handle does nothing and returns -1.
// - Every call is safe before the layer has started and after it has stopped (static
//   destructors of the game release their handles at exit).
// - Text is UTF-8.
// - The layer never writes to standard output, which is the game's log; what it has to say
//   goes to the diagnostic sink the game installs.
#pragma once

namespace kit {

using Handle = int;
using Color = int;  // 0x00RRGGBB

constexpr Handle kInvalidHandle = -1;
// The drawing surface that Present shows in the window.
constexpr Handle kBackBuffer = -2;

// Headless mode: dummy video and audio drivers, the software renderer, message boxes that
// answer by themselves and documents that are not opened. Also switched on by the environment
// variable VELMORA_HEADLESS=1. Decide before the first call that starts SDL.
void SetHeadless(bool on);
bool IsHeadless();

// Where the layer's own diagnostics go (one line per call, no trailing newline needed).
using DiagnosticSink = void (*)(const char* line);
void SetDiagnosticSink(DiagnosticSink sink);

}  // namespace kit
