/*
 * Keeps finished games as replay files in one folder and reads them back for listing and playback.
 * Keep turns a GameTape into a Replay, writes it under a fresh name and then thins out older
 * games; Load goes the other way. List, Load and the thinning accept a file as a kept game only
 * when its start info says "game". Files supplies the newest-first order that both the list and
 * the thinning build on, so the file names carry meaning and must stay sortable by time.
 */
#include "app/replay/replay_library.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "app/replay/replay_reader.h"
#include "app/replay/replay_writer.h"
#include "app/save/atomic_file.h"
#include "base/log.h"

namespace fs = std::filesystem;

namespace {

// The whole text has to be a number: "12" gives 12, while "12x" and an empty text give the
// fallback. Empty needs its own test, since strtoll would stop at the terminator and pass it off
// as 0.
long long NumberOr(const std::string& text, long long fallback) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0' ? value : fallback;
}

// A new file's name: the local time it was kept, then a number when that second is taken, so
// that the names sort as the games ended.
fs::path FreeName(const fs::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The plain stamp is tried first; if it is taken, "-01", "-02" and so on go in before the
  // extension until a name is free.
  for (int number = 0;; ++number) {
    char name[64];
    if (number == 0) {
      std::snprintf(name, sizeof name, "%s%s", stamp, ReplayFolder::kExtension);
    } else {
      std::snprintf(name, sizeof name, "%s-%02d%s", stamp, number, ReplayFolder::kExtension);
    }
    std::error_code error;
    if (!fs::exists(folder / name, error)) return folder / name;
  }
}

}  // namespace

// The score table is borrowed, not owned, and is consulted whenever a game is kept, so it must
// stay alive that long; null means there is no table to ask. The digest function is stored here
// and not yet called.
ReplayFolder::ReplayFolder(fs::path folder, std::function<uint64_t()> digest,
                           const ScoreTable* scores)
    : folder_(std::move(folder)), digest_(std::move(digest)), scores_(scores) {}

// The digest is worked out on the first call and remembered, so later changes to the stage files
// do not show in this object. Without a digest function the result is 0.
uint64_t ReplayFolder::StageDigest() {
  if (!stage_) stage_ = digest_ ? digest_() : 0;
  return *stage_;
}

std::vector<fs::path> ReplayFolder::Files() const {
  std::vector<fs::path> files;
  std::error_code error;
  // With error codes in place of exceptions, a folder that does not exist yet simply yields an
  // empty list, and a failure midway ends the walk with what was found so far.
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code kind_error;
    if (path.extension() != kExtension || !it->is_regular_file(kind_error)) continue;
    files.push_back(path);
  }
  // Newest first: the names are the times the games ended.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
  return files;
}

// A file that cannot be used still gets an entry, marked damaged and with the reason in problem,
// while its other details stay at their defaults.
std::vector<KeptReplay> ReplayFolder::List() {
  std::vector<KeptReplay> list;
  for (const fs::path& path : Files()) {
    KeptReplay entry;
    entry.path = path.string();
    entry.file = path.filename().string();
    Replay replay;
    std::string error;
    if (!ReplayReader::Load(entry.path, &replay, &error)) {
      entry.damaged = true;
      entry.problem = error;
    } else if (replay.Info(tape_info::kStart) != "game") {
      entry.damaged = true;
      entry.problem = entry.path + ": not a game kept from the title";
    }
    if (!entry.damaged) {
      entry.date = replay.Info(tape_info::kDate);
      entry.outcome = replay.Info(tape_info::kOutcome);
      entry.route = replay.Info(tape_info::kRoute);
      entry.score = NumberOr(replay.Info(tape_info::kScore), 0);
      entry.waves = static_cast<int>(NumberOr(replay.Info(tape_info::kWaves), 0));
      entry.stage = replay.stage;
      entry.practice = replay.Info(tape_info::kPractice) == "1";
      // Waves count from 1 here, so a missing, unreadable, zero or negative value becomes 1, and
      // "7" stays 7.
      entry.first_wave =
          static_cast<int>(std::max(1ll, NumberOr(replay.Info(tape_info::kEventParam), 1)));
      // Each input run stands for count equal frames: runs of 120 and 30 add 150.
      for (const ReplayInput& input : replay.input) entry.frames += input.count;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

// On failure the error is filled in and the tape behind out is left untouched.
bool ReplayFolder::Load(const std::string& path, GameTape* out, std::string* error) {
  Replay replay;
  if (!ReplayReader::Load(path, &replay, error)) return false;
  if (replay.Info(tape_info::kStart) != "game") {
    *error = path + ": not a game kept from the title";
    return false;
  }
  *out = ToTape(replay);
  return true;
}

bool ReplayFolder::Keep(const GameTape& tape, std::string* kept, std::string* error) {
  std::error_code made;
  fs::create_directories(folder_, made);
  if (made) {
    *error = folder_.string() + ": " + made.message();
    return false;
  }
  const fs::path path = FreeName(folder_);
  // Nothing is remembered or thinned out unless the write succeeded, so a failed save costs no
  // older game.
  if (!WriteFileAtomically(path, FormatReplay(ToReplay(tape)), error)) return false;
  last_kept_ = path;
  *kept = path.filename().string();
  Log("リプレイを保存しました。(%s)\n", path.c_str());
  // This comes after the write so that the new game is counted among the newest.
  RemoveUnwanted();
  return true;
}

// Relies on Files being newest first: the first kKeptGames games stay whatever they scored, and
// older ones stay only for a reason. With a limit of 3, the fourth newest goes unless it is marked
// as a high score or the score table holds its file name.
void ReplayFolder::RemoveUnwanted() {
  size_t kept = 0;
  for (const fs::path& path : Files()) {
    Replay replay;
    std::string error;
    // A file that cannot be read is the player's to look at, not ours to throw away.
    if (!ReplayReader::Load(path.string(), &replay, &error)) continue;
    if (replay.Info(tape_info::kStart) != "game") continue;
    // The count rises before the high score is looked at, so a high-score game among the newest
    // takes up one of the places.
    if (++kept <= kKeptGames || replay.Info(tape_info::kHighScore) == "1") continue;
    if (scores_ != nullptr && scores_->Holds(path.filename().string())) continue;
    std::error_code removed;
    // A failed removal is only logged, since the new game is already stored and Keep still
    // succeeds.
    fs::remove(path, removed);
    if (removed) {
      Log("古いリプレイを消せませんでした。(%s: %s)\n", path.c_str(), removed.message().c_str());
    }
  }
}

// Seed, stage digest, info, input and checks are carried over in their order; the pack digest of
// the Replay stays unset.
Replay ReplayFolder::ToReplay(const GameTape& tape) {
  Replay replay;
  replay.seed = tape.seed;
  replay.stage = tape.stage;
  replay.info = tape.info;
  for (const TapeRun& run : tape.input) replay.input.push_back({run.count, run.pad, run.keys});
  for (const TapeCheck& check : tape.checks) {
    replay.checks.push_back({check.frame, check.name, check.value});
  }
  return replay;
}

// The reverse of ToReplay, field by field; a pack digest in the file is not passed on to the tape.
GameTape ReplayFolder::ToTape(const Replay& replay) {
  GameTape tape;
  tape.seed = replay.seed;
  tape.stage = replay.stage;
  tape.info = replay.info;
  for (const ReplayInput& input : replay.input) {
    tape.input.push_back({input.count, input.pad, input.keys});
  }
  for (const ReplayCheck& check : replay.checks) {
    tape.checks.push_back({check.frame, check.name, check.value});
  }
  return tape;
}
