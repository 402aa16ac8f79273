// The game's comma-separated lists.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "resources/csv_data.h"

// Hands each input to ReadCSV as raw bytes with an explicit length, filling a fresh table every
// time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSVData table;
  ReadCSV(table, reinterpret_cast<const char*>(data), size);
  return 0;
}
