// Reading a file the game takes in whole (the save, the settings, a replay): only a regular
// file is opened, so that a link to a device or a pipe can neither feed it without end nor
// block the start, and no more is read than a file of its kind can hold.
#pragma once

#include <cstddef>
#include <string>

enum class FileReadResult {
  kRead,
  kMissing,     // no such file
  kNotRegular,  // a folder, a device, a pipe, a socket
  kTooLarge,    // more than the most bytes allowed
  kFailed,      // no access, a read error, no memory for it
};

// Reads all of `path` into `bytes` when it is a regular file of at most `most_bytes` bytes.
// Otherwise `bytes` is left empty and `why` (when given) says what is wrong in a few words.
FileReadResult ReadRegularFile(const std::string& path, size_t most_bytes, std::string* bytes,
                               std::string* why = nullptr);
