// Resources from the packed archive of a release, by the same bare names as in the folders.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/extracter.h"
#include "resources/loader_base.h"

namespace trevok {

class ArchiveLoader : public LoaderBase {
 public:
  explicit ArchiveLoader(std::string archive_path);
  ~ArchiveLoader() override;

  // Succeeds even when the archive cannot be opened: the loader then simply has no files, and
  // the first list the game cannot find reports the problem.
  int Init() override;
  // Raises std::runtime_error when the entry is damaged.
  std::shared_ptr<File> GetFile(const std::string& name) override;
  void UnloadAllFile() override;
  int LoadAllFile() override;
  int UpdateFileList() override;
  long long GetTotalDataSize() const override;
  int FileCount() const override { return static_cast<int>(index_.size()); }
  std::vector<std::string> FileNames() const override;

 private:
  void IndexEntries();
  bool Extract(const std::string& name, File& file);

  std::unordered_map<std::string, std::shared_ptr<File>> index_;
  std::unique_ptr<Extracter> extracter_;
};

}  // namespace trevok
