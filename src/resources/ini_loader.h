// The settings file "velmora.ini": sections of key=value lines, read once at start-up and
// rewritten one setting at a time by the settings screen.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

using IniSection = std::unordered_map<std::string, std::string>;
using IniSections = std::unordered_map<std::string, IniSection>;

class INILoader {
 public:
  static constexpr const char* kFileName = "velmora.ini";

  // Reads the file into the process-wide store; 0, or -1 when it cannot be opened. Without a
  // path, the settings file in force is read.
  static int LoadINI(const char* path = nullptr);
  // The settings file in force: "velmora.ini" in the working folder unless the installed game
  // keeps the player's settings elsewhere.
  static void SetPath(const std::string& path);
  static const char* Path();
  // Reads settings text into `store` (sections it already holds stay as they are).
  static void Parse(const std::string& text, IniSections& store);
  // The process-wide store.
  static IniSections& Store();

  // Settings text with `key` of `section` set to `value` (or its line taken out, without a
  // value), every other line kept as it was: comments, order, unknown keys, line ends. The
  // line that reading takes (the first of the key in the section's first block) is rewritten
  // in place; a new key goes after the section's last setting, a new section at the end.
  static std::string RewriteSetting(const std::string& text, const std::string& section,
                                    const std::string& key,
                                    const std::optional<std::string>& value);
  // The same change made to the settings file in force and to the store; 0, or -1 (logged,
  // the file as it was) when the file cannot be written.
  static int SaveSetting(const std::string& section, const std::string& key,
                         const std::optional<std::string>& value);
};
