// The brace-block data language, and the lookups readers make in its tree.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "resources/data_script.h"

// Loads each input as a script, then makes the lookups for every child name the tree reports, so
// only input that parsed reaches them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DataScript script;
  try {
    script.LoadFromMemory(reinterpret_cast<const char*>(data), size);
  } catch (const std::domain_error&) {
    // A domain_error counts as a refusal and ends the run normally; another exception would escape
    // and stop the fuzzer.
    return 0;
  }
  std::vector<std::string> names;
  script.GetChildNames(names);
  if (script.IsStandardDataStructure()) {
    for (const std::string& name : names) script.GetStandardBlock(name);
  }
  std::vector<DataBlock::Statement> statements;
  for (const std::string& name : names) script.GetStatements(name, statements);
  return 0;
}
