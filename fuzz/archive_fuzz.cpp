// The packed archive: its table at opening, then every entry, in every mode.
//
// The first input byte chooses how the rest becomes the archive file. 0: the bytes are the
// file. 1: the bytes are an archive laid out plainly (mode byte, data area, count, table), and
// this target deflates the table and, in mode 2, scrambles the file as the packing tool does,
// so that the fuzzer can reach the table of the compressed modes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "resources/archive_format.h"
#include "resources/archive_loader.h"

namespace {

constexpr size_t kCountEnd = archive::kDataAreaStart + 4;

std::string Deflate(const std::string& plain) {
  uLongf length = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(length, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &length,
               reinterpret_cast<const Bytef*>(plain.data()),
               static_cast<uLong>(plain.size())) != Z_OK) {
    return plain;
  }
  packed.resize(length);
  return packed;
}

// The plain layout made into the file of its mode.
std::string Encode(std::string file) {
  if (file.size() < kCountEnd) return file;
  const archive::Mode mode = archive::ModeFromByte(static_cast<unsigned char>(file[0]));
  if (mode == archive::kStored) return file;
  const long long data_length = archive::GetInt32(&file[1]);
  if (data_length < 0 || static_cast<size_t>(data_length) > file.size() - kCountEnd) return file;
  const size_t table_start = kCountEnd + static_cast<size_t>(data_length);
  file = file.substr(0, table_start) + Deflate(file.substr(table_start));
  if (mode == archive::kScrambled) {
    archive::KeyStream keys(archive::kKey);
    keys.SeekTo(1);
    keys.Apply(&file[1], file.size() - 1);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 1) file = Encode(file);
  const std::string path = fuzz::WriteScratchFile(
      "archive.arc", reinterpret_cast<const uint8_t*>(file.data()), file.size());
  trevok::ArchiveLoader loader(path);
  try {
    loader.Init();
  } catch (const std::runtime_error&) {
    return 0;  // a table that does not inflate
  }
  for (const std::string& name : loader.FileNames()) {
    try {
      loader.GetFile(name);
    } catch (const std::runtime_error&) {
      // an entry that does not inflate
    }
  }
  loader.GetTotalDataSize();
  return 0;
}
