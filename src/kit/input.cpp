/*
 * Turns keyboard and game controller state into one set of pad bits for the game to poll, and
 * keeps the remappable tables behind it. InputHandleEvent records key changes and controllers
 * coming and going as SDL events arrive, while buttons, triggers and sticks are read from SDL at
 * the moment ReadPad or ReadPadRaw is called. These calls, the settings calls and the test hooks
 * share one InputState. While fed input is on, ReadKeys and ReadPad answer from what Feed last
 * stored and ReadPadRaw reports a blank pad, so live devices have no effect on them.
 */
#include "kit/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/internal.h"
#include "kit/testing.h"

namespace kit {
namespace input {
namespace {

using detail::core;

// SDL scancodes and the keyboard codes the game reads.
constexpr std::pair<SDL_Scancode, int> kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// The keyboard's default share of the combined input.
constexpr std::pair<int, int> kDefaultKeyBits[] = {
    {kDown, kPadDown},      {kNum2, kPadDown},  {kLeft, kPadLeft}, {kNum4, kPadLeft},
    {kRight, kPadRight},    {kNum6, kPadRight}, {kUp, kPadUp},     {kNum8, kPadUp},
    {kZ, kPadButton1},      {kX, kPadButton2},  {kC, kPadButton3}, {kA, kPadButton4},
    {kS, kPadButton5},      {kD, kPadButton6},  {kQ, kPadButton7}, {kW, kPadButton8},
    {kSpace, kPadButton10},
};

// Controller buttons and the bits they set. The face buttons follow what the game does with
// them: bottom jumps (C), left shoots (A), right fires sideways (X), top makes a clone (Z);
// the shoulders heal (S) and raise the barrier (D), the triggers are Q and W; Start pauses
// (button 12, as Space).
constexpr std::pair<int, int> kDefaultControllerBits[] = {
    {SDL_CONTROLLER_BUTTON_Y, kPadButton1},
    {SDL_CONTROLLER_BUTTON_B, kPadButton2},
    {SDL_CONTROLLER_BUTTON_A, kPadButton3},
    {SDL_CONTROLLER_BUTTON_X, kPadButton4},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadButton5},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadButton6},
    {kLeftTrigger, kPadButton7},
    {kRightTrigger, kPadButton8},
    {SDL_CONTROLLER_BUTTON_BACK, kPadButton9},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadButton10},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadButton11},
    {SDL_CONTROLLER_BUTTON_START, kPadButton12},
};
// InputHandleEvent uses the same limit to tell a pushed stick from a drifting one. Both
// comparisons are strict, so exactly 16384 does not count.
constexpr int kHalfAxis = 16384;  // a trigger past half way counts
// SDL axes run from -32768 to 32767, so dividing by this gives 1.0 at one end and a hair beyond
// -1.0 at the other.
constexpr int kFullAxis = 32767;
// Off the stick's centre, a direction counts once it lies within 67.5 degrees of the stick's
// angle, so that the stick gives eight even sectors.
constexpr double kSectorSine = 0.38268343236508984;  // sin(22.5 degrees)

// Live devices, test hooks and fed input each have fields of their own. The read calls combine or
// choose between them, so turning fed input on or off loses nothing about the keys really held.
struct InputState {
  // Indexed by key code, 1 while held. Written by SDL key events and by the test hook Key.
  std::array<unsigned char, 256> keys{};
  // Pairs of key code and pad bit. Codes must stay within 0..255 because ReadPad uses them
  // unchecked as indices into keys; SetKeysForBit refuses others.
  std::vector<std::pair<int, int>> key_bits{std::begin(kDefaultKeyBits), std::end(kDefaultKeyBits)};
  std::vector<std::pair<int, int>> bindings;  // (key code, bit) added by the game
  // Pairs of control and pad bit, where a control is an SDL button number or one of the two
  // trigger codes.
  std::vector<std::pair<int, int>> controller_bits{std::begin(kDefaultControllerBits),
                                                   std::end(kDefaultControllerBits)};
  int remapped_bits = 0;  // bits whose keys the player chose: bindings no longer set them
  int dead_zone_percent = kDefaultDeadZonePercent;
  SDL_GameController* controller = nullptr;
  // Latched when the open controller is removed, and kept until TakeControllerLost is called with
  // reset.
  bool controller_lost = false;
  // Whether the pad or the keyboard was used last; a key press clears it.
  bool controller_in_use = false;
  bool test_controller_in_use = false;
  int test_bits = 0;
  // Overrides the d-pad in ReadPadRaw unless it is centred.
  int test_pov = kHatCentred;
  // While set, the fed fields replace keys, controller and test input.
  bool fed = false;
  std::array<unsigned char, 256> fed_keys{};
  int fed_bits = 0;
};

