// A fresh working folder for one test: the test runs inside it and it is removed afterwards.
#pragma once

#include <filesystem>
#include <string>

// The whole of the file at `path` (empty when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& path);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to a file under the folder, making the folders on the way.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
