/*
 * Builds an archive in two steps: CollectFiles walks a folder and picks the files whose names can
 * be packed, and WriteArchive writes them. Contents go out one after another while their records
 * gather in a table in memory; the entry count and the table follow the data, and the data length
 * near the start is written last, when it is known. Writer does the positioning and the
 * scrambling, so the rest works with plain bytes and file positions.
 */
#include "resources/archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace archive {
namespace {

// Compares the files themselves, so a relative and an absolute path to one file match. An error,
// such as a path that does not exist, counts as different.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Compress(const std::string& in, std::string& out) {
  // compressBound gives the largest size the result can have; compress2 then sets the real length,
  // to which the buffer is cut.
  uLongf length = compressBound(static_cast<uLong>(in.size()));
  out.resize(length);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return false;
  }
  out.resize(length);
  return true;
}

class Writer {
 public:
  Writer(std::ofstream& out, Mode mode) : out_(out), mode_(mode) {}

  // Writes `bytes` at absolute position `position`, scrambled there in mode 2.
  void Put(long long position, std::string bytes) {
    if (mode_ == kScrambled) {
      key_.SeekTo(position);
      key_.Apply(bytes.data(), bytes.size());
    }
    out_.seekp(position);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  void PutInt(long long position, int32_t value) {
    std::string bytes(4, '\0');
    PutInt32(bytes.data(), value);
    Put(position, std::move(bytes));
  }

 private:
  std::ofstream& out_;
  Mode mode_;
  KeyStream key_;
};

}  // namespace

std::vector<PackEntry> CollectFiles(const std::string& folder, const std::string& skip,
                                    std::vector<std::string>& problems) {
  // The map both brings equal names together and gives the entries their sorted order.
  std::map<std::string, std::vector<std::string>> by_name;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, error);
  if (error) {
    problems.push_back("cannot read folder " + folder + ": " + error.message());
    return {};
  }
  // A failed increment ends the walk with `error` set; what was found up to then is still
  // returned, next to the problem added below.
  for (; it != fs::end(it); it.increment(error)) {
    if (error) break;
    if (!it->is_regular_file()) continue;
    if (!skip.empty() && SameFile(it->path(), skip)) continue;
    by_name[it->path().filename().string()].push_back(it->path().string());
  }
  if (error) problems.push_back("cannot read folder " + folder + ": " + error.message());

  std::vector<PackEntry> entries;
  for (auto& [name, paths] : by_name) {
    std::sort(paths.begin(), paths.end());
    if (name.size() > static_cast<size_t>(kMaxNameLength)) {
      for (const std::string& path : paths) {
        problems.push_back("name longer than " + std::to_string(kMaxNameLength) +
                           " bytes: " + path);
      }
      continue;
    }
    // a/x.png and b/x.png would both be asked for as x.png, so neither is packed.
    if (paths.size() > 1) {
      std::string text = "name \"" + name + "\" used by more than one file:";
      for (const std::string& path : paths) text += " " + path;
      problems.push_back(text);
      continue;
    }
    entries.push_back({name, paths.front()});
  }
  return entries;
}

bool WriteArchive(const std::string& out_path, Mode mode, const std::vector<PackEntry>& entries,
                  std::string& error) {
  const std::string temp_path = out_path + ".tmp";
  std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + temp_path;
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = why;
    out.close();
    std::remove(temp_path.c_str());
    return false;
  };

  Writer writer(out, mode);
  out.put(static_cast<char>(mode));
  writer.PutInt(1, 0);  // the data length, filled in at the end

  // Zero-filled, so that a name of at most 63 bytes, copied without a terminator, is still ended
  // by a zero byte.
  std::string table(entries.size() * kRecordSize, '\0');
  long long offset = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    if (entry.name.size() > static_cast<size_t>(kMaxNameLength)) {
      return fail("name longer than " + std::to_string(kMaxNameLength) + " bytes: " + entry.path);
    }
    std::string content;
    if (!ReadWhole(entry.path, content)) return fail("cannot read " + entry.path);
    std::string stored;
    if (mode == kStored) {
      stored = content;
    } else if (!Compress(content, stored)) {
      return fail("cannot compress " + entry.path);
    }
    // Holds the data to INT_MAX - 13 bytes, so the offsets, the stored sizes and the position of
    // the count all fit 32 signed bits.
    if (offset + static_cast<long long>(stored.size()) > INT_MAX - kDataAreaStart - 8) {
      return fail("the archive would pass 2 GiB at " + entry.path);
    }
    char* record = table.data() + i * kRecordSize;
    entry.name.copy(record, entry.name.size());
    PutInt32(record + kOffsetField, static_cast<int32_t>(offset));
    PutInt32(record + kUnpackedSizeField, static_cast<int32_t>(content.size()));
    PutInt32(record + kStoredSizeField, static_cast<int32_t>(stored.size()));
    // Taken before `stored` is moved from.
    const long long stored_size = static_cast<long long>(stored.size());
    writer.Put(kDataAreaStart + offset, std::move(stored));
    offset += stored_size;
  }

  // With 10 bytes of data the count stands at 15 and the table at 19.
  const long long count_position = kDataAreaStart + offset;
  writer.PutInt(count_position, static_cast<int32_t>(entries.size()));
  std::string packed_table;
  if (mode == kStored) {
    packed_table = std::move(table);
  } else if (!Compress(table, packed_table)) {
    return fail("cannot compress the table");
  }
  writer.Put(count_position + 4, std::move(packed_table));
  // Overwrites the placeholder. The keystream depends on position alone, so these four bytes can
  // be scrambled again without touching the data behind them.
  writer.PutInt(1, static_cast<int32_t>(offset));
  out.close();
  // Stream errors stick, and close flushes what is buffered, so this one test covers the writes
  // above.
  if (!out) return fail("cannot write " + temp_path);

  std::error_code rename_error;
  fs::rename(temp_path, out_path, rename_error);
  if (rename_error) return fail("cannot move " + temp_path + " to " + out_path);
  return true;
}

}  // namespace archive