// Allocated once and never deleted, so the state stays usable even while other static objects are
// being destroyed at exit.
InputState& state() {
  static InputState* s = new InputState;
  return *s;
}

// Opens at most one controller and does nothing while one is open, so it can be called at start,
// on each arrival and after a loss. Joysticks that SDL has no controller mapping for are skipped,
// and a device that fails to open gives way to the next.
void OpenFirstController() {
  auto& s = state();
  if (s.controller != nullptr) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) == SDL_FALSE) continue;
    s.controller = SDL_GameControllerOpen(i);
    if (s.controller != nullptr) return;
  }
}

// Opposite directions cancel out, so left and right together count as neither. Each difference
// lies in -1..1 and is shifted by one to index the table: up and right give dy = -1 and dx = 1, so
// kHat[0][2], which is 4500.
int HatFromDpad(SDL_GameController* pad) {
  const bool up = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
  const bool down = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
  const bool left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
  const bool right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
  const int dy = (down ? 1 : 0) - (up ? 1 : 0);
  const int dx = (right ? 1 : 0) - (left ? 1 : 0);
  // Clockwise from up, in hundredths of a degree.
  static constexpr int kHat[3][3] = {
      {31500, 0, 4500}, {27000, kHatCentred, 9000}, {22500, 18000, 13500}};
  return kHat[dy + 1][dx + 1];
}

// The triggers are axes in SDL, not buttons, so they have to be sorted out before the control is
// cast to a button number.
bool ControlHeld(SDL_GameController* pad, int control) {
  if (control == kLeftTrigger || control == kRightTrigger) {
    const auto axis = control == kLeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                              : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return SDL_GameControllerGetAxis(pad, axis) > kHalfAxis;
  }
  return SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(control)) != 0;
}

// The left stick is added to the mapped controls here. The default table has no d-pad entry; the
// d-pad reaches the game as the hat in ReadPadRaw.
int ControllerBits(SDL_GameController* pad) {
  int bits = 0;
  for (const auto& [control, bit] : state().controller_bits) {
    if (ControlHeld(pad, control)) bits |= bit;
  }
  return bits | StickBits(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                          SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY),
                          state().dead_zone_percent);
}

}  // namespace

// Copies all 256 key states, so the caller's buffer must be that large. A null buffer gives -1.
int ReadKeys(unsigned char out[256]) {
  if (out == nullptr) return -1;
  const auto& s = state();
  std::memcpy(out, s.fed ? s.fed_keys.data() : s.keys.data(), 256);
  return 0;
}

// Any source can set a bit and none can clear it: test bits, the key table, the game's own
// bindings and the controller are ORed together. Fed input returns before all of that, so a
// playback sees exactly the bits it was given.
int ReadPad() {
  const auto& s = state();
  if (s.fed) return s.fed_bits;
  int bits = s.test_bits;
  for (const auto& [code, bit] : s.key_bits) {
    if (s.keys[code] != 0) bits |= bit;
  }
  for (const auto& [code, bit] : s.bindings) {
    // The mask test drops a binding as a whole when any of its bits was remapped: with 0x10
    // remapped, a binding to 0x30 sets nothing.
    if (s.keys[code] != 0 && (bit & s.remapped_bits) == 0) bits |= bit;
  }
  if (s.controller != nullptr) bits |= ControllerBits(s.controller);
  return bits;
}

// Bindings pile up beside the key table, and a repeated one does no harm since the bits are ORed.
// The range check protects the array lookup in ReadPad.
int BindKeyToPad(int pad_bit, int key_code) {
  if (key_code < 0 || key_code > 255 || pad_bit == 0) return -1;
  state().bindings.emplace_back(key_code, pad_bit);
  return 0;
}

