#include "app/save/game_play_informations.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "app/save/save_cipher.h"
#include "base/log.h"
#include "base/regular_file.h"

BOOST_CLASS_VERSION(GamePlayInformations, 1)

namespace {

// A save of the game is a few hundred bytes; anything beyond this is not one of ours.
constexpr size_t kLargestSaveBytes = 4096;
// How every save begins: the length (8 bytes, little-endian) and text of the archive's
// signature. Checked before the archive reader sees the bytes, since it would first make room
// for whatever length a damaged save claims for the signature, gigabytes if so.
constexpr std::string_view kArchiveStart("\x16\0\0\0\0\0\0\0serialization::archive", 30);
// The years a first start can be stamped with.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

// Reads and writes a guarded value as its plain integer.
template <class Archive, typename T>
void SaveValue(Archive& archive, const Guarded<T>& holder) {
  const T value = holder.Get();
  archive << value;
}

template <class Archive, typename T>
void LoadValue(Archive& archive, Guarded<T>& holder) {
  T value{};
  archive >> value;
  holder.Set(value);
}

}  // namespace

GamePlayInformations& GamePlayInformations::GetInstance() {
  static GamePlayInformations instance;
  return instance;
}

void GamePlayInformations::SetFirstStart(int year, int month, int day, int hour, int minute,
                                         int second) {
  const int values[6] = {year, month, day, hour, minute, second};
  for (int i = 0; i < 6; ++i) first_start_[i] = values[i];
}

std::array<int, 6> GamePlayInformations::GetFirstStart() const {
  std::array<int, 6> values{};
  for (int i = 0; i < 6; ++i) values[i] = first_start_[i];
  return values;
}

template <class Archive>
void GamePlayInformations::save(Archive& archive, unsigned int /*version*/) const {
  SaveValue(archive, clones_made_);
  SaveValue(archive, game_points_);
  SaveValue(archive, high_score_);
  SaveValue(archive, total_frames_);
  SaveValue(archive, total_seconds_);
  SaveValue(archive, start_count_);
  for (const auto& part : first_start_) SaveValue(archive, part);
  SaveValue(archive, enemies_defeated_);
  SaveValue(archive, shots_fired_);
  SaveValue(archive, game_over_count_);
  SaveValue(archive, continue_count_);
  SaveValue(archive, clear_count_);
  SaveValue(archive, no_continue_clear_count_);
  SaveValue(archive, tamper_detections_);
  SaveValue(archive, error_stops_);
}

template <class Archive>
void GamePlayInformations::load(Archive& archive, unsigned int version) {
  if (version >= 1) LoadValue(archive, clones_made_);
  LoadValue(archive, game_points_);
  LoadValue(archive, high_score_);
  LoadValue(archive, total_frames_);
  LoadValue(archive, total_seconds_);
  LoadValue(archive, start_count_);
  for (auto& part : first_start_) LoadValue(archive, part);
  LoadValue(archive, enemies_defeated_);
  LoadValue(archive, shots_fired_);
  LoadValue(archive, game_over_count_);
  LoadValue(archive, continue_count_);
  LoadValue(archive, clear_count_);
  LoadValue(archive, no_continue_clear_count_);
  LoadValue(archive, tamper_detections_);
  LoadValue(archive, error_stops_);
}

template <class Archive>
void GamePlayInformations::serialize(Archive& archive, unsigned int version) {
  boost::serialization::split_member(archive, *this, version);
}

template <typename A, typename B, typename F>
void GamePlayInformations::ForEachHolder(A& a, B& b, F f) {
  f(a.clones_made_, b.clones_made_);
  f(a.game_points_, b.game_points_);
  f(a.high_score_, b.high_score_);
  f(a.total_frames_, b.total_frames_);
  f(a.total_seconds_, b.total_seconds_);
  f(a.start_count_, b.start_count_);
  for (size_t i = 0; i < a.first_start_.size(); ++i) f(a.first_start_[i], b.first_start_[i]);
  f(a.enemies_defeated_, b.enemies_defeated_);
  f(a.shots_fired_, b.shots_fired_);
  f(a.game_over_count_, b.game_over_count_);
  f(a.continue_count_, b.continue_count_);
  f(a.clear_count_, b.clear_count_);
  f(a.no_continue_clear_count_, b.no_continue_clear_count_);
  f(a.tamper_detections_, b.tamper_detections_);
  f(a.error_stops_, b.error_stops_);
}

bool GamePlayInformations::Intact() const {
  bool intact = true;
  ForEachHolder(*this, *this,
                [&intact](const auto& holder, const auto&) { intact = intact && holder.Intact(); });
  return intact;
}

