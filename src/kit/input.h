// Keyboard and the first game controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace kit::input {

// Keyboard codes in the layout the game reads (the "1" key is code 2).
enum KeyCode : int {
  kEscape = 0x01,
  kKey1 = 0x02,
  kKey0 = 0x0B,
  kBackspace = 0x0E,
  kTab = 0x0F,
  kQ = 0x10,
  kW = 0x11,
  kE = 0x12,
  kP = 0x19,
  kReturn = 0x1C,
  kA = 0x1E,
  kS = 0x1F,
  kD = 0x20,
  kZ = 0x2C,
  kX = 0x2D,
  kC = 0x2E,
  kSpace = 0x39,
  kF1 = 0x3B,
  kF11 = 0x57,
  kF12 = 0x58,
  kNum8 = 0x48,
  kNum4 = 0x4B,
  kNum6 = 0x4D,
  kNum2 = 0x50,
  kNumEnter = 0x9C,
  kUp = 0xC8,
  kLeft = 0xCB,
  kRight = 0xCD,
  kDown = 0xD0,
};

// Bits of the combined keyboard-and-controller input.
enum PadBit : int {
  kPadDown = 0x1,
  kPadLeft = 0x2,
  kPadRight = 0x4,
  kPadUp = 0x8,
  kPadButton1 = 0x10,   // Z
  kPadButton2 = 0x20,   // X
  kPadButton3 = 0x40,   // C
  kPadButton4 = 0x80,   // A
  kPadButton5 = 0x100,  // S
  kPadButton6 = 0x200,  // D
  kPadButton7 = 0x400,  // Q
  kPadButton8 = 0x800,  // W
  kPadButton9 = 0x1000,
  kPadButton10 = 0x2000,  // Space
  kPadButton11 = 0x4000,
  kPadButton12 = 0x8000,
};

constexpr int kHatCentred = -1;

// Controls of a game controller that can set a pad bit: the buttons in SDL's numbering (0 to
// 20), and the two triggers, which count once pressed past half way.
constexpr int kLeftTrigger = 100;
constexpr int kRightTrigger = 101;
// How far, in percent of full travel, the stick must leave its centre before it steers.
constexpr int kDefaultDeadZonePercent = 25;

// Raw state of the first controller. Only pov[0] carries meaning for the game: the direction
// of the d-pad in hundredths of a degree, 0 = up, clockwise in steps of 4500, -1 centred.
struct PadRaw {
  int x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
  int slider[2] = {0, 0};
  int pov[4] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
  unsigned char buttons[32] = {};
};

// Copies the state of all 256 keys (1 = down); 0 or -1.
int ReadKeys(unsigned char out[256]);
// The combined bits of the keyboard (default table plus bindings) and the first controller.
int ReadPad();
// Adds a keyboard key that also sets `pad_bit`; 0 or -1 for a bad key code.
int BindKeyToPad(int pad_bit, int key_code);
int ReadPadRaw(PadRaw* out);

// Remapping. The keyboard keys (codes) or the controller controls that set `pad_bit` become
// exactly these, in place of the default ones (and, for keys, of those bound with
// BindKeyToPad, before or after). 0, or -1
// (nothing changed) for a zero bit or a bad code or control.
int SetKeysForBit(int pad_bit, const std::vector<int>& key_codes);
int SetControlsForBit(int pad_bit, const std::vector<int>& controls);
// Back to the default keys and controls and the default dead zone.
void ResetControls();
// The stick's dead zone in percent (0 to 100); -1 for a value outside.
int SetDeadZone(int percent);
// The direction bits of a stick at (x, y), each -32768 to 32767 with y down: none inside the
// dead zone, else up to two neighbouring directions from eight even sectors.
int StickBits(int x, int y, int dead_zone_percent);
// A key by its name as SDL spells it, spaces left out ("K", "Space", "LeftShift", "Keypad8",
// "Return", "F5"; any case), or a
// controller control by its name ("a", "b", "x", "y", "back", "start", "leftshoulder",
// "rightshoulder", "leftstick", "rightstick", "lefttrigger", "righttrigger", "guide",
// "misc1", "paddle1" to "paddle4", "touchpad"); -1 for a name the game cannot use.
int KeyCodeFromName(const std::string& name);
int ControlFromName(const std::string& name);

// What sets `pad_bit` now, for prompts that name the keys: the keyboard keys (codes) in the
// order they were bound, and the controller controls; none for an unbound bit.
std::vector<int> KeysForBit(int pad_bit);
std::vector<int> ControlsForBit(int pad_bit);
// A key's name as SDL spells it ("C", "Space", "Left", "Keypad 4"); "" for an unknown code.
std::string KeyName(int key_code);
// A controller control's short name as printed on most pads ("A", "Start", "LB", "RT").
std::string ControlName(int control);
// True when the last button, stick or trigger moved was the controller's rather than a key:
// prompts then name the controller's buttons. Never set while a recorded run plays back.
bool ControllerInUse();
// For a settings screen: the names the settings file uses for a key ("LeftShift") or a
// control ("leftshoulder"), which KeyCodeFromName and ControlFromName read back ("" for a
// code without one); the stick's dead zone; the connected controller's name ("" for none).
std::string KeySettingName(int key_code);
std::string ControlSettingName(int control);
int DeadZone();
std::string ControllerName();

// True when the controller in use has been unplugged since the last reset; `reset` clears
// the record. Never set while a recorded run is being played back.
bool TakeControllerLost(bool reset);

// Playing a recorded run: while input is fed, the keyboard and the controller are not read.
// ReadKeys gives the fed keys, ReadPad the fed bits exactly as given (the keys add none), and
// ReadPadRaw a controller at rest with its hat centred.
void UseFedInput(bool on);
bool IsFedInput();
void Feed(int pad_bits, const unsigned char keys[256]);

}  // namespace kit::input
