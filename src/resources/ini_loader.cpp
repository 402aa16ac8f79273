#include "resources/ini_loader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/log.h"
#include "base/regular_file.h"
#include "resources/text_decode.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsHeader(const std::string& line) {
  return line.size() > 2 && line.front() == '[' && line.back() == ']';
}

void AddSetting(const std::string& line, IniSection& section) {
  std::string compact;
  compact.reserve(line.size());
  for (char c : line) {
    if (c != ' ') compact += c;
  }
  const size_t equals = compact.find('=');
  if (equals == std::string::npos) return;
  // emplace keeps the first value of a repeated key.
  section.emplace(compact.substr(0, equals), compact.substr(equals + 1));
}

// Settings are a page of text; a file beyond this is not one.
constexpr size_t kLargestSettingsBytes = 1 << 20;

}  // namespace

IniSections& INILoader::Store() {
  static IniSections store;
  return store;
}

void INILoader::Parse(const std::string& text, IniSections& store) {
  IniSections read;
  std::vector<std::string> order;
  IniSection* section = nullptr;
  for (const std::string& line : SplitLines(text)) {
    if (line.empty() || line.front() == ';') continue;
    if (IsHeader(line)) {
      const std::string name = line.substr(1, line.size() - 2);
      // A repeated section name is ignored whole: its lines go nowhere.
      if (read.count(name) != 0) {
        section = nullptr;
        continue;
      }
      section = &read[name];
      order.push_back(name);
      continue;
    }
    if (section != nullptr) AddSetting(line, *section);
  }
  for (const std::string& name : order) store.emplace(name, std::move(read[name]));
}

namespace {

std::string& SettingsPath() {
  static std::string* path = new std::string(INILoader::kFileName);
  return *path;
}

}  // namespace

void INILoader::SetPath(const std::string& path) { SettingsPath() = path; }

const char* INILoader::Path() { return SettingsPath().c_str(); }

int INILoader::LoadINI(const char* path) {
  if (path == nullptr) path = Path();
  std::string bytes;
  std::string why;
  // Only a regular file: a pipe in its place would block the start, a device feed it for ever.
  const FileReadResult read = ReadRegularFile(path, kLargestSettingsBytes, &bytes, &why);
  if (read != FileReadResult::kRead) {
    if (read != FileReadResult::kMissing) Log("\"%s\"を読み込めません。(%s)\n", path, why.c_str());
    Log("INILoader::LoadINI \"%s\"を開けませんでした。\n", path);
    return -1;
  }
  Parse(text::DecodeResourceText(bytes), Store());
  return 0;
}
