/*
 * Owns the resource loaders in the order they were added and passes requests on to them: set-up,
 * loading and unloading go from the oldest to the newest, a lookup from the newest to the oldest.
 * AddLoader does not initialise a loader, so Init has to come after the loaders are added.
 */
#include "resources/file_load_manager.h"

#include <utility>

#include "base/log.h"

FileLoadManager& FileLoadManager::GetInstance() {
  static FileLoadManager instance;
  return instance;
}

FileLoadManager::FileLoadManager() { Log("FileLoadManagerのインスタンスが作成されました。\n"); }

FileLoadManager::~FileLoadManager() {
  loaders_.clear();
  Log("FileLoadManagerのインスタンスが破棄されました。\n");
}

void FileLoadManager::AddLoader(std::unique_ptr<trevok::LoaderBase> loader) {
  if (loader) loaders_.push_back(std::move(loader));
}

int FileLoadManager::Init() {
  for (const auto& loader : loaders_) {
    if (loader->Init() != 0) {
      Log("FileLoadManagerの初期化に失敗しました。\n");
      return -1;
    }
  }
  Log("FileLoadManagerが初期化されました。\n");
  return 0;
}

std::shared_ptr<trevok::File> FileLoadManager::FindFile(const std::string& name) {
  // Null covers an unreadable file as well as an unknown name, so a failed read in a newer loader
  // falls through to an older one that has the same name.
  for (auto it = loaders_.rbegin(); it != loaders_.rend(); ++it) {
    if (std::shared_ptr<trevok::File> file = (*it)->GetFile(name)) return file;
  }
  Log("FileLoadManager::FindFile ファイルが存在しないか読み込みエラーが発生しました。(%s)\n",
      name.c_str());
  return nullptr;
}

int FileLoadManager::LoadAllFile() {
  for (const auto& loader : loaders_) loader->LoadAllFile();
  return 0;
}

int FileLoadManager::UnloadAllFile() {
  for (const auto& loader : loaders_) loader->UnloadAllFile();
  return 0;
}

void FileLoadManager::RemoveAllLoaders() { loaders_.clear(); }
