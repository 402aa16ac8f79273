// Replay files, which are also written by hand and by tools.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/replay/replay_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Replay replay;
  std::string error;
  const bool read = ReplayReader::Parse(in, "fuzz.rep", &replay, &error);
  // A refusal always says why; a replay that reads says nothing.
  if (read == error.empty()) return 0;
  std::abort();
}
