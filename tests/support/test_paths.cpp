#include "support/test_paths.h"

namespace test_paths {

std::string SourceDir() { return VELMORA_SOURCE_DIR; }
std::string TestDataDir() { return VELMORA_TEST_DATA_DIR; }
std::string PictureDir() { return VELMORA_TEST_PICTURE_DIR; }
std::string PackTool() { return VELMORA_PACK; }

}  // namespace test_paths

// The checked build's leak report asks for its options before main; the system libraries' own
// leaks are passed over also when the test program runs by hand, outside ctest.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
