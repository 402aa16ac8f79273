// Files the game writes whole: through a temporary file beside the target and a rename, so
// that a crash or a full disk leaves the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <string>

// False with `error` (naming the file and the step) when the file could not be written; the
// old file is then as it was and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text,
                         std::string* error);
