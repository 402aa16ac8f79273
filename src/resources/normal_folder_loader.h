// Resources straight from a folder tree on disk, every file found by its bare name whatever
// subfolder holds it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/loader_base.h"

namespace trevok {

class NormalFolderLoader : public LoaderBase {
 public:
  explicit NormalFolderLoader(std::string root);
  ~NormalFolderLoader() override;

  int Init() override;
  std::shared_ptr<File> GetFile(const std::string& name) override;
  void UnloadAllFile() override;
  int LoadAllFile() override;
  int UpdateFileList() override;
  long long GetTotalDataSize() const override;
  int FileCount() const override { return static_cast<int>(index_.size()); }
  std::vector<std::string> FileNames() const override;

 private:
  struct Entry {
    std::string path;
    std::shared_ptr<File> file;
  };

  // Walks the root again; raises std::filesystem::filesystem_error when it cannot.
  void RebuildIndex();

  std::unordered_map<std::string, Entry> index_;
};

// Reads the whole file at `path` into `file`; false (and nothing stored) when it cannot.
bool ReadFileFromDisk(const std::string& path, File& file);

}  // namespace trevok
