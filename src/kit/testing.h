// Hooks for tests and headless runs: a virtual clock, injected input and window events,
// answers for message boxes and a refresh rate of choice.
#pragma once

#include <string>
#include <vector>

namespace kit::test {

// With the virtual clock, NowMs reads a counter that only AdvanceMs and SleepMs move.
void UseVirtualClock(bool on);
void SetVirtualMs(long long ms);
void AdvanceMs(int ms);

// Sets one key of the keyboard state as if it had been pressed or released.
void Key(int code, bool down);
// Sets the controller's bits and its first hat (-1 centred), as if a controller were there.
void Pad(int bits, int pov0);
// As if the controller were the one in use (or not), for the prompts that name its buttons.
void UseControllerPrompts(bool on);
// Releases every key and the controller.
void ReleaseAll();
// Forgets every key bound to a pad bit.
void ClearKeyBindings();
// Queues a real key event (with Alt held or not) for the next Pump, so that it goes the whole
// way a key press goes: the window's own keys (full screen, screenshot) and the key state.
void KeyEvent(int code, bool down, bool alt = false);
// As if the controller in use had been unplugged.
void LoseController();

// The window's size as the renderer draws for it, and as the display has it (on X11 the X
// window's own): a picture that fits its window has the two alike. False without a window.
struct WindowSizes {
  int drawn_w = 0, drawn_h = 0;
  int real_w = 0, real_h = 0;
};
bool GetWindowSizes(WindowSizes* out);

// Window events, as the next Pump sees them.
void Focus(bool focused);
void Close();

// The locale a message box is shown in: empty for the environment's own (an installed UTF-8
// locale), else "C.UTF-8", since the boxes' text is UTF-8.
std::string MessageBoxLocale();

// The answer of the next message boxes (0 goes back to the default).
void SetBoxAnswer(int answer);
// The absolute paths of the documents OpenDocument has opened (or, headless, logged), oldest
// first, and forgetting them.
const std::vector<std::string>& OpenedDocs();
void ClearOpenedDocs();

// Replaces the refresh rate the display reports (a negative value stops replacing it).
void SetRefreshRate(int hz);

// How many times a timed wait actually waited, and for how many milliseconds in all.
int SleepCount();
long long SleptMs();

// One drawing call as the game asked for it, with the draw state in force.
struct DrawCall {
  std::string kind;  // "box", "frame", "line", "circle", "disc", "picture", "world_line", ...
  std::vector<double> args;
  int color = 0;
  int blend_mode = 0;
  int blend_param = 0;
  int brightness[3] = {0, 0, 0};
  std::string text;  // strings drawn: kind "text", args x, y, font, edge colour
};
// While recording is on, every drawing call is kept, whether the layer runs or not.
void RecordDraws(bool on);
const std::vector<DrawCall>& DrawCalls();
void ClearDrawCalls();

// Empties the on-screen debug log.
void ClearDebugLog();

// How many strings have been rendered anew (not taken from the cache of rendered strings),
// and how many rendered strings the cache holds.
int TextRasterCount();
int TextCacheEntries();

// For tools that measure the game: the pictures and screens alive and the sound handles alive
// (a long run must not gather them), and the renderer made to carry out the drawing queued so
// far, so that it is timed where it was asked for (0 or -1).
int LivePictures();
int LiveSounds();
int FlushDrawing();

// Drops the dead pictures at the end of the picture table, so that a process that makes and
// frees pictures millions of times (a fuzzer) keeps a table of the size it uses. Handles are
// never reused in play, since a stale handle must stay dead: only a harness that holds no
// stale handle may call this.
void ForgetDeadPictures();

// Whether the layer turns pictures itself on the software renderer (on by default) or leaves
// every turned picture to the renderer, to compare.
void TurnPicturesInLayer(bool on);
// How many pictures the layer has turned and blended itself so far.
long long PicturesTurnedInLayer();
// How many textured quads the layer has drawn in bands or strips so far.
long long QuadsDrawnInLayer();
// Whether smooth turned pictures may be sampled eight at a time (on by default where the
// processor can); returns whether it can, to compare the two ways.
bool UseWideSamples(bool on);

}  // namespace kit::test
