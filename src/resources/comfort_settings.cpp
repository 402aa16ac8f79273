/*
 * Turns the sections of the settings file into a ComfortSettings and puts it into effect.
 * ReadComfortSettings starts from the defaults and lets one reader function per section overwrite
 * only what the file states correctly, with a shared Reader doing the lookups, the range checks
 * and the log lines. ApplyComfortSettings then hands the result to the input, window, drawing and
 * sound layers and keeps a copy as the applied settings. ChangeComfortSetting saves one entry
 * first and then runs both steps again. The small name tables serve both directions, text to value
 * and value to text.
 */
#include "resources/comfort_settings.h"

#include <strings.h>

#include <boost/lexical_cast.hpp>
#include <cstring>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/window.h"

namespace {

using namespace kit::input;

constexpr const char* kGeneral = kGeneralSection;
constexpr const char* kControls = kControlsSection;
constexpr const char* kDisplay = kDisplaySection;
constexpr const char* kSound = kSoundSection;
constexpr const char* kAccess = kAccessibilitySection;
// More threads than this would mostly wait on each other.
constexpr int kMaxDrawThreads = 8;
// A controller entry is the logical key's name with this in front ("PadJump").
constexpr const char* kPadPrefix = "Pad";

// The logical keys by the names the settings file uses, with the bits they stand for.
struct LogicalKey {
  const char* name;
  int pad_bit;
};
// Names are matched exactly, case included. ComfortActions returns the entries in this order, so
// moving one moves it for the callers too.
constexpr LogicalKey kLogicalKeys[] = {
    {"Jump", kPadButton3},     {"Shot", kPadButton4},   {"Clone", kPadButton1},
    {"SideShot", kPadButton2}, {"Up", kPadUp},          {"Down", kPadDown},
    {"Left", kPadLeft},        {"Right", kPadRight},    {"Heal", kPadButton5},
    {"Barrier", kPadButton6},  {"Extra1", kPadButton7}, {"Extra2", kPadButton8},
    {"Pause", kPadButton12},   {"Back", kPadButton9},
};

struct ScalingName {
  const char* name;
  int scaling;
};
constexpr ScalingName kScalings[] = {
    {"Stretch", kit::win::kStretch}, {"Smooth", kit::win::kSmooth}, {"Whole", kit::win::kWhole}};

struct RendererName {
  const char* name;
  int choice;
};
constexpr RendererName kRenderers[] = {{"auto", kit::win::kRendererAuto},
                                       {"software", kit::win::kRendererSoftware},
                                       {"accelerated", kit::win::kRendererAccelerated}};

// The calmer pictures by their names in the file, in the order the screen steps through them.
constexpr const char* kFlashesNames[] = {"Normal", "Reduced", "Off"};
// The place in the list is the stored value: "50" gives glow 1, not 50.
constexpr const char* kGlowNames[] = {"100", "50", "Off"};

// Holds references only, so the store and the file name must outlive it; ReadComfortSettings keeps
// it no longer than its own call.
class Reader {
 public:
  Reader(const IniSections& store, const std::string& file) : store_(store), file_(file) {}

  // Null when the file lacks the section; the section readers then return at once and the defaults
  // stand.
  const IniSection* Section(const char* name) const {
    auto found = store_.find(name);
    return found == store_.end() ? nullptr : &found->second;
  }

  void Bad(const char* section, const std::string& key, const std::string& what) const {
    Log("\"%s\"の[%s]の%sが不正です。(%s)既定の設定のままにします。\n", file_.c_str(), section,
        key.c_str(), what.c_str());
  }

  void Unknown(const char* section, const std::string& key) const {
    Log("\"%s\"の[%s]に不明な項目%sがあります。無視します。\n", file_.c_str(), section,
        key.c_str());
  }

  // A whole number in [low, high]; nothing (after a log line) otherwise.
  std::optional<int> Number(const char* section, const std::string& key, const std::string& text,
                            int low, int high) const {
    // The cast accepts nothing but a complete number: "50%", an empty text or a value too large
    // for int throws. Those cases and a number outside the range fall through to the same log
    // line.
    try {
      const int value = boost::lexical_cast<int>(text);
      if (value >= low && value <= high) return value;
    } catch (const boost::bad_lexical_cast&) {
    }
    Bad(section, key,
        "「" + text + "」は" + std::to_string(low) + "から" + std::to_string(high) +
            "までの整数ではありません");
    return std::nullopt;
  }

