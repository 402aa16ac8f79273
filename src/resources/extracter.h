// Reads the packed resource archive: its table at opening, then single entries on request from
// the one stream kept open.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/archive_format.h"

class Extracter {
 public:
  // Results of Open.
  enum : int { kOpenOk = 0, kCannotOpen = -1, kDamaged = -2, kAlreadyOpen = -10 };

  struct Entry {
    int offset = 0;  // from the start of the data area
    int unpacked_size = 0;
    int stored_size = 0;
  };

  Extracter() = default;
  Extracter(const Extracter&) = delete;
  Extracter& operator=(const Extracter&) = delete;

  void SetKey(uint16_t key) { key_.SetKey(key); }
  // Raises std::runtime_error when a compressed table does not inflate.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return open_; }
  archive::Mode mode() const { return mode_; }

  // Entry names in table order (a repeated name once); empty when not open.
  std::vector<std::string> GetFileList() const;
  // The entry's unpacked bytes and their count, or null when not open, not in the table or
  // unreadable. Raises std::runtime_error when a compressed entry does not inflate.
  std::unique_ptr<char[]> GetFile(const std::string& name, int* length);

  // Inflates one zlib stream into exactly `unpacked_size` bytes; raises std::runtime_error
  // when it cannot.
  static std::unique_ptr<char[]> get_compress(std::unique_ptr<char[]> bytes, int stored_size,
                                              int unpacked_size);

 private:
  bool ReadTable(long long table_start, long long table_size, int count);
  void AddRecord(const char* record, long long data_length);
  bool ReadAt(long long position, char* bytes, long long count);

  std::ifstream stream_;
  std::string path_;
  bool open_ = false;
  int count_ = 0;
  archive::Mode mode_ = archive::kStored;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::string> names_;
  archive::KeyStream key_;
};
