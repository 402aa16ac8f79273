/*
 * Keeps settings in two forms, the text on disk and a store of sections in memory. LoadINI decodes
 * a file and Parse fills the store from it. SaveSetting reads the file afresh, lets RewriteSetting
 * change one setting in its text, replaces the file and only then updates the store, so a failed
 * write changes neither. Reading and rewriting share SplitLines and IsHeader, so both see the same
 * lines and section bounds.
 */
#include "resources/ini_loader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/log.h"
#include "resources/text_decode.h"

namespace {

// A final line end adds no empty line: "a\r\nb\n" gives "a" and "b". RewriteSetting therefore has
// to note by itself whether the text ended with one.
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

// Drops every space, inside the value too, and splits at the first '=': "Path = a b=c" gives the
// key "Path" and the value "ab=c". Tabs stay, and a line without '=' is skipped.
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

// False when the file cannot be opened or read. A folder opens like a file but fails on the
// first read, which the stream reports by throwing.
bool ReadWholeFile(const char* path, std::string* bytes) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  try {
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  return true;
}

}  // namespace

IniSections& INILoader::Store() {
  static IniSections store;
  return store;
}

void INILoader::Parse(const std::string& text, IniSections& store) {
  IniSections read;
  std::vector<std::string> order;
  // Null until the first header, so settings above it are skipped.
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
  // emplace leaves a section the store already holds untouched as a whole; its keys are not
  // merged, so loading a file again does not refresh values.
  for (const std::string& name : order) store.emplace(name, std::move(read[name]));
}

namespace {

std::string& SettingsPath() {
  // Never deleted, so the path can still be read while other static objects are destroyed at exit.
  static std::string* path = new std::string(INILoader::kFileName);
  return *path;
}

}  // namespace

void INILoader::SetPath(const std::string& path) { SettingsPath() = path; }

// The pointer is into the current path string, so a later SetPath can invalidate it; SaveSetting
// takes a copy.
const char* INILoader::Path() { return SettingsPath().c_str(); }

int INILoader::LoadINI(const char* path) {
  if (path == nullptr) path = Path();
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) {
    Log("INILoader::LoadINI \"%s\"を開けませんでした。\n", path);
    return -1;
  }
  Parse(text::DecodeResourceText(bytes), Store());
  return 0;
}

namespace {

// The key of a setting line as reading sees it (spaces dropped), or "" for any other line.
std::string KeyOfLine(const std::string& line) {
  if (line.empty() || line.front() == ';' || IsHeader(line)) return "";
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return "";
  std::string key;
  for (size_t i = 0; i < equals; ++i) {
    if (line[i] != ' ') key += line[i];
  }
  return key;
}

std::string Unterminated(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The line with its value replaced, the key and the spacing around '=' kept.
std::string WithValue(const std::string& line, const std::string& value) {
  // The line must contain '='. For "Volume = 80" and the value "50", '=' is at 7, start moves from
  // 8 over the space to 9, and the result is "Volume = 50".
  size_t start = line.find('=') + 1;
  while (start < line.size() && line[start] == ' ') ++start;
  return line.substr(0, start) + value;
}

}  // namespace

std::string INILoader::RewriteSetting(const std::string& text, const std::string& section,
                                      const std::string& key,
                                      const std::optional<std::string>& value) {
  const std::string end_of_line = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = SplitLines(text);
  const bool ends_open = !text.empty() && text.back() != '\n';
  const std::string header = "[" + section + "]";
  // The section's first block: from its header to the next header.
  size_t first = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == header) {
      first = i;
      break;
    }
  }
  const std::string new_line = key + " = " + value.value_or("");
  if (first == lines.size()) {
    if (!value) return text;
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back(header);
    lines.push_back(new_line);
  } else {
    // Starts at the header, so a section without settings gets the new line right below it. With
    // the header at 4, settings at 5 and 6 and a blank line at 7, the insert goes to 7, ahead of
    // the blank.
    size_t last_setting = first;
    size_t found = lines.size();
    for (size_t i = first + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
      const std::string line_key = KeyOfLine(lines[i]);
      if (line_key.empty()) continue;
      last_setting = i;
      if (line_key == key) {
        found = i;
        break;
      }
    }
    if (found != lines.size()) {
      if (value) {
        lines[found] = WithValue(lines[found], *value);
      } else {
        lines.erase(lines.begin() + static_cast<long>(found));
      }
    } else if (value) {
      lines.insert(lines.begin() + static_cast<long>(last_setting) + 1, new_line);
    } else {
      return text;
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += Unterminated(lines[i]);
    if (i + 1 < lines.size() || !ends_open) out += end_of_line;
  }
  return out;
}

int INILoader::SaveSetting(const std::string& section, const std::string& key,
                           const std::optional<std::string>& value) {
  const std::string path = Path();
  std::string bytes;
  std::error_code error;
  // A settings file that is not there yet is made, with this one setting.
  if (std::filesystem::exists(path, error) && !ReadWholeFile(path.c_str(), &bytes)) {
    Log("INILoader::SaveSetting \"%s\"を開けませんでした。\n", path.c_str());
    return -1;
  }
  const std::string text = RewriteSetting(text::DecodeResourceText(bytes), section, key, value);
  // Written beside the file and moved over it, so that a failed write leaves the old file.
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk shows up in the test below.
    out.close();
    if (!out) {
      Log("INILoader::SaveSetting \"%s\"に書き込めませんでした。\n", path.c_str());
      std::filesystem::remove(temporary, error);
      return -1;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    Log("INILoader::SaveSetting \"%s\"に書き込めませんでした。\n", path.c_str());
    std::filesystem::remove(temporary, error);
    return -1;
  }
  // Parse would not overwrite a section in the store, so the new text goes into an empty map and
  // the one section is swapped in whole. A header left without settings still counts as a section;
  // the erase applies when the text has no such header.
  IniSections read;
  Parse(text, read);
  auto found = read.find(section);
  if (found == read.end()) {
    Store().erase(section);
  } else {
    Store()[section] = std::move(found->second);
  }
  return 0;
}
