// Finds a resource by bare name among the loaders of the run: the one added last is asked
// first, so the test folder overrides the data folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/file.h"
#include "resources/loader_base.h"

class FileLoadManager {
 public:
  // Where the game's files are, from the working folder: the data folder, the folder whose
  // files override it, and the archive that stands for both.
  static constexpr const char* kDataFolder = "resources/data";
  static constexpr const char* kTestDataFolder = "resources/test_data";
  static constexpr const char* kArchive = "resources/data.arc";
  static FileLoadManager& GetInstance();

  FileLoadManager();
  ~FileLoadManager();
  FileLoadManager(const FileLoadManager&) = delete;
  FileLoadManager& operator=(const FileLoadManager&) = delete;

  void AddLoader(std::unique_ptr<trevok::LoaderBase> loader);
  // 0 when every loader initialised, -1 at the first that did not (the rest are left alone).
  int Init();
  // The file with its bytes in memory, or null (logged) when no loader can give it.
  std::shared_ptr<trevok::File> FindFile(const std::string& name);
  // Every loader reads all of its files, in the order the loaders were added.
  int LoadAllFile();
  int UnloadAllFile();
  // Drops every loader (for a fresh start in tests).
  void RemoveAllLoaders();

  // 0 keeps a file's bytes after they have been handed over; any other value releases them
  // at once, so a file used once does not stay in memory.
  void SetReleaseMode(int mode) { release_mode_ = mode; }
  int release_mode() const { return release_mode_; }

  const std::vector<std::unique_ptr<trevok::LoaderBase>>& loaders() const { return loaders_; }

 private:
  std::vector<std::unique_ptr<trevok::LoaderBase>> loaders_;
  int release_mode_ = 0;
};
