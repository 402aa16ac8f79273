/*
 * Turns actions into the names of the keys or controller buttons bound to them and builds prompt
 * texts from those names. An action is mapped to its pad bit by kBits, and BareName takes the
 * first control found for that bit; nothing is cached, so the bindings are asked for on each call.
 * Name adds the ending a style wants, while ExpandKeyNames inserts the bare names into a stage's
 * text.
 */
#include "game/key_prompt.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "base/texts.h"
#include "kit/input.h"

namespace key_prompt {
namespace {

using namespace kit::input;

// Indexed by Action, so the order must match the enum: kDecide takes kPadButton3, kShot takes
// kPadButton4. The compiler would not notice a reordering.
constexpr int kBits[] = {kPadButton3, kPadButton4,  kPadButton2, kPadButton1, kPadButton5,
                         kPadButton6, kPadButton12, kPadButton9, kPadLeft,    kPadRight};

std::string Upper(std::string text) {
  // std::toupper is undefined for negative values other than EOF, which a byte above 127 becomes
  // where char is signed; hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The bare name of what does `bit`, without the "-Key" or "-Button" a prompt adds.
std::string BareName(int bit, bool pad) {
  if (pad) {
    const std::vector<int> controls = ControlsForBit(bit);
    return controls.empty() ? "" : ControlName(controls.front());
  }
  const std::vector<int> keys = KeysForBit(bit);
  return keys.empty() ? "" : KeyName(keys.front());
}

// Puts dashes where nothing is bound, so that the sentence around the name keeps its shape.
std::string Tagged(Action action, Style style) {
  const std::string name = Name(action, style);
  return name.empty() ? "---" : name;
}

}  // namespace

std::string Name(Action action, Style style) {
  const bool pad = ControllerInUse();
  const std::string bare = BareName(kBits[action], pad);
  if (bare.empty()) return "";
  if (style == Style::kShout) {
    // A letter key is "C-KEY"; a key with a name of its own is just that name.
    if (pad) return Upper(bare) + "-BUTTON";
    return bare.size() == 1 ? Upper(bare) + "-KEY" : Upper(bare);
  }
  return bare + (pad ? "-Button" : "-Key");
}

std::string MoveName() {
  if (ControllerInUse()) return "D-Pad";
  const std::string left = BareName(kPadLeft, false);
  const std::string right = BareName(kPadRight, false);
  if (left.empty() && right.empty()) return "---";
  // Exactly one name is empty here, so joining the two yields the other: with only "Left" bound
  // the result is "LEFT-Key".
  if (left.empty() || right.empty()) return Upper(left + right) + "-Key";
  return Upper(left) + "or" + Upper(right) + "-Key";
}

std::string TitlePrompt() {
  const std::string pause = Name(kPause, Style::kShout);
  const std::string decide = Name(kDecide, Style::kShout);
  // Two equal names would offer a choice between a key and itself, so only one is shown. Past this
  // branch pause is never empty, which the two returns below rely on.
  if (pause.empty() || pause == decide) {
    return FormatText(TextKey::kTitlePromptOne, decide.empty() ? "---" : decide.c_str());
  }
  if (decide.empty()) return FormatText(TextKey::kTitlePromptOne, pause.c_str());
  return FormatText(TextKey::kTitlePromptTwo, pause.c_str(), decide.c_str());
}

std::string HelpLine(int line) {
  switch (line) {
    case 0:
      return FormatText(TextKey::kPauseHelpMove, MoveName().c_str(),
                        Tagged(kDecide, Style::kTag).c_str());
    case 1:
      return FormatText(TextKey::kPauseHelpShot, Tagged(kShot, Style::kTag).c_str(),
                        Tagged(kSideShot, Style::kTag).c_str());
    case 2:
      return FormatText(TextKey::kPauseHelpBarrier, Tagged(kBarrier, Style::kTag).c_str(),
                        Tagged(kClone, Style::kTag).c_str());
    case 3:
      return FormatText(TextKey::kPauseHelpHeal, Tagged(kHeal, Style::kTag).c_str(),
                        Tagged(kPause, Style::kTag).c_str());
    default:
      return "";
  }
}

std::string ToTitle() {
  return FormatText(TextKey::kToTitle, Tagged(kDecide, Style::kTag).c_str());
}

// Copies the text before each marker, then the replacement, and goes on behind the marker, so
// inserted names are not searched again. In "<<Key:Shot>>:shoot" open is 0, close is 10, the name
// is the 4 characters from 6, and from becomes 12.
std::string ExpandKeyNames(const std::string& text) {
  static constexpr const char* kOpen = "<<Key:";
  static constexpr const char* kClose = ">>";
  struct Named {
    const char* name;
    Action action;
  };
  static constexpr Named kNames[] = {
      {"Jump", kDecide}, {"Shot", kShot},       {"SideShot", kSideShot}, {"Clone", kClone},
      {"Heal", kHeal},   {"Barrier", kBarrier}, {"Pause", kPause},       {"Back", kBack},
      {"Left", kLeft},   {"Right", kRight},
  };
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t open = text.find(kOpen, from);
    const size_t close =
        open == std::string::npos ? open : text.find(kClose, open + std::strlen(kOpen));
    // Without another complete marker the remainder is copied unchanged, even if it holds an
    // opening that is never closed.
    if (close == std::string::npos) return out + text.substr(from);
    const std::string name =
        text.substr(open + std::strlen(kOpen), close - open - std::strlen(kOpen));
    out += text.substr(from, open - from);
    const Named* found = nullptr;
    for (const Named& named : kNames) {
      if (name == named.name) found = &named;
    }
    if (found == nullptr) {
      out += text.substr(open, close + std::strlen(kClose) - open);
    } else {
      const std::string bare = BareName(kBits[found->action], ControllerInUse());
      out += bare.empty() ? "---" : bare;
    }
    from = close + std::strlen(kClose);
  }
}

}  // namespace key_prompt
