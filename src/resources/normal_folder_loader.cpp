#include "resources/normal_folder_loader.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/log.h"

namespace fs = std::filesystem;

namespace trevok {

bool ReadFileFromDisk(const std::string& path, File& file) {
  // Only plain files: a pipe or a device under the resource folder would block or never end.
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0) return false;
  if (length > INT_MAX) {
    Log("NormalFolderLoader ファイルが大きすぎます。(path:%s)\n", path.c_str());
    return false;
  }
  auto bytes = std::make_unique<char[]>(static_cast<size_t>(length));
  in.seekg(0, std::ios::beg);
  in.read(bytes.get(), length);
  // A file that shrank since its size was taken is a failed read, not a padded one.
  if (in.gcount() != length) return false;
  file.Store(std::move(bytes), static_cast<int>(length));
  return true;
}

NormalFolderLoader::NormalFolderLoader(std::string root) : LoaderBase(std::move(root)) {}

NormalFolderLoader::~NormalFolderLoader() = default;

int NormalFolderLoader::Init() {
  try {
    RebuildIndex();
  } catch (const fs::filesystem_error& e) {
    Log("NormalFileLoaderの初期化に失敗しました。(%s)\n", e.what());
    return -1;
  }
  Log("NormalFileLoaderが初期化されました。(パス:%s,ファイル数:%d)\n", root_.c_str(), FileCount());
  return 0;
}

void NormalFolderLoader::RebuildIndex() {
  UnloadAllFile();
  index_.clear();
  // Symbolic links to folders are not followed, so a link back up the tree cannot loop.
  for (auto it = fs::recursive_directory_iterator(fs::path(root_)); it != fs::end(it); ++it) {
    if (it->is_directory()) continue;
    std::string name = it->path().filename().string();
    // A repeated name keeps the file met first; the other one is never reachable.
    if (index_.count(name) != 0) continue;
    Entry entry{it->path().string(), NewIndexedFile(name)};
    index_.emplace(std::move(name), std::move(entry));
  }
}

int NormalFolderLoader::UpdateFileList() {
  try {
    RebuildIndex();
  } catch (const fs::filesystem_error& e) {
    Log("NormalFolderLoader::UpdateFileList フォルダを読めませんでした。(%s)\n", e.what());
    return -1;
  }
  return 0;
}

std::shared_ptr<File> NormalFolderLoader::GetFile(const std::string& name) {
  auto found = index_.find(name);
  if (found == index_.end()) return nullptr;
  Entry& entry = found->second;
  if (entry.file->status == kFileInMemory) return entry.file;
  if (!ReadFileFromDisk(entry.path, *entry.file)) {
    entry.file->MarkFailed();
    return nullptr;
  }
  return entry.file;
}

int NormalFolderLoader::LoadAllFile() {
  for (auto& [name, entry] : index_) {
    if (entry.file->status == kFileInMemory) continue;
    if (!ReadFileFromDisk(entry.path, *entry.file)) {
      entry.file->MarkFailed();
      Log("NormalFolderLoader::LoadAllFile ファイルの読み込みに失敗しました。(path:%s)\n",
          entry.path.c_str());
    }
  }
  return 0;
}

void NormalFolderLoader::UnloadAllFile() {
  for (auto& [name, entry] : index_) {
    if (entry.file->status == kFileInMemory) entry.file->Release();
  }
}

long long NormalFolderLoader::GetTotalDataSize() const {
  long long total = 0;
  for (const auto& [name, entry] : index_) total += entry.file->size;
  return total;
}

std::vector<std::string> NormalFolderLoader::FileNames() const {
  std::vector<std::string> names;
  names.reserve(index_.size());
  for (const auto& entry : index_) names.push_back(entry.first);
  return names;
}

}  // namespace trevok
