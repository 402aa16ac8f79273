/*
 * Reads packed archives: Open checks the header, the entry count and the table and keeps a record
 * for each usable entry, and GetFile later reads, descrambles and inflates a single entry by its
 * record. All reads share one stream and one keystream, both set to an absolute position before
 * use, so calls on one object must not overlap. Damage found by the checks gives a result code or
 * a skipped entry, while bytes that do not inflate raise std::runtime_error. Close must come
 * before a second Open.
 */
#include "resources/extracter.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/log.h"

namespace {

constexpr const char* kOutOfMemory = "Extracter::get_compress メモリー不足で展開に失敗しました。";
constexpr const char* kInvalidData =
    "Extracter::get_compress 展開に失敗しました。不正なデータです。";
constexpr const char* kInflateFailed = "Extracter::get_compress 展開に失敗しました。";

// Inflates into `out` (capacity `*out_size`); on return `*out_size` is what was produced.
int Inflate(const char* in, int in_size, char* out, uLongf* out_size) {
  return uncompress(reinterpret_cast<Bytef*>(out), out_size, reinterpret_cast<const Bytef*>(in),
                    static_cast<uLong>(in_size));
}

// Always throws, so it is called only for a bad result. Z_BUF_ERROR gets the general message.
void RaiseFor(int result) {
  if (result == Z_MEM_ERROR) throw std::runtime_error(kOutOfMemory);
  if (result == Z_DATA_ERROR) throw std::runtime_error(kInvalidData);
  throw std::runtime_error(kInflateFailed);
}

}  // namespace

std::unique_ptr<char[]> Extracter::get_compress(std::unique_ptr<char[]> bytes, int stored_size,
                                                int unpacked_size) {
  // GetFile passes sizes that AddRecord has checked: not negative, and not beyond what the stored
  // bytes could inflate to.
  auto out = std::make_unique<char[]>(static_cast<size_t>(unpacked_size));
  uLongf produced = static_cast<uLongf>(unpacked_size);
  const int result = Inflate(bytes.get(), stored_size, out.get(), &produced);
  bytes.reset();
  if (result != Z_OK) RaiseFor(result);
  // A stream that ends early would leave the rest of the file as zeros: that is damage too.
  if (produced != static_cast<uLongf>(unpacked_size)) RaiseFor(Z_BUF_ERROR);
  return out;
}

bool Extracter::ReadAt(long long position, char* bytes, long long count) {
  // A read that ran past the end of the file leaves failbit set, and with it the seek would fail.
  stream_.clear();
  stream_.seekg(position, std::ios::beg);
  if (!stream_) return false;
  stream_.read(bytes, count);
  return stream_.gcount() == count;
}

int Extracter::Open(const std::string& path) {
  if (open_) return kAlreadyOpen;
  // A table that raised in ReadTable leaves the file open with open_ false, so it is closed here.
  // Closing with no file sets failbit, which clear removes.
  stream_.close();
  stream_.clear();
  stream_.open(path, std::ios::binary);
  if (!stream_) return kCannotOpen;
  path_ = path;
  entries_.clear();
  names_.clear();
  count_ = 0;

  stream_.seekg(0, std::ios::end);
  // A failed tellg gives -1, which the size check below turns down. The smallest archive has 9
  // bytes, the header and the count.
  const long long file_size = stream_.tellg();
  auto damaged = [&](const char* what) {
    Log("Extracter::Open アーカイブファイルが壊れています。%s(%s)\n", what, path.c_str());
    stream_.close();
    entries_.clear();
    names_.clear();
    return kDamaged;
  };

  char header[archive::kDataAreaStart];
  if (file_size < archive::kDataAreaStart + 4 || !ReadAt(0, header, sizeof header)) {
    return damaged("ファイルが途中で切れています。");
  }
  // The mode byte is never scrambled, as it decides whether the rest is.
  mode_ = archive::ModeFromByte(static_cast<unsigned char>(header[0]));
  if (mode_ == archive::kScrambled) {
    key_.SeekTo(1);
    key_.Apply(header + 1, 4);
  }
  // 64 bits wide, because a length close to INT_MAX plus 5 would overflow an int.
  const long long data_length = archive::GetInt32(header + 1);
  const long long count_position = archive::kDataAreaStart + data_length;
  if (data_length < 0 || count_position + 4 > file_size) {
    return damaged("ファイルが途中で切れています。");
  }
  char count_bytes[4];
  if (!ReadAt(count_position, count_bytes, 4)) return damaged("ファイルが途中で切れています。");
  if (mode_ == archive::kScrambled) {
    key_.SeekTo(count_position);
    key_.Apply(count_bytes, 4);
  }
  const int count = archive::GetInt32(count_bytes);
  if (count < 0) return damaged("エントリ数が不正です。");

  const long long table_start = count_position + 4;
  if (!ReadTable(table_start, file_size - table_start, count)) {
    return damaged("ファイル表が短すぎます。");
  }
  // Set only now, so an archive that fails or raises above still counts as closed. count_ is the
  // number in the file; the name list is shorter when AddRecord drops records.
  count_ = count;
  open_ = true;
  return kOpenOk;
}

