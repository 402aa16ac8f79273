// A source of resource files addressed by bare name: a folder tree during development, the
// packed archive in a release.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resources/file.h"

namespace trevok {

class LoaderBase {
 public:
  explicit LoaderBase(std::string root) : root_(std::move(root)) {}
  virtual ~LoaderBase() = default;
  LoaderBase(const LoaderBase&) = delete;
  LoaderBase& operator=(const LoaderBase&) = delete;

  // Builds the index; 0 on success, negative on failure.
  virtual int Init() = 0;
  // The record with its bytes in memory (read now if need be), or null when the name is not
  // indexed here or its bytes cannot be read.
  virtual std::shared_ptr<File> GetFile(const std::string& name) = 0;
  virtual void UnloadAllFile() = 0;
  virtual int LoadAllFile() = 0;
  virtual int UpdateFileList() = 0;
  // Bytes held in memory by all indexed records together.
  virtual long long GetTotalDataSize() const = 0;
  virtual int FileCount() const = 0;
  // The bare names of every indexed file, in no particular order.
  virtual std::vector<std::string> FileNames() const = 0;

  const std::string& root() const { return root_; }

 protected:
  std::string root_;
};

}  // namespace trevok
