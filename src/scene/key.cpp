/*
 * Keeps this frame's and the previous frame's state of keyboard and pad, so that a press can be
 * told from a hold by comparing the two. Update fills the state from the devices and Feed from
 * recorded input; either is to run once a frame, before the queries. Logical keys are looked up as
 * pad bits, and the hat is tested alongside those bits.
 */
#include "scene/key.h"

#include <cstring>

namespace {

using namespace kit::input;

// Which pad bits each logical key stands for.
constexpr std::pair<int, int> kLogicalKeys[] = {
    {Key::kJump, kPadButton3},     {Key::kShot, kPadButton4}, {Key::kClone, kPadButton1},
    {Key::kSideShot, kPadButton2}, {Key::kUp, kPadUp},        {Key::kDown, kPadDown},
    {Key::kLeft, kPadLeft},        {Key::kRight, kPadRight},  {Key::kHeal, kPadButton5},
    {Key::kBarrier, kPadButton6},  {Key::kQ, kPadButton7},    {Key::kW, kPadButton8},
    {Key::kPause, kPadButton12},   {Key::kBack, kPadButton9},
};

// Directions of the controller's first hat, in hundredths of a degree clockwise from up.
bool HatUp(int pov) { return pov == 0 || pov == 4500 || pov == 31500; }
// Diagonals belong to two directions: 13500 is both down and right, 22500 both down and left.
bool HatDown(int pov) { return pov == 13500 || pov == 18000 || pov == 22500; }
bool HatLeft(int pov) { return pov == 22500 || pov == 27000 || pov == 31500; }
bool HatRight(int pov) { return pov == 4500 || pov == 9000 || pov == 13500; }

struct Direction {
  int bit;
  bool (*on_hat)(int);
};
constexpr Direction kDirections[] = {
    {kPadUp, HatUp}, {kPadDown, HatDown}, {kPadLeft, HatLeft}, {kPadRight, HatRight}};

}  // namespace

// True for a single frame: down now and up in the previous one. Codes outside 0 to 255 give false
// instead of reading past the arrays.
bool nsKey::IsRawPressed(int code) const {
  if (code < 0 || code > 255) return false;
  return keys_[code] == 1 && previous_keys_[code] == 0;
}

bool nsKey::IsRawHeld(int code) const {
  if (code < 0 || code > 255) return false;
  return keys_[code] == 1;
}

Key& Key::GetInstance() {
  static Key instance;
  return instance;
}

int Key::Update() {
  // The old state is saved before the new one is read. A second call within the same frame would
  // make both copies alike and lose the press.
  std::memcpy(previous_keys_, keys_, sizeof keys_);
  const int result = ReadKeys(keys_);
  previous_pad_ = pad_;
  pad_ = ReadPad();
  previous_pad_state_ = pad_state_;
  ReadPadRaw(&pad_state_);
  return result;
}

// Shifts current to previous just as Update does, so presses are detected in fed input too.
void Key::Feed(int pad_bits, const unsigned char* keys) {
  std::memcpy(previous_keys_, keys_, sizeof keys_);
  if (keys != nullptr) {
    std::memcpy(keys_, keys, sizeof keys_);
  } else {
    std::memset(keys_, 0, sizeof keys_);
  }
  previous_pad_ = pad_;
  pad_ = pad_bits;
  previous_pad_state_ = pad_state_;
  pad_state_ = kit::input::PadRaw{};
}

void Key::SetupPadMap() {
  // Until this has run the table is empty, and IsKeyHeld and IsKeyPressed answer false for every
  // logical key.
  for (const auto& [key, bits] : kLogicalKeys) key_bits_[key] = bits;
}

// One matching bit is enough here, whereas the pad test in IsPressed wants all the bits given.
bool Key::IsHeld(int bits) const {
  const int pov = pad_state_.pov[0];
  for (const auto& direction : kDirections) {
    if ((bits & direction.bit) != 0 && direction.on_hat(pov)) return true;
  }
  return (bits & pad_) != 0;
}

bool Key::IsPressed(int bits) const {
  const int pov = pad_state_.pov[0];
  const int previous_pov = previous_pad_state_.pov[0];
  for (const auto& direction : kDirections) {
    // Each direction is compared on its own: when the hat rolls from 0 (up) to 4500 (up and
    // right), right is newly pressed but up is not.
    if ((bits & direction.bit) != 0 && direction.on_hat(pov) && !direction.on_hat(previous_pov)) {
      return true;
    }
  }
  // For several bits, the press falls on the frame that completes the set.
  return (pad_ & bits) == bits && (previous_pad_ & bits) != bits;
}

int Key::HeldBits() const {
  int bits = pad_;
  for (const auto& direction : kDirections) {
    if (direction.on_hat(pad_state_.pov[0])) bits |= direction.bit;
  }
  return bits;
}

bool Key::IsKeyHeld(int logical_key) const {
  auto found = key_bits_.find(logical_key);
  return found != key_bits_.end() && IsHeld(found->second);
}

bool Key::IsKeyPressed(int logical_key) const {
  auto found = key_bits_.find(logical_key);
  return found != key_bits_.end() && IsPressed(found->second);
}
