/*
 * Serves archive entries as File objects that are filled on request. Init opens the archive
 * through the extracter and gives each listed name a place in index_; GetFile and LoadAllFile then
 * move the unpacked bytes into those objects. Callers get the same shared object that the index
 * holds, so unloading also affects the files they still hold.
 */
#include "resources/archive_loader.h"

#include <utility>

#include "base/log.h"
#include "resources/archive_format.h"

namespace trevok {

ArchiveLoader::ArchiveLoader(std::string archive_path)
    : LoaderBase(std::move(archive_path)), extracter_(std::make_unique<Extracter>()) {
  extracter_->SetKey(archive::kKey);
}

ArchiveLoader::~ArchiveLoader() = default;

int ArchiveLoader::Init() {
  if (extracter_->IsOpen()) {
    Log("ArchiveLoaderの初期化に失敗しました。復号化キーの設定に失敗しました。(%s)\n",
        root_.c_str());
  } else {
    extracter_->SetKey(archive::kKey);
  }
  const int result = extracter_->Open(root_);
  if (result < 0) {
    Log("ArchiveLoaderの初期化に失敗しました。(reason:%d,path:%s)\n", result, root_.c_str());
  }
  IndexEntries();
  Log("ArchiveLoaderが初期化されました。(パス:%s,ファイル数:%d)\n", root_.c_str(), FileCount());
  return 0;
}

// Names already indexed keep their File object, so running this again only adds. A closed
// extracter lists nothing, and the index then stays as it is.
void ArchiveLoader::IndexEntries() {
  for (const std::string& name : extracter_->GetFileList()) {
    if (index_.count(name) == 0) index_.emplace(name, NewIndexedFile(name));
  }
}

bool ArchiveLoader::Extract(const std::string& name, File& file) {
  int length = 0;
  std::unique_ptr<char[]> bytes = extracter_->GetFile(name, &length);
  if (!bytes) return false;
  file.Store(std::move(bytes), length);
  return true;
}

std::shared_ptr<File> ArchiveLoader::GetFile(const std::string& name) {
  auto found = index_.find(name);
  if (found == index_.end()) return nullptr;
  const std::shared_ptr<File>& file = found->second;
  // Only bytes in memory are a shortcut; any other status leads to a new extraction.
  if (file->status == kFileInMemory) return file;
  if (!Extract(name, *file)) {
    file->MarkFailed();
    return nullptr;
  }
  return file;
}

int ArchiveLoader::LoadAllFile() {
  for (auto& [name, file] : index_) {
    if (file->status == kFileInMemory) continue;
    if (!Extract(name, *file)) {
      file->MarkFailed();
      Log("ArchiveLoader::LoadAllFile ファイルの読み込みに失敗しました。(name:%s)\n", name.c_str());
    }
  }
  return 0;
}

void ArchiveLoader::UnloadAllFile() {
  for (auto& [name, file] : index_) {
    if (file->status == kFileInMemory) file->Release();
  }
}

int ArchiveLoader::UpdateFileList() {
  // The order matters: files are released while the index still reaches them, and Open refuses an
  // extracter that is not closed. When the new open fails, the index ends up empty.
  UnloadAllFile();
  extracter_->Close();
  index_.clear();
  const int result = extracter_->Open(root_);
  if (result < 0) {
    Log("ArchiveLoader::UpdateFileList "
        "アーカイブファイルのオープンに失敗しました。(reason:%d,path:%s)\n",
        result, root_.c_str());
  }
  IndexEntries();
  return 0;
}

long long ArchiveLoader::GetTotalDataSize() const {
  long long total = 0;
  for (const auto& [name, file] : index_) total += file->size;
  return total;
}

std::vector<std::string> ArchiveLoader::FileNames() const {
  std::vector<std::string> names;
  names.reserve(index_.size());
  for (const auto& entry : index_) names.push_back(entry.first);
  return names;
}

}  // namespace trevok