bool Extracter::ReadTable(long long table_start, long long table_size, int count) {
  const long long wanted = static_cast<long long>(count) * archive::kRecordSize;
  // Checked before `wanted` bytes are allocated. A compressed table of 100 bytes can give at most
  // 103200 bytes, so a count of 1357 records (103132 bytes) passes and 1358 (103208) does not.
  if (mode_ == archive::kStored ? table_size < wanted
                                : wanted > table_size * archive::kMaxInflateRatio) {
    return false;
  }
  if (table_size > INT_MAX) return false;
  auto raw = std::make_unique<char[]>(static_cast<size_t>(table_size));
  if (!ReadAt(table_start, raw.get(), table_size)) return false;
  std::unique_ptr<char[]> table;
  if (mode_ == archive::kStored) {
    table = std::move(raw);
  } else {
    if (mode_ == archive::kScrambled) {
      key_.SeekTo(table_start);
      key_.Apply(raw.get(), static_cast<size_t>(table_size));
    }
    table = std::make_unique<char[]>(static_cast<size_t>(wanted));
    uLongf produced = static_cast<uLongf>(wanted);
    const int result = Inflate(raw.get(), static_cast<int>(table_size), table.get(), &produced);
    if (result != Z_OK) RaiseFor(result);
    if (produced != static_cast<uLongf>(wanted)) return false;
  }
  // Undoes the sums in Open: a table at 19 means 19 - 4 - 5 = 10 bytes of data.
  const long long data_length = table_start - 4 - archive::kDataAreaStart;
  for (int i = 0; i < count; ++i)
    AddRecord(table.get() + static_cast<size_t>(i) * archive::kRecordSize, data_length);
  return true;
}

void Extracter::AddRecord(const char* record, long long data_length) {
  // A name that fills its whole field has no zero byte: it is all 64 bytes.
  const void* end = std::memchr(record, '\0', archive::kNameFieldSize);
  const size_t name_length =
      end == nullptr ? archive::kNameFieldSize : static_cast<const char*>(end) - record;
  std::string name(record, name_length);
  Entry entry;
  entry.offset = archive::GetInt32(record + archive::kOffsetField);
  entry.unpacked_size = archive::GetInt32(record + archive::kUnpackedSizeField);
  entry.stored_size = archive::GetInt32(record + archive::kStoredSizeField);
  // The sum is made in 64 bits, since two large ints could overflow. An entry may end exactly at
  // the end of the data.
  const bool inside = entry.offset >= 0 && entry.stored_size >= 0 && entry.unpacked_size >= 0 &&
                      static_cast<long long>(entry.offset) + entry.stored_size <= data_length;
  const bool sizes_fit = mode_ == archive::kStored
                             ? entry.unpacked_size == entry.stored_size
                             : entry.unpacked_size <= entry.stored_size * archive::kMaxInflateRatio;
  // One bad record costs only its own entry; the others stay usable.
  if (!inside || !sizes_fit) {
    Log("Extracter::Open 不正なエントリを読み飛ばしました。(name:%s,path:%s)\n", name.c_str(),
        path_.c_str());
    return;
  }
  // A repeated name keeps its first record.
  if (entries_.emplace(name, entry).second) names_.push_back(std::move(name));
}

void Extracter::Close() {
  stream_.close();
  stream_.clear();
  open_ = false;
  count_ = 0;
  entries_.clear();
  names_.clear();
}

std::vector<std::string> Extracter::GetFileList() const {
  if (!open_) return {};
  return names_;
}

std::unique_ptr<char[]> Extracter::GetFile(const std::string& name, int* length) {
  if (!open_) return nullptr;
  auto found = entries_.find(name);
  if (found == entries_.end()) return nullptr;
  const Entry& entry = found->second;
  const long long position = static_cast<long long>(entry.offset) + archive::kDataAreaStart;
  auto bytes = std::make_unique<char[]>(static_cast<size_t>(entry.stored_size));
  if (!ReadAt(position, bytes.get(), entry.stored_size)) {
    Log("Extracter::GetFile アーカイブファイルを読めませんでした。(name:%s,path:%s)\n",
        name.c_str(), path_.c_str());
    return nullptr;
  }
  if (mode_ == archive::kScrambled) {
    // The writer compresses first and scrambles second, so the order here is the reverse. The
    // keystream starts at the file position, not the offset: an entry at offset 10 is read from
    // 15.
    key_.SeekTo(position);
    key_.Apply(bytes.get(), static_cast<size_t>(entry.stored_size));
  }
  if (mode_ != archive::kStored) {
    bytes = get_compress(std::move(bytes), entry.stored_size, entry.unpacked_size);
  }
  // Written only on success. In mode 0 the unpacked and stored sizes are equal, so the value fits
  // either buffer.
  if (length != nullptr) *length = entry.unpacked_size;
  return bytes;
}
