// The player's input: the keyboard and the first controller, polled once a frame, asked in
// terms of fourteen logical keys that each stand for one bit of the combined input.
#pragma once

#include <map>

#include "kit/input.h"

class nsKey {
 public:
  virtual ~nsKey() = default;

  // The raw key went down this frame (scan code, "1" = 2).
  bool IsRawPressed(int code) const;
  // The raw key is down this frame.
  bool IsRawHeld(int code) const;

 protected:
  unsigned char keys_[256] = {};
  unsigned char previous_keys_[256] = {};
};

class Key : public nsKey {
 public:
  // Logical keys.
  enum : int {
    kJump = 1,      // C: jump; decide in menus
    kShot = 2,      // A: shot; back on the play information
    kClone = 3,     // Z
    kSideShot = 4,  // X
    kUp = 5,        // menu up; slower fall while held
    kDown = 6,      // menu down; squat
    kLeft = 7,
    kRight = 8,
    kHeal = 9,      // S
    kBarrier = 10,  // D
    kQ = 11,
    kW = 12,
    kPause = 13,  // Space: pause; start on the title
    kBack = 14,   // Escape: pause in play, back in menus
  };

  static Key& GetInstance();

  // Polls the keyboard and the controller; nonzero when the keyboard could not be read.
  int Update();
  // Takes this frame's state from recorded pad bits and raw keys instead of the devices (a
  // game played back beside the live keys); `keys` may be null for none held.
  void Feed(int pad_bits, const unsigned char* keys);
  // Fills the logical key table (keys 1 to 14).
  void SetupPadMap();

  bool IsHeld(int bits) const;
  bool IsPressed(int bits) const;
  bool IsKeyHeld(int logical_key) const;
  bool IsKeyPressed(int logical_key) const;

  int pad() const { return pad_; }
  // This frame's pad bits with the controller hat's directions added: what a recording keeps,
  // and all a playback needs to be held and pressed the same way.
  int HeldBits() const;

 private:
  int pad_ = 0;
  int previous_pad_ = 0;
  kit::input::PadRaw previous_pad_state_{};
  kit::input::PadRaw pad_state_{};
  std::map<int, int> key_bits_;
};
