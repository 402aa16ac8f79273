/*
 * Keeps two high-water marks, wave and level, in memory and in a small text file. Load fills them
 * through Parse, and Reached raises them and rewrites the whole file. Load belongs before the
 * first Reached, which would otherwise compare against zeros and could replace a better record on
 * disk.
 */
#include "app/save/practice_record.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/save/atomic_file.h"
#include "base/log.h"

namespace {

constexpr const char* kHeader = "velmora-practice 1";
// No stage has more; anything beyond is a damaged file, not progress.
constexpr int kMostWaves = 1000;
constexpr int kMostLevels = 10000;

}  // namespace

PracticeRecord::PracticeRecord(std::filesystem::path file) : file_(std::move(file)) {}

// The outputs are set only once the whole text has passed. A missing line gives 0, and of repeated
// lines the last one counts.
bool PracticeRecord::Parse(const std::string& text, int* wave, int* level, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  int read_wave = 0;
  int read_level = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != kHeader) {
        *error =
            "1: not a practice record (the first line must be \"" + std::string(kHeader) + "\")";
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string name;
    long long value = 0;
    std::string rest;
    // The extra read must fail: "wave 5" passes, while "wave 5 x" and "wave" alone are refused.
    const bool read = static_cast<bool>(words >> name >> value) && !(words >> rest);
    if (read && name == "wave" && value >= 1 && value <= kMostWaves) {
      read_wave = static_cast<int>(value);
    } else if (read && name == "level" && value >= 1 && value <= kMostLevels) {
      read_level = static_cast<int>(value);
    } else {
      *error = std::to_string(number) + ": a line must be \"wave N\" or \"level N\"";
      return false;
    }
  }
  if (number == 0) {
    *error = "1: empty";
    return false;
  }
  *wave = read_wave;
  *level = read_level;
  return true;
}

void PracticeRecord::Load() {
  wave_ = 0;
  level_ = 0;
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return;
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string problem;
  if (in && Parse(text.str(), &wave_, &level_, &problem)) return;
  // Parse fills `problem` whenever it refuses, so an empty one means the stream itself failed.
  if (problem.empty()) problem = "cannot be read";
  wave_ = 0;
  level_ = 0;
  const std::filesystem::path aside = file_.string() + ".damaged";
  std::filesystem::rename(file_, aside, error);
  Log("練習の記録を読めないため、%s に移して新しく始めます。(%s:%s)\n",
      error ? "(移せませんでした)" : aside.c_str(), file_.c_str(), problem.c_str());
}

void PracticeRecord::Reached(int wave, int level) {
  if (wave <= wave_ && level <= level_) return;
  // The limits match Parse's: a wave of 1001 written here would make the next Load reject the
  // whole file, level included.
  if (wave > wave_ && wave <= kMostWaves) wave_ = wave;
  if (level > level_ && level <= kMostLevels) level_ = level;
  std::ostringstream out;
  out << kHeader << '\n';
  // Zero is left out because Parse accepts values from 1 only; a missing line reads back as 0.
  if (wave_ > 0) out << "wave " << wave_ << '\n';
  if (level_ > 0) out << "level " << level_ << '\n';
  std::string error;
  if (!WriteFileAtomically(file_, out.str(), &error)) {
    Log("練習の記録を保存できませんでした。(%s)\n", error.c_str());
  }
}
