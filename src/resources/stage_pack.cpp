/*
 * Remembers the pack's folder and the address of the loader made for it, both in function-local
 * statics. SetFolder has to come before AddLoader, and LogShadowed after the loaders have built
 * their file lists. FindLoader recognises the pack by address alone.
 */
#include "resources/stage_pack.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"

namespace stage_pack {

namespace {

std::string& Stored() {
  static std::string folder;
  return folder;
}

// The loader made for the pack, to tell it from the game's own (never dereferenced unless it
// is still among the manager's loaders).
const trevok::LoaderBase*& Made() {
  static const trevok::LoaderBase* loader = nullptr;
  return loader;
}

}  // namespace

void SetFolder(const std::string& folder) { Stored() = folder; }

const std::string& Folder() { return Stored(); }

bool AddLoader(FileLoadManager& files) {
  if (Folder().empty()) return true;
  std::error_code error;
  // With the error code passed in, a path that cannot be examined gives false instead of throwing.
  if (!std::filesystem::is_directory(Folder(), error)) {
    Log("pack: %s is not a folder\n", Folder().c_str());
    return false;
  }
  auto loader = std::make_unique<trevok::NormalFolderLoader>(Folder());
  // The address is noted before the move, which leaves the local pointer null.
  Made() = loader.get();
  files.AddLoader(std::move(loader));
  return true;
}

trevok::LoaderBase* FindLoader(const FileLoadManager& files) {
  if (Made() == nullptr) return nullptr;
  for (const auto& loader : files.loaders()) {
    if (loader.get() == Made()) return loader.get();
  }
  return nullptr;
}

void LogShadowed(const FileLoadManager& files) {
  trevok::LoaderBase* pack = FindLoader(files);
  if (pack == nullptr) return;
  std::vector<std::string> names = pack->FileNames();
  // The loader lists names in hash order; sorting keeps the log lines in a stable order.
  std::sort(names.begin(), names.end());
  int shadowed = 0;
  for (const std::string& name : names) {
    for (const auto& loader : files.loaders()) {
      // Only loaders ahead of the pack are compared, and the search ends at the first match, so a
      // name held by two of them counts once.
      if (loader.get() == pack) break;
      const std::vector<std::string> own = loader->FileNames();
      if (std::find(own.begin(), own.end(), name) == own.end()) continue;
      Log("pack: %s shadows the game's file of that name\n", name.c_str());
      ++shadowed;
      break;
    }
  }
  Log("pack: playing the stage in %s (%zu files, %d of them shadowing the game's)\n",
      Folder().c_str(), names.size(), shadowed);
}

}  // namespace stage_pack
