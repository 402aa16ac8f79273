// Where the tests find the source tree, their fixtures, the pack tool and the folder for the
// pictures they write. Kept out of the compile flags of the test sources so that a second
// checkout of the project reuses their compiled objects.
#pragma once

#include <string>

namespace test_paths {

std::string SourceDir();
std::string TestDataDir();
std::string PictureDir();
std::string PackTool();

}  // namespace test_paths
