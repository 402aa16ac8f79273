// One resource file as the loaders hand it out: shared between a loader's index and whoever
// fetched it, so that releasing the bytes after start-up keeps the record (and its name) known.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace trevok {

// Values of File::status.
enum FileStatus : int {
  kFileInMemory = 0,
  kFileNotInMemory = 2,
  kFileReadFailed = 3,
};

struct File {
  std::string extension;  // with its dot (".png"); empty when the name has none
  int status = kFileNotInMemory;
  std::unique_ptr<char[]> data;  // the whole file as stored; null unless status is 0
  int size = 0;

  // Takes the bytes of a successful read.
  void Store(std::unique_ptr<char[]> bytes, int length);
  // Drops the bytes (status 2); the record stays indexed and can be read again.
  void Release();
  // Marks a failed read: the bytes are gone and the next request tries again.
  void MarkFailed();
};

// The part of a bare file name from its last dot on (".png"), or "" when there is no dot.
std::string ExtensionOf(const std::string& name);

std::shared_ptr<File> NewIndexedFile(const std::string& name);

}  // namespace trevok