// Each axis is compared with a share of the stick's own length, so the angle alone decides the
// direction once the dead zone is passed. For x = y = 20000, dx and dy are about 0.61, the length
// 0.86 and the limit 0.33, giving right and down. For x = 32767 and y = 3000, dy is 0.09 against a
// limit of 0.38, giving right alone. Positive y is down, as in SDL.
int StickBits(int x, int y, int dead_zone_percent) {
  const double dx = static_cast<double>(x) / kFullAxis;
  const double dy = static_cast<double>(y) / kFullAxis;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A push exactly as long as the dead zone counts, so at 100 percent a full push along an axis to
  // 32767 still registers.
  if (length <= 0.0 || length * 100.0 < dead_zone_percent) return 0;
  const double least = length * kSectorSine;
  int bits = 0;
  if (dx < -least) bits |= kPadLeft;
  if (dx > least) bits |= kPadRight;
  if (dy < -least) bits |= kPadUp;
  if (dy > least) bits |= kPadDown;
  return bits;
}

// Replaces all keys of one bit. Every code is checked before the table is touched, so a refused
// call changes nothing. An empty list is accepted and leaves the bit without a key.
int SetKeysForBit(int pad_bit, const std::vector<int>& key_codes) {
  if (pad_bit == 0) return -1;
  for (int code : key_codes) {
    if (code < 0 || code > 255) return -1;
  }
  auto& table = state().key_bits;
  // Only entries with exactly this value are removed, so pass the bit in the same form as the
  // table holds it.
  table.erase(std::remove_if(table.begin(), table.end(),
                             [pad_bit](const auto& entry) { return entry.second == pad_bit; }),
              table.end());
  for (int code : key_codes) table.emplace_back(code, pad_bit);
  // From here on the game's own bindings for this bit are silent too; otherwise the old key would
  // go on working beside the chosen one.
  state().remapped_bits |= pad_bit;
  return 0;
}

// The controller's counterpart of SetKeysForBit, with the same check before any change. It needs
// no remapped mark because BindKeyToPad adds keys only.
int SetControlsForBit(int pad_bit, const std::vector<int>& controls) {
  if (pad_bit == 0) return -1;
  for (int control : controls) {
    const bool button = control >= 0 && control < SDL_CONTROLLER_BUTTON_MAX;
    if (!button && control != kLeftTrigger && control != kRightTrigger) return -1;
  }
  auto& table = state().controller_bits;
  table.erase(std::remove_if(table.begin(), table.end(),
                             [pad_bit](const auto& entry) { return entry.second == pad_bit; }),
              table.end());
  for (int control : controls) table.emplace_back(control, pad_bit);
  return 0;
}

// Bindings made through BindKeyToPad are kept, and clearing remapped_bits brings them back into
// effect.
void ResetControls() {
  auto& s = state();
  s.key_bits.assign(std::begin(kDefaultKeyBits), std::end(kDefaultKeyBits));
  s.controller_bits.assign(std::begin(kDefaultControllerBits), std::end(kDefaultControllerBits));
  s.dead_zone_percent = kDefaultDeadZonePercent;
  s.remapped_bits = 0;
}

int SetDeadZone(int percent) {
  if (percent < 0 || percent > 100) return -1;
  state().dead_zone_percent = percent;
  return 0;
}

