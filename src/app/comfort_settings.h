// The player's own settings in velmora.ini: the sections [Controls], [Display] and [Sound].
// Every entry may be left out; an entry that cannot be used is logged with the file, the
// section, the key and what is wrong, and that setting keeps its default.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

  ComfortSettings();
};

// Reads the three sections from `store`; `file` names the settings file in the log lines.
ComfortSettings ReadComfortSettings(const IniSections& store, const std::string& file);
// Hands the settings to the platform layer; call before it starts (vsync is fixed then).
void ApplyComfortSettings(const ComfortSettings& settings);
// The start-up's one call: reads the loaded settings file, applies them and sets up the
// screenshot key.
void ApplyComfortSettings();
