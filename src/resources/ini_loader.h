// The settings file "velmora.ini": sections of key=value lines, read once at start-up.
#pragma once

#include <string>
#include <unordered_map>

using IniSection = std::unordered_map<std::string, std::string>;
using IniSections = std::unordered_map<std::string, IniSection>;

class INILoader {
 public:
  static constexpr const char* kFileName = "velmora.ini";

  // Reads the file into the process-wide store; 0, or -1 when it cannot be opened.
  static int LoadINI(const char* path = kFileName);
  // Reads settings text into `store` (sections it already holds stay as they are).
  static void Parse(const std::string& text, IniSections& store);
  // The process-wide store.
  static IniSections& Store();
};
