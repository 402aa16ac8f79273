/*
 * Keeps the play statistics and moves them between memory and an enciphered save file. Saving
 * writes the guarded values as plain integers into a Boost binary archive, enciphers the bytes and
 * replaces the file in one step; loading goes the other way and changes the caller's object only
 * after a complete read. The archive holds no field names, so save and load have to handle the
 * fields in the same order.
 */
#include "app/game_play_informations.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/save_cipher.h"

// Version 1 added clones_made_ at the front. A further field needs a higher number here and a
// version check in load, or older saves are read out of step.
BOOST_CLASS_VERSION(GamePlayInformations, 1)

namespace {

// Reads and writes a guarded value as its plain integer.
template <class Archive, typename T>
void SaveValue(Archive& archive, const Guarded<T>& holder) {
  const T value = holder.Get();
  archive << value;
}

// Reads into a plain value first and passes it through Set, so the guard is built anew in memory
// and is not part of the file.
template <class Archive, typename T>
void LoadValue(Archive& archive, Guarded<T>& holder) {
  T value{};
  archive >> value;
  holder.Set(value);
}

// The file's bytes; empty when it cannot be read (a folder, no permission).
std::string ReadWholeFile(const char* path) {
  std::string bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // On Linux a folder can be opened for reading and fails only at fread, so the error flag has to
  // be checked, and before fclose. Bytes read before an error are dropped, not returned as a
  // shorter file.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? std::string() : bytes;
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

// The order of these lines is the file format. Moving one makes existing saves load values into
// the wrong fields.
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
  // A version 0 save begins with game_points_. For it this read is skipped, and clones_made_ keeps
  // the value the object had before.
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
  // Sends the call to save or load according to the kind of archive.
  boost::serialization::split_member(archive, *this, version);
}

// Returns 0 when loaded, 1 when there is no save and -1 when it cannot be read. The start-up
// treats 1 as a first start, but stops on -1 and leaves the file alone.
int LoadGamePlayInformations(const char* path, GamePlayInformations& into) {
  std::error_code error;
  if (!std::filesystem::exists(path, error) || error) return 1;
  const std::string plain = save_cipher::Decipher(ReadWholeFile(path), save_cipher::DecipherKey());
  if (plain.empty()) return -1;
  // Read into a copy first: a save that breaks off half way leaves the statistics untouched.
  GamePlayInformations loaded = into;
  try {
    std::istringstream stream(plain);
    boost::archive::binary_iarchive archive(stream);
    archive >> loaded;
  } catch (const std::exception&) {
    return -1;  // not an archive of ours: damaged, or written with another key
  }
  into = loaded;
  return 0;
}

namespace {

// Writes the whole file under a temporary name beside it and renames it over the old save, so
// a crash or a full disk never leaves a half-written save behind.
int WriteWholeFile(const char* path, const std::string& bytes) {
  // Being in the same folder keeps both names on one file system, which rename needs to replace
  // the old save in one step.
  const std::string temporary = std::string(path) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -2;
  size_t written = 0;
  while (written < bytes.size()) {
    // A write may take fewer bytes than asked for. If 4096 of 10000 go through, the next call
    // starts at 4096 and asks for the other 5904.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(fd);
      std::remove(temporary.c_str());
      return -2;
    }
    written += static_cast<size_t>(n);
  }
  // The data has to reach the disk before the rename, or a crash could leave the save's name on an
  // incomplete file. The result is kept so that close still runs after a failed sync.
  const bool synced = ::fsync(fd) == 0;
  // The order of the tests matters: close comes first in every case, and rename is reached only
  // when close and sync succeeded. On failure the old save is still in place.
  if (::close(fd) != 0 || !synced || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return -2;
  }
  return 0;
}

}  // namespace

int SaveGamePlayInformations(const char* path, const GamePlayInformations& from) {
  std::ostringstream stream;
  {
    // The inner block destroys the archive before the stream is read, so what it still holds back
    // is written out first.
    boost::archive::binary_oarchive archive(stream);
    archive << from;
  }
  const std::string plain = stream.str();
  if (plain.empty()) return -1;
  return WriteWholeFile(path, save_cipher::Encipher(plain, save_cipher::EncipherKey()));
}
