// The settings file "velmora.ini": sections of key=value lines, read once at start-up.
#pragma once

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
};
