// Files handed to the desktop. Not offered to scripts: only the title opens the manual.
#pragma once

#include <string>

namespace FileUOUtilFuncs {

// Opens the file at `path` (relative to the working directory) with the desktop's default
// application; 0, or -1 (logged) when it could not be opened.
int ExcuteFile(const std::string& path);

}  // namespace FileUOUtilFuncs
