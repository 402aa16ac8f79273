// Prompts that name the keys as they are bound now: after a change in [Controls], or with a
// controller in hand, the screen tells the player what to press, not what the defaults were.
#pragma once

#include <string>

namespace key_prompt {

// The actions prompts name, by the pad bit each stands for.
enum Action : int {
  kDecide,  // also jump
  kShot,
  kSideShot,
  kClone,
  kHeal,
  kBarrier,
  kPause,
  kBack,
  kLeft,
  kRight,
};

// How a prompt writes a key: kShout as the title does ("C-KEY", "SPACE", "START-BUTTON"),
// kTag as the pause help and the results do ("C-Key", "Space-Key", "Start-Button").
enum class Style { kShout, kTag };

// The first key (or, with a controller in use, button) that does `action`; "" when none does.
std::string Name(Action action, Style style);
// The pair that moves, as one word of the pause help: "LEFTorRIGHT-Key", or the d-pad.
std::string MoveName();

// "PUSH SPACE OR C-KEY": the keys that start from the title's prompt.
std::string TitlePrompt();
// The four lines of the pause menu's help.
std::string HelpLine(int line);
constexpr int kHelpLines = 4;
// "C-Key To Title".
std::string ToTitle();

// A stage's text with every "<<Key:Action>>" replaced by the bare name of the key (or button)
// that does the action now, so that a caption such as "<<Key:Shot>>:shoot" reads "A:shoot" with
// the default keys and follows a remap. Actions are named as in [Controls]: Jump, Shot,
// SideShot, Clone, Heal, Barrier, Pause, Back, Left, Right. An unknown action is left as written.
std::string ExpandKeyNames(const std::string& text);

}  // namespace key_prompt
