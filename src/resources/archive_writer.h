// Writing the packed resource archive (the packing tool's side of the format).
#pragma once

#include <string>
#include <vector>

#include "resources/archive_format.h"

namespace archive {

struct PackEntry {
  std::string name;  // the bare name the game asks for
  std::string path;  // where the file is now
};

// Every file under `folder`, by bare name, sorted by name. A name longer than kMaxNameLength
// bytes or found twice is not packable: each such problem, naming the files, is added to
// `problems`. `skip` (a path) is left out, so an archive written into the folder is not packed
// into the next one.
std::vector<PackEntry> CollectFiles(const std::string& folder, const std::string& skip,
                                    std::vector<std::string>& problems);

// Writes the archive to `out_path` (through a temporary file, so a failure never leaves a half
// archive). False with `error` set when it cannot.
bool WriteArchive(const std::string& out_path, Mode mode, const std::vector<PackEntry>& entries,
                  std::string& error);

}  // namespace archive
