/*
 * Keeps a short ranking in memory, highest score first, and mirrors it to a tab-separated text
 * file. Load replaces the entries with what Parse accepts, while Offer inserts a game at its rank
 * and rewrites the file through Format. Offer's binary search relies on the descending order,
 * which Parse restores by sorting and Offer itself preserves.
 */
#include "app/save/score_table.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/save/atomic_file.h"
#include "base/log.h"

namespace {

constexpr const char* kHeader = "velmora-scores 1";

// Empty fields are kept, so "5\t\tA\t" gives four: "5", "", "A" and "". The result holds at least
// one field, even for an empty line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Tabs and line ends would break the line apart.
std::string Clean(std::string text) {
  // One stray tab in a route would give its line five fields, and Parse would then refuse the
  // whole table, not just that line.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

ScoreTable::ScoreTable(std::filesystem::path file) : file_(std::move(file)) {}

std::string ScoreTable::Format(const std::vector<ScoreEntry>& entries) {
  std::ostringstream out;
  out << kHeader << '\n';
  for (const ScoreEntry& entry : entries) {
    out << entry.score << '\t' << Clean(entry.date) << '\t' << Clean(entry.route) << '\t'
        << Clean(entry.replay) << '\n';
  }
  return out.str();
}

bool ScoreTable::Parse(const std::string& text, std::vector<ScoreEntry>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  std::vector<ScoreEntry> entries;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != kHeader) {
        *error = "1: not a score table (the first line must be \"" + std::string(kHeader) + "\")";
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string> fields = Fields(line);
    ScoreEntry entry;
    size_t used = 0;
    // Eighteen digits at most, 999999999999999999, fit a long long.
    bool number_ok = fields.size() == 4 && !fields[0].empty() && fields[0].size() <= 18;
    if (number_ok) {
      try {
        entry.score = std::stoll(fields[0], &used);
      } catch (...) {
        number_ok = false;
      }
    }
    // `used` is where stoll stopped: "12x" yields 12 with `used` 2 against a size of 3, so it is
    // refused.
    if (!number_ok || used != fields[0].size() || entry.score < 0) {
      *error =
          std::to_string(number) + ": a line must be SCORE, DATE, ROUTE and REPLAY between tabs";
      return false;
    }
    entry.date = fields[1];
    entry.route = fields[2];
    entry.replay = fields[3];
    entries.push_back(std::move(entry));
  }
  if (number == 0) {
    *error = "1: empty";
    return false;
  }
  if (entries.size() > kSize) entries.resize(kSize);
  // Stable, so equal scores keep their order in the file, where Offer had put the older one first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  *out = std::move(entries);
  return true;
}

void ScoreTable::Load() {
  entries_.clear();
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return;
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string problem;
  if (in && Parse(text.str(), &entries_, &problem)) return;
  if (problem.empty()) problem = "cannot be read";
  entries_.clear();
  const std::filesystem::path aside = file_.string() + ".damaged";
  // Moved rather than left in place, since the next Offer that enters a game would write over it.
  std::filesystem::rename(file_, aside, error);
  Log("スコア表を読めないため、%s に移して新しく始めます。(%s:%s)\n",
      error ? "(移せませんでした)" : aside.c_str(), file_.c_str(), problem.c_str());
}

bool ScoreTable::Offer(const ScoreEntry& entry) {
  // Finds the first entry with a strictly lower score: offering 500 to 900, 500, 100 lands before
  // the 100, below the equal 500.
  auto at = std::upper_bound(
      entries_.begin(), entries_.end(), entry.score,
      [](long long score, const ScoreEntry& other) { return score > other.score; });
  // With no lower entry the game ranks last, which is a place only while the table has room.
  if (at == entries_.end() && entries_.size() >= kSize) return false;
  entries_.insert(at, entry);
  // Inserting into a full table makes eleven entries; the lowest drops off the end.
  if (entries_.size() > kSize) entries_.resize(kSize);
  std::string error;
  if (!WriteFileAtomically(file_, Format(entries_), &error)) {
    Log("スコア表を保存できませんでした。(%s)\n", error.c_str());
  }
  return true;
}

bool ScoreTable::Holds(const std::string& replay) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&replay](const ScoreEntry& entry) { return entry.replay == replay; });
}
