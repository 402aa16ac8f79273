#include "app/comfort_settings.h"

#include <boost/lexical_cast.hpp>
#include <cstring>

#include "app/screenshot.h"
#include "base/log.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/window.h"

namespace {

using namespace kit::input;

constexpr const char* kControls = "Controls";
constexpr const char* kDisplay = "Display";
constexpr const char* kSound = "Sound";
// A controller entry is the logical key's name with this in front ("PadJump").
constexpr const char* kPadPrefix = "Pad";

// The logical keys by the names the settings file uses, with the bits they stand for.
struct LogicalKey {
  const char* name;
  int pad_bit;
};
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

class Reader {
 public:
  Reader(const IniSections& store, const std::string& file) : store_(store), file_(file) {}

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
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name = Trim(text.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) {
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

}  // namespace

ComfortSettings::ComfortSettings()
    : dead_zone_percent(kDefaultDeadZonePercent), scaling(kit::win::kStretch) {}

ComfortSettings ReadComfortSettings(const IniSections& store, const std::string& file) {
  ComfortSettings settings;
  const Reader reader(store, file);
  ReadControls(reader, &settings);
  ReadDisplay(reader, &settings);
  ReadSound(reader, &settings);
  return settings;
}

void ApplyComfortSettings(const ComfortSettings& settings) {
  ResetControls();
  for (const auto& remap : settings.remaps) {
    if (remap.keys) SetKeysForBit(remap.pad_bit, *remap.keys);
    if (remap.controls) SetControlsForBit(remap.pad_bit, *remap.controls);
  }
  SetDeadZone(settings.dead_zone_percent);
  kit::win::SetScaling(settings.scaling);
  kit::win::SetDisplayVSync(settings.vsync);
  kit::sound::SetPlayerVolumes(settings.music_volume, settings.effect_volume);
}

void ApplyComfortSettings() {
  ApplyComfortSettings(ReadComfortSettings(INILoader::Store(), INILoader::Path()));
  kit::win::SetScreenshotHandler(&SaveNumberedScreenshot);
}
