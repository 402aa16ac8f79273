// Fetch a resource by name and hand its bytes to whoever turns them into something: a reader,
// Lua, the graphics or the sound. All share the same result codes.
#pragma once

#include <memory>
#include <string>

#include "resources/csv_data.h"
#include "resources/file.h"
#include "resources/file_load_manager.h"

class DataScript;

namespace FileLoadFuncs {

enum : int {
  kOk = 0,
  kNoTarget = -1,        // the object to fill was not given
  kReaderFailed = -2,    // the reader refused the bytes
  kLuaSyntaxError = -3,  // Lua could not compile the chunk
  kLuaOutOfMemory = -4,
  kFileNotFound = -10,     // no loader has the name (FindFile logged it)
  kFileNotInMemory = -11,  // the record came back without its bytes
};

// Finds `name` and calls `use(file)` with its bytes in memory; returns what `use` returns, or
// one of the two file codes. Under a non-zero release mode the bytes are dropped afterwards.
template <typename Use>
int WithFile(const std::string& name, Use&& use) {
  FileLoadManager& manager = FileLoadManager::GetInstance();
  std::shared_ptr<trevok::File> file = manager.FindFile(name);
  if (!file) return kFileNotFound;
  if (file->status != trevok::kFileInMemory) return kFileNotInMemory;
  const int result = use(*file);
  if (manager.release_mode() != 0) file->Release();
  return result;
}

// Fills `table` from the CSV list `name`.
int LoadCSV(CSVData* table, const std::string& name);
// Parses the data script `name` into `script`; the brace error of the reader passes through.
int LoadDataScript(DataScript* script, const std::string& name);
// Makes a kit picture from the image file `name`: the handle, -1 when the kit cannot decode
// it, or a file code.
int CreateGraph(const std::string& name);
// Makes a kit sound from the sound file `name`, as the kit's storage setting says (decoded
// or streamed): the handle, -1 when the kit cannot read it, or a file code.
int LoadSound(const std::string& name);

}  // namespace FileLoadFuncs
