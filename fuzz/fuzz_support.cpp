/*
 * Lets the readers run on bytes held in memory, without a display or the game's own resource
 * files. Set-up comes first, once per process; after that the bytes of each input are copied into
 * a MemoryLoader that takes the place of the loaders registered before it. Readers that want a
 * path get a scratch file instead, rewritten for each input and removed at exit.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "base/log.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/file_load_manager.h"
#include "resources/loader_base.h"

namespace fuzz {
namespace {

// Resources held in memory under their bare names.
class MemoryLoader : public trevok::LoaderBase {
 public:
  explicit MemoryLoader(const Resources& resources) : LoaderBase("memory") {
    for (const auto& [name, bytes] : resources) {
      auto file = trevok::NewIndexedFile(name);
      // An empty resource still gets one byte of storage, while Store is told the true size, 0.
      auto copy = std::make_unique<char[]>(bytes.empty() ? 1 : bytes.size());
      std::memcpy(copy.get(), bytes.data(), bytes.size());
      file->Store(std::move(copy), static_cast<int>(bytes.size()));
      files_[name] = std::move(file);
    }
  }
  int Init() override { return 0; }
  std::shared_ptr<trevok::File> GetFile(const std::string& name) override {
    const auto found = files_.find(name);
    // Repeated requests for a name share one File; an unknown name gives null.
    return found == files_.end() ? nullptr : found->second;
  }
  void UnloadAllFile() override {}
  int LoadAllFile() override { return 0; }
  int UpdateFileList() override { return 0; }
  long long GetTotalDataSize() const override {
    long long total = 0;
    for (const auto& entry : files_) total += entry.second->size;
    return total;
  }
  int FileCount() const override { return static_cast<int>(files_.size()); }
  std::vector<std::string> FileNames() const override {
    std::vector<std::string> names;
    for (const auto& entry : files_) names.push_back(entry.first);
    return names;
  }

 private:
  std::unordered_map<std::string, std::shared_ptr<trevok::File>> files_;
};

}  // namespace

void SetUpQuietHeadless() {
  // Initialising a static runs the lambda on the first call only; later calls do nothing.
  static const bool done = [] {
    setenv("VELMORA_HEADLESS", "1", 1);
    if (!logging::RedirectTo("/dev/null")) std::abort();
    kit::win::SetSurface(640, 480, 32, 60);
    if (kit::win::Start() != 0) std::abort();
    return true;
  }();
  (void)done;
}

const std::unordered_map<std::string, int>& PictureTable() {
  static const std::unordered_map<std::string, int> table = [] {
    kit::screen::Pixels pixels;
    pixels.width = 96;
    pixels.height = 64;
    pixels.argb.assign(static_cast<size_t>(pixels.width * pixels.height), 0xFF808080u);
    const int picture = kit::screen::FromPixels(pixels);
    // A negative ID means no picture was made, and the names below would then all point at
    // nothing.
    if (picture < 0) std::abort();
    std::unordered_map<std::string, int> names;
    for (const char* name : {"Sheet", "EnemyBulletGraph", "PlayerIdol", "ExplosionSheet",
                             "Die1Sheet", "BulletDisappearSheet"}) {
      names[name] = picture;
    }
    return names;
  }();
  return table;
}

void ServeResources(const Resources& resources) {
  FileLoadManager& manager = FileLoadManager::GetInstance();
  // Without this, a name absent from `resources` could still be answered by the loader of an
  // earlier input.
  manager.RemoveAllLoaders();
  manager.AddLoader(std::make_unique<MemoryLoader>(resources));
}

void ServeResource(const std::string& name, const uint8_t* bytes, size_t size) {
  ServeResources({{name, std::string(reinterpret_cast<const char*>(bytes), size)}});
}

std::string SolidBmp(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes, and (9 + 3) / 4 * 4
  // gives 12.
  const int row = (width * 3 + 3) / 4 * 4;
  const int pixels = row * height;
  // The pixels start after a 14-byte file header and a 40-byte info header. Header fields not
  // written below stay zero, which for the compression field means uncompressed.
  std::string bmp(54 + static_cast<size_t>(pixels), '\0');
  // Stores the lowest byte first, as BMP requires, whatever the host's byte order: 54 in 4 bytes
  // becomes 54, 0, 0, 0.
  auto put = [&bmp](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, static_cast<uint32_t>(pixels), 4);
  for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = static_cast<char>(0x80);
  return bmp;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size) {
  // Removed at exit so that long runs leave nothing behind in the temporary folder.
  static std::unordered_map<std::string, std::string> paths;
  // Registered after `paths` is constructed, so at exit the handler runs before the map is
  // destroyed.
  static const bool cleanup = [] {
    std::atexit([] {
      for (const auto& entry : paths) std::remove(entry.second.c_str());
    });
    return true;
  }();
  (void)cleanup;
  std::string& path = paths[name];
  // An empty path marks a name seen for the first time. The process ID keeps fuzzers running side
  // by side from overwriting each other's files.
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("velmora-fuzz-" + std::to_string(::getpid()) + "-" + name))
               .string();
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  // A short write aborts, since the reader would otherwise be tested on bytes other than the
  // input.
  if (size != 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

}  // namespace fuzz

// Fontconfig keeps a few blocks of its first font look-up for the life of the process and drops
// its last pointer to them: that is the library's cache, not a fault of a reader, and a
// fuzzer that checks for leaks between inputs would stop at the first text drawn.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