int GamePlayInformations::RestoreTampered(const GamePlayInformations& trusted) {
  int restored = 0;
  ForEachHolder(*this, trusted, [&restored](auto& holder, const auto& good) {
    if (holder.Intact()) return;
    holder = good;
    ++restored;
  });
  return restored;
}

bool GamePlayInformations::IsPlausible() const {
  const int64_t counts[] = {game_points_,       high_score_,  total_frames_,
                            total_seconds_,     start_count_, enemies_defeated_,
                            shots_fired_,       clones_made_, game_over_count_,
                            continue_count_,    clear_count_, no_continue_clear_count_,
                            tamper_detections_, error_stops_};
  for (const int64_t count : counts) {
    if (count < 0) return false;
  }
  const std::array<int, 6> first = GetFirstStart();
  if (first == std::array<int, 6>{}) return true;  // never stamped
  const std::array<int, 6> lowest = {kFirstYear, 1, 1, 0, 0, 0};
  const std::array<int, 6> highest = {kLastYear, 12, 31, 23, 59, 60};
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] < lowest[i] || first[i] > highest[i]) return false;
  }
  return true;
}

int LoadGamePlayInformations(const char* path, GamePlayInformations& into) {
  // Only a regular file, and no larger than the game ever writes: deciphering costs time for
  // every block, a link to a device would be read without end and a pipe would block the start.
  std::string bytes;
  std::string why;
  switch (ReadRegularFile(path, kLargestSaveBytes, &bytes, &why)) {
    case FileReadResult::kRead:
      break;
    case FileReadResult::kMissing:
      return 1;
    case FileReadResult::kTooLarge:
      Log("セーブデータが大きすぎます。(%s:%s)\n", path, why.c_str());
      return -1;
    case FileReadResult::kNotRegular:
    case FileReadResult::kFailed:
      Log("セーブデータ\"%s\"を読み込めません。(%s)\n", path, why.c_str());
      return -1;
  }
  return ReadGamePlayInformations(save_cipher::Decipher(bytes, save_cipher::DecipherKey()), path,
                                  into);
}

int ReadGamePlayInformations(const std::string& plain, const char* path,
                             GamePlayInformations& into) {
  if (plain.compare(0, kArchiveStart.size(), kArchiveStart) != 0) {
    Log("セーブデータ\"%s\"は壊れているか、別の鍵で書かれています。\n", path);
    return -1;
  }
  // Read into a copy first: a save that breaks off half way leaves the statistics untouched.
  GamePlayInformations loaded = into;
  try {
    std::istringstream stream(plain);
    boost::archive::binary_iarchive archive(stream);
    archive >> loaded;
  } catch (const std::exception& error) {
    Log("セーブデータ\"%s\"は壊れています。(%s)\n", path, error.what());
    return -1;
  }
  // Damage inside a block deciphers to garbage that still reads as an archive.
  if (!loaded.IsPlausible()) {
    Log("セーブデータの値が範囲外です。(%s)\n", path);
    return -1;
  }
  into = loaded;
  return 0;
}

namespace {

// Says why a save failed and whether the last good save is still there to load next time.
void LogFailedWrite(const char* path, const char* step, int error) {
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) {
    Log("セーブデータ\"%s\"を保存できませんでした。(%s:%s) "
        "前回のセーブデータはそのまま残っています。\n",
        path, step, std::strerror(error));
  } else {
    Log("セーブデータ\"%s\"を保存できませんでした。(%s:%s)\n", path, step, std::strerror(error));
  }
}

// Writes the whole file under a temporary name beside it and renames it over the old save, so
// a crash or a full disk never leaves a half-written save behind.
int WriteWholeFile(const char* path, const std::string& bytes) {
  const std::string temporary = std::string(path) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogFailedWrite(path, "open", errno);
    return -2;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing without an error is a full disk all the same.
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      std::remove(temporary.c_str());
      LogFailedWrite(path, "write", error);
      return -2;
    }
    written += static_cast<size_t>(n);
  }
  const char* step = nullptr;
  int error = 0;
  if (::fsync(fd) != 0) {
    step = "fsync";
    error = errno;
  }
  if (::close(fd) != 0 && step == nullptr) {
    step = "close";
    error = errno;
  }
  if (step == nullptr && std::rename(temporary.c_str(), path) != 0) {
    step = "rename";
    error = errno;
  }
  if (step != nullptr) {
    std::remove(temporary.c_str());
    LogFailedWrite(path, step, error);
    return -2;
  }
  return 0;
}

}  // namespace

int SaveGamePlayInformations(const char* path, const GamePlayInformations& from) {
  std::ostringstream stream;
  {
    boost::archive::binary_oarchive archive(stream);
    archive << from;
  }
  const std::string plain = stream.str();
  if (plain.empty()) return -1;
  return WriteWholeFile(path, save_cipher::Encipher(plain, save_cipher::EncipherKey()));
}
