/*
 * Returns paths that the build supplies as macros, wrapped in functions for the tests.
 */
#include "support/test_paths.h"

namespace test_paths {

std::string SourceDir() { return VELMORA_SOURCE_DIR; }
std::string TestDataDir() { return VELMORA_TEST_DATA_DIR; }
std::string PictureDir() { return VELMORA_TEST_PICTURE_DIR; }
std::string PackTool() { return VELMORA_PACK; }

}  // namespace test_paths