// Both sides are lowercased and stripped of spaces before comparing, so "Left Shift", "leftshift"
// and "LeftShift" all give 0x2A. Only keys in kScancodes can be found; an empty or unknown name
// gives -1.
int KeyCodeFromName(const std::string& name) {
  // The settings file drops every space, so "Left Shift" arrives as "LeftShift".
  auto squeezed = [](const char* text) {
    std::string out;
    for (; *text != '\0'; ++text) {
      if (*text != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    }
    return out;
  };
  const std::string wanted = squeezed(name.c_str());
  if (wanted.empty()) return -1;
  for (const auto& [sdl, code] : kScancodes) {
    if (squeezed(SDL_GetScancodeName(sdl)) == wanted) return code;
  }
  return -1;
}

// Trigger names are handled first because SDL's button lookup knows buttons only. Returns -1 for
// names that cannot be assigned.
int ControlFromName(const std::string& name) {
  if (SDL_strcasecmp(name.c_str(), "lefttrigger") == 0) return kLeftTrigger;
  if (SDL_strcasecmp(name.c_str(), "righttrigger") == 0) return kRightTrigger;
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
  // The d-pad steers like the hat and the stick; it is not one of the buttons to hand out.
  if (button == SDL_CONTROLLER_BUTTON_INVALID || button == SDL_CONTROLLER_BUTTON_DPAD_UP ||
      button == SDL_CONTROLLER_BUTTON_DPAD_DOWN || button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ||
      button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
    return -1;
  }
  return button;
}

// Lists the keys that work for a bit now, table entries first. The game may bind a key that the
// table already holds, so duplicates are dropped, and bindings are left out once the bit is
// remapped, as in ReadPad.
std::vector<int> KeysForBit(int pad_bit) {
  const auto& s = state();
  std::vector<int> keys;
  auto add = [&keys](int code) {
    if (std::find(keys.begin(), keys.end(), code) == keys.end()) keys.push_back(code);
  };
  for (const auto& [code, bit] : s.key_bits) {
    if (bit == pad_bit) add(code);
  }
  if ((pad_bit & s.remapped_bits) == 0) {
    for (const auto& [code, bit] : s.bindings) {
      if (bit == pad_bit) add(code);
    }
  }
  return keys;
}

std::vector<int> ControlsForBit(int pad_bit) {
  std::vector<int> controls;
  for (const auto& [control, bit] : state().controller_bits) {
    if (bit == pad_bit) controls.push_back(control);
  }
  return controls;
}

// SDL's name with its spaces, for example "Left Shift" for 0x2A; empty for a code that kScancodes
// lacks. KeySettingName builds the spelling for the settings file from it.
std::string KeyName(int key_code) {
  for (const auto& [sdl, code] : kScancodes) {
    if (code == key_code) return SDL_GetScancodeName(sdl);
  }
  return "";
}

// Short labels for display. ControlFromName does not read labels such as "LT" or "LB";
// ControlSettingName gives the names it does read.
std::string ControlName(int control) {
  if (control == kLeftTrigger) return "LT";
  if (control == kRightTrigger) return "RT";
  switch (control) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A";
    case SDL_CONTROLLER_BUTTON_B:
      return "B";
    case SDL_CONTROLLER_BUTTON_X:
      return "X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "Guide";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "LS";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "RS";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RB";
    default: {
      // SDL returns null for numbers that are no button, which becomes an empty label.
      const char* name =
          SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control));
      return name != nullptr ? name : "";
    }
  }
}

// True while the pad was the last device used and is still open, or when a test asks for it.
// Playback counts as no controller.
bool ControllerInUse() {
  const auto& s = state();
  return !s.fed && ((s.controller != nullptr && s.controller_in_use) || s.test_controller_in_use);
}

// KeyCodeFromName reads the result back: 0x47 gives "Keypad7", which squeezes to the same text as
// SDL's "Keypad 7".
std::string KeySettingName(int key_code) {
  // Spaces left out, as the settings file reads names ("Left Shift" is "LeftShift").
  std::string name;
  for (char c : KeyName(key_code)) {
    if (c != ' ') name += c;
  }
  return name;
}

// Gives the spelling that ControlFromName accepts. D-pad buttons get a name here too, but
// ControlFromName refuses it.
std::string ControlSettingName(int control) {
  if (control == kLeftTrigger) return "lefttrigger";
  if (control == kRightTrigger) return "righttrigger";
  if (control < 0 || control >= SDL_CONTROLLER_BUTTON_MAX) return "";
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control));
  return name == nullptr ? "" : name;
}

int DeadZone() { return state().dead_zone_percent; }

std::string ControllerName() {
  const auto& s = state();
  if (s.controller == nullptr) return "";
  const char* name = SDL_GameControllerName(s.controller);
  return name == nullptr ? "" : name;
}

// Reports a loss since the last reset. Without reset it only looks, so a later call still sees the
// loss.
bool TakeControllerLost(bool reset) {
  auto& s = state();
  const bool was = s.controller_lost;
  if (reset) s.controller_lost = false;
  return was;
}

// Unprocessed axes, buttons and hat, with neither the dead zone nor the control table applied. The
// result is cleared first, so without a controller, or during playback, the caller gets a blank
// pad and still 0; only a null pointer fails.
int ReadPadRaw(PadRaw* out) {
  if (out == nullptr) return -1;
  const auto& s = state();
  *out = PadRaw{};
  if (s.fed) return 0;
  out->pov[0] = s.test_pov;
  if (s.controller != nullptr) {
    SDL_GameController* pad = s.controller;
    out->x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    out->y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    out->rx = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    out->ry = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    out->z = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out->rz = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The second bound keeps the index below 32 however many buttons SDL defines.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b) {
      out->buttons[b] =
          SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) ? 0x80 : 0;
    }
    if (s.test_pov == kHatCentred) out->pov[0] = HatFromDpad(pad);
  }
  return 0;
}

// Clears the fed state in both directions, so a new playback does not begin with keys left from an
// earlier one.
void UseFedInput(bool on) {
  auto& s = state();
  s.fed = on;
  s.fed_keys.fill(0);
  s.fed_bits = 0;
}

