// The player's own settings in velmora.ini: the sections [General], [Controls], [Display],
// [Sound] and [Accessibility].
// Every entry may be left out; an entry that cannot be used is logged with the file, the
// section, the key and what is wrong, and that setting keeps its default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/language.h"
#include "resources/accessibility.h"
#include "resources/ini_loader.h"

struct ComfortSettings {
  // One logical key remapped: the keyboard keys or the controller controls that stand for it
  // (kit codes), when the file names them.
  struct Remap {
    int pad_bit = 0;
    std::optional<std::vector<int>> keys;
    std::optional<std::vector<int>> controls;
  };
  std::vector<Remap> remaps;
  int dead_zone_percent;
  int scaling;
  bool vsync = true;
  int renderer = 0;      // kit::win::RendererChoice
  int draw_threads = 0;  // 0: from the cores
  int music_volume = 100;
  int effect_volume = 100;
  Accessibility accessibility;
  Language language = kDefaultLanguage;

  ComfortSettings();
};

// The section names, and the actions of [Controls] in the order the file and the settings
// screen list them, with the bits they set.
constexpr const char* kGeneralSection = "General";
constexpr const char* kControlsSection = "Controls";
constexpr const char* kDisplaySection = "Display";
constexpr const char* kSoundSection = "Sound";
constexpr const char* kAccessibilitySection = "Accessibility";
struct ComfortAction {
  const char* name;
  int pad_bit;
};
const std::vector<ComfortAction>& ComfortActions();
// The file's key of an action's controller entry ("PadJump").
std::string PadEntryName(const char* action);
// The file's spelling of values: key and control lists ("C, K"), the scaling, the flashes and
// the glow.
std::string KeyListText(const std::vector<int>& key_codes);
std::string ControlListText(const std::vector<int>& controls);
const char* ScalingText(int scaling);
const char* RendererText(int renderer);
const char* FlashesText(int flashes);
const char* GlowText(int glow);

// One setting changed the way the settings screen changes it: written to the settings file at
// once (see INILoader::SaveSetting; no value takes the line out), then every setting applied
// again from the file, so that a value goes the same way as one read at start-up and is
// refused with the same log lines. 0, or -1 when the file cannot be written.
int ChangeComfortSetting(const std::string& section, const std::string& key,
                         const std::optional<std::string>& value);

// Reads the sections from `store`; `file` names the settings file in the log lines.
ComfortSettings ReadComfortSettings(const IniSections& store, const std::string& file);
// Hands the settings to the platform layer and the drawing; they are the applied ones from
// then on.
void ApplyComfortSettings(const ComfortSettings& settings);
// The settings applied last (the defaults before any).
const ComfortSettings& AppliedComfortSettings();