 private:
  const IniSections& store_;
  const std::string& file_;
};

// Text of nothing but blanks has to return early, because substr would throw on a start of npos.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A comma-separated list of names, each turned into a code by `lookup`; the first name that is
// none gives nothing and leaves the culprit in `bad` (empty for a missing name between commas).
// An empty list unbinds the key.
std::optional<std::vector<int>> Names(const std::string& text, int (*lookup)(const std::string&),
                                      std::string* bad) {
  std::vector<int> codes;
  size_t start = 0;
  // The test is <= so that the piece after a last comma is seen as well. "C, K" has length 4: the
  // first pass takes "C" and sets start to 2, the second takes "K" and sets it to 5, which ends
  // the loop.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name = Trim(text.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) {
      // Only a wholly blank text gets out here with an empty list. "C," reaches the end with one
      // code already held, and "," finds its blank piece before the end, so both are refused as a
      // missing name.
      if (comma == text.size() && codes.empty()) break;
      bad->clear();
      return std::nullopt;
    }
    const int code = lookup(name);
    if (code < 0) {
      *bad = name;
      return std::nullopt;
    }
    codes.push_back(code);
  }
  return codes;
}

const LogicalKey* FindLogicalKey(const std::string& name) {
  for (const auto& key : kLogicalKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// Keeps one Remap per bit, so that "Jump" and "PadJump" fill the two halves of the same record.
// The reference points into the vector and lasts only until the next record is added.
ComfortSettings::Remap& RemapOf(ComfortSettings* settings, int pad_bit) {
  for (auto& remap : settings->remaps) {
    if (remap.pad_bit == pad_bit) return remap;
  }
  settings->remaps.push_back(ComfortSettings::Remap{pad_bit, std::nullopt, std::nullopt});
  return settings->remaps.back();
}

void ReadControls(const Reader& reader, ComfortSettings* settings) {
  const IniSection* section = reader.Section(kControls);
  if (section == nullptr) return;
  for (const auto& [key, value] : *section) {
    if (key == "DeadZone") {
      if (auto percent = reader.Number(kControls, key, value, 0, 100)) {
        settings->dead_zone_percent = *percent;
      }
      continue;
    }
    // The prefix counts only when a logical key follows it: "PadJump" is the controller entry of
    // "Jump", while "PadFoo" stays whole, matches no key and is logged as unknown.
    const bool pad = key.compare(0, std::strlen(kPadPrefix), kPadPrefix) == 0 &&
                     FindLogicalKey(key.substr(std::strlen(kPadPrefix))) != nullptr;
    const LogicalKey* logical = FindLogicalKey(pad ? key.substr(std::strlen(kPadPrefix)) : key);
    if (logical == nullptr) {
      reader.Unknown(kControls, key);
      continue;
    }
    std::string bad;
    auto codes = Names(value, pad ? &ControlFromName : &KeyCodeFromName, &bad);
    if (!codes) {
      const char* kind = pad ? "コントローラのボタン" : "キー";
      reader.Bad(kControls, key,
                 bad.empty() ? std::string("空の名前があります")
                             : "「" + bad + "」は" + kind + "の名前ではありません");
      continue;
    }
    // Reached only with a list that parsed completely, so a refused entry leaves no record behind.
    // An empty list is still stored, which differs from no list: ApplyComfortSettings passes the
    // empty one on and skips the missing one.
    auto& remap = RemapOf(settings, logical->pad_bit);
    (pad ? remap.controls : remap.keys) = std::move(*codes);
  }
}

void ReadDisplay(const Reader& reader, ComfortSettings* settings) {
  const IniSection* section = reader.Section(kDisplay);
  if (section == nullptr) return;
  for (const auto& [key, value] : *section) {
    if (key == "Scaling") {
      bool known = false;
      // Scaling names must match in case, unlike the renderer names below, where "Software" is as
      // good as "software".
      for (const auto& scaling : kScalings) {
        if (value == scaling.name) {
          settings->scaling = scaling.scaling;
          known = true;
        }
      }
      if (!known)
        reader.Bad(kDisplay, key, "「" + value + "」はStretch、Smooth、Wholeのどれでもありません");
    } else if (key == "VSync") {
      if (auto on = reader.Number(kDisplay, key, value, 0, 1)) settings->vsync = *on != 0;
    } else if (key == "DrawThreads") {
      if (auto count = reader.Number(kDisplay, key, value, 0, kMaxDrawThreads)) {
        settings->draw_threads = *count;
      }
    } else if (key == "Renderer") {
      bool known = false;
      for (const auto& renderer : kRenderers) {
        if (strcasecmp(value.c_str(), renderer.name) == 0) {
          settings->renderer = renderer.choice;
          known = true;
        }
      }
      if (!known) {
        reader.Bad(kDisplay, key,
                   "「" + value + "」はauto、software、acceleratedのどれでもありません");
      }
    } else {
      reader.Unknown(kDisplay, key);
    }
  }
}

void ReadSound(const Reader& reader, ComfortSettings* settings) {
  const IniSection* section = reader.Section(kSound);
  if (section == nullptr) return;
  for (const auto& [key, value] : *section) {
    int* target = key == "MusicVolume"    ? &settings->music_volume
                  : key == "EffectVolume" ? &settings->effect_volume
                                          : nullptr;
    if (target == nullptr) {
      reader.Unknown(kSound, key);
    } else if (auto volume = reader.Number(kSound, key, value, 0, 100)) {
      *target = *volume;
    }
  }
}

// One of `names`, by its place; nothing (after a log line) for any other text.
template <size_t N>
std::optional<int> Choice(const Reader& reader, const std::string& key, const std::string& value,
                          const char* const (&names)[N]) {
  // Collects the names passed over, so that by the time none has matched it holds the full list
  // for the log line. A match returns its index: "Reduced" among the flashes gives 1.
  std::string all;
  for (size_t i = 0; i < N; ++i) {
    if (value == names[i]) return static_cast<int>(i);
    all += (i == 0 ? "" : "、") + std::string(names[i]);
  }
  reader.Bad(kAccess, key, "「" + value + "」は" + all + "のどれでもありません");
  return std::nullopt;
}

void ReadAccessibility(const Reader& reader, ComfortSettings* settings) {
  const IniSection* section = reader.Section(kAccess);
  if (section == nullptr) return;
  Accessibility& access = settings->accessibility;
  for (const auto& [key, value] : *section) {
    if (key == "ScreenShake") {
      if (auto percent = reader.Number(kAccess, key, value, 0, 100))
        access.shake_percent = *percent;
    } else if (key == "Flashes") {
      if (auto choice = Choice(reader, key, value, kFlashesNames)) access.flashes = *choice;
    } else if (key == "Glow") {
      if (auto choice = Choice(reader, key, value, kGlowNames)) access.glow = *choice;
    } else {
      reader.Unknown(kAccess, key);
    }
  }
}

void ReadGeneral(const Reader& reader, ComfortSettings* settings) {
  const IniSection* section = reader.Section(kGeneral);
  if (section == nullptr) return;
  for (const auto& [key, value] : *section) {
    if (key != "Language") {
      reader.Unknown(kGeneral, key);
      continue;
    }
    if (auto language = LanguageFromCode(value)) {
      settings->language = *language;
      continue;
    }
    // Built only after the code was refused, to show the player every language code that would be
    // accepted.
    std::string all;
    for (Language known : kLanguages)
      all += (all.empty() ? "" : "、") + std::string(LanguageCode(known));
    reader.Bad(kGeneral, key, "「" + value + "」は" + all + "のどれでもありません");
  }
}

// Writes the form that Names reads back: codes named C and K become "C, K", and no codes give an
// empty text, which stands for an unbound key.
std::string ListText(const std::vector<int>& codes, std::string (*name)(int)) {
  std::string text;
  for (int code : codes) text += (text.empty() ? "" : ", ") + name(code);
  return text;
}

// Created with the defaults on first use, so it can be read before any settings were applied.
ComfortSettings& Applied() {
  static ComfortSettings applied;
  return applied;
}

}  // namespace

const std::vector<ComfortAction>& ComfortActions() {
  // Built once from kLogicalKeys. The name pointers refer to string literals and stay valid for
  // the whole run.
  static const std::vector<ComfortAction> actions = [] {
    std::vector<ComfortAction> list;
    for (const auto& key : kLogicalKeys) list.push_back({key.name, key.pad_bit});
    return list;
  }();
  return actions;
}

std::string PadEntryName(const char* action) { return std::string(kPadPrefix) + action; }

std::string KeyListText(const std::vector<int>& key_codes) {
  return ListText(key_codes, &KeySettingName);
}

std::string ControlListText(const std::vector<int>& controls) {
  return ListText(controls, &ControlSettingName);
}

// A value outside the table is written as the first entry, "Stretch", which is also the default.
const char* ScalingText(int scaling) {
  for (const auto& entry : kScalings) {
    if (entry.scaling == scaling) return entry.name;
  }
  return kScalings[0].name;
}

const char* RendererText(int renderer) {
  for (const auto& entry : kRenderers) {
    if (entry.choice == renderer) return entry.name;
  }
  return kRenderers[0].name;
}

const char* FlashesText(int flashes) {
  // The 3 is the length of kFlashesNames; a value outside it reads as "Normal".
  return flashes >= 0 && flashes < 3 ? kFlashesNames[flashes] : kFlashesNames[0];
}

const char* GlowText(int glow) { return glow >= 0 && glow < 3 ? kGlowNames[glow] : kGlowNames[0]; }

int ChangeComfortSetting(const std::string& section, const std::string& key,
                         const std::optional<std::string>& value) {
  // When saving fails, nothing is applied and the settings in effect stay as they were.
  if (INILoader::SaveSetting(section, key, value) != 0) return -1;
  ApplyComfortSettings(ReadComfortSettings(INILoader::Store(), INILoader::Path()));
  return 0;
}

// The other members take their defaults in the class itself.
ComfortSettings::ComfortSettings()
    : dead_zone_percent(kDefaultDeadZonePercent), scaling(kit::win::kStretch) {}

// The order of the sections does not matter, since each reader writes members that no other one
// touches.
ComfortSettings ReadComfortSettings(const IniSections& store, const std::string& file) {
  ComfortSettings settings;
  const Reader reader(store, file);
  ReadGeneral(reader, &settings);
  ReadControls(reader, &settings);
  ReadDisplay(reader, &settings);
  ReadSound(reader, &settings);
  ReadAccessibility(reader, &settings);
  return settings;
}

void ApplyComfortSettings(const ComfortSettings& settings) {
  // The loop below sets only the bindings the file names. Without the reset first, a binding from
  // an earlier call would stay in force after its entry was taken out.
  ResetControls();
  for (const auto& remap : settings.remaps) {
    if (remap.keys) SetKeysForBit(remap.pad_bit, *remap.keys);
    if (remap.controls) SetControlsForBit(remap.pad_bit, *remap.controls);
  }
  SetDeadZone(settings.dead_zone_percent);
  kit::win::SetScaling(settings.scaling);
  // Switching vsync while running measures the display again: only a change switches it.
  if (kit::win::DisplayVSync() != settings.vsync) kit::win::SetDisplayVSync(settings.vsync);
  // The renderer is chosen once, before the window comes up; later calls change nothing.
  kit::win::SetRendererChoice(settings.renderer);
  kit::draw::SetDrawThreads(settings.draw_threads);
  kit::sound::SetPlayerVolumes(settings.music_volume, settings.effect_volume);
  Accessibility::Current() = settings.accessibility;
  SetCurrentLanguage(settings.language);
  // This copy is what AppliedComfortSettings returns by reference, so a caller holding that
  // reference sees the new values after the next call.
  Applied() = settings;
}

const ComfortSettings& AppliedComfortSettings() { return Applied(); }