bool IsFedInput() { return state().fed; }

// Holds until the next Feed or UseFedInput call, and shows in the reads only while fed input is
// on. Null keys mean that no key is down.
void Feed(int pad_bits, const unsigned char keys[256]) {
  auto& s = state();
  s.fed_bits = pad_bits;
  if (keys == nullptr) {
    s.fed_keys.fill(0);
  } else {
    std::memcpy(s.fed_keys.data(), keys, 256);
  }
}

}  // namespace input

namespace detail {

// Returns -1 for keys the game has no code for; callers must check before using it as an index.
int KeyCodeOf(SDL_Scancode scancode) {
  for (const auto& [sdl, code] : input::kScancodes) {
    if (sdl == scancode) return code;
  }
  return -1;
}

SDL_Scancode ScancodeOf(int key_code) {
  for (const auto& [sdl, code] : input::kScancodes) {
    if (code == key_code) return sdl;
  }
  return SDL_SCANCODE_UNKNOWN;
}

// Keys are tracked during playback as well, so the live state is right when playback ends. Text
// entry is handed each event first.
void InputHandleEvent(const SDL_Event& event) {
  TextEntryHandleEvent(event);
  auto& s = input::state();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int code = KeyCodeOf(event.key.keysym.scancode);
      // Auto-repeat sends further key-down events, which only store 1 again.
      if (code >= 0) s.keys[code] = event.type == SDL_KEYDOWN ? 1 : 0;
      if (event.type == SDL_KEYDOWN) s.controller_in_use = false;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      s.controller_in_use = true;
      break;
    case SDL_CONTROLLERAXISMOTION:
      // A stick resting near its centre drifts; only a real push counts as using the pad.
      if (std::abs(event.caxis.value) > input::kHalfAxis) s.controller_in_use = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      input::OpenFirstController();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal SDL passes the instance ID, not the device index, so it is compared with the ID
      // of the open pad. Losing some other device is ignored.
      if (s.controller != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                         s.controller)) == event.cdevice.which) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
        // A recorded run being played back reads no controller, so losing one changes nothing.
        if (!s.fed) s.controller_lost = true;
        // Another connected pad takes over at once, but the loss stays flagged.
        input::OpenFirstController();
      }
      break;
    case SDL_WINDOWEVENT:
      break;
    default:
      break;
  }
}

// A failure is only reported, and the keyboard goes on working without controllers.
void InputStart() {
  if (IsHeadless()) return;  // headless runs take their input from the test hooks only
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Diagnose("kit: game controllers are not available: %s", SDL_GetError());
    return;
  }
  input::OpenFirstController();
}

// Clears the held keys because their release events may not arrive any more. Mappings and bindings
// are kept.
void InputStop() {
  auto& s = input::state();
  if (s.controller != nullptr) SDL_GameControllerClose(s.controller);
  s.controller = nullptr;
  s.keys.fill(0);
}

}  // namespace detail

namespace test {

// Writes the key state directly, past the event queue, so the next read sees it; codes outside
// 0..255 are ignored.
void Key(int code, bool down) {
  if (code >= 0 && code < 256) input::state().keys[code] = down ? 1 : 0;
}

void Pad(int bits, int pov0) {
  auto& s = input::state();
  s.test_bits = bits;
  s.test_pov = pov0;
}

void UseControllerPrompts(bool on) { input::state().test_controller_in_use = on; }

// Releases everything the hooks can hold down, but leaves bindings, remapped keys and fed input as
// they are.
void ReleaseAll() {
  auto& s = input::state();
  s.test_controller_in_use = false;
  s.keys.fill(0);
  s.test_bits = 0;
  s.test_pov = input::kHatCentred;
}

void ClearKeyBindings() { input::state().bindings.clear(); }

// Sends a real SDL event through the queue, so it takes effect only when events are next handled
// and also reaches text entry. A code missing from kScancodes becomes the unknown scancode, which
// changes no key state.
void KeyEvent(int code, bool down, bool alt) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = detail::ScancodeOf(code);
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  event.key.windowID =
      detail::core().window != nullptr ? SDL_GetWindowID(detail::core().window) : 0;
  SDL_PushEvent(&event);
}

// Follows the same rule as a real removal, where playback ignores the loss, but leaves an open
// controller open.
void LoseController() {
  if (!input::state().fed) input::state().controller_lost = true;
}

}  // namespace test
}  // namespace kit
