/*
 * Binds the resource lookup to the readers: each function hands WithFile a lambda that turns the
 * file's bytes into a table, a script or a kit handle. The lambda runs only when the bytes are in
 * memory, so a missing file comes back as its own negative code.
 */
#include "resources/file_load_funcs.h"

#include "base/log.h"
#include "kit/screen.h"
#include "kit/sound.h"
#include "resources/data_script.h"
#include "resources/text_decode.h"

namespace FileLoadFuncs {

int LoadCSV(CSVData* table, const std::string& name) {
  if (table == nullptr) return kNoTarget;
  return WithFile(name, [table, &name](const trevok::File& file) {
    return ReadCSV(*table, file.data.get(), static_cast<size_t>(file.size), name) == 0
               ? kOk
               : kReaderFailed;
  });
}

int LoadDataScript(DataScript* script, const std::string& name) {
  if (script == nullptr) return kNoTarget;
  return WithFile(name, [script, &name](const trevok::File& file) {
    return script->LoadFromMemory(file.data.get(), static_cast<size_t>(file.size), name) == 0
               ? kOk
               : kReaderFailed;
  });
}

int CreateGraph(const std::string& name) {
  // The handle and the file codes share one int: -10 or -11 means the kit was never asked.
  return WithFile(name, [](const trevok::File& file) {
    return kit::screen::FromMemory(file.data.get(), file.size);
  });
}

int LoadSound(const std::string& name) {
  return WithFile(name, [](const trevok::File& file) {
    return kit::sound::FromMemory(file.data.get(), file.size);
  });
}

}  // namespace FileLoadFuncs
