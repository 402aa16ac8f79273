// Reading every resource into memory, as the start-up does: from the folder tree and from a
// mode 2 (compressed and scrambled) archive. The 50 MB tree is generated under the temporary
// folder when the benchmark starts and removed when it ends.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "resources/archive_loader.h"
#include "resources/archive_writer.h"
#include "resources/normal_folder_loader.h"

namespace fs = std::filesystem;

namespace {

// Pictures and sounds are already compressed (random bytes stand for them); lists and scripts
// are text that zlib shrinks well.
constexpr int kPictureCount = 200;
// The 200 pictures of 204,800 bytes and 500 texts of 20,480 bytes add up to 51,200,000 bytes.
constexpr size_t kPictureSize = 200 * 1024;
constexpr int kTextCount = 500;
constexpr size_t kTextSize = 20 * 1024;

// Owns the folder on disk: the constructor writes the files and packs them, the destructor deletes
// everything. Both loaders read the same content, once as files and once from the archive.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the path is copied to root_ only after the
    // call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    // The fixed seed gives the same bytes on every run, so results can be compared.
    std::mt19937 random(12345);
    for (int i = 0; i < kPictureCount; ++i) {
      std::string bytes(kPictureSize, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      Write("data/graphics/set" + std::to_string(i % 10) + "/pic" + std::to_string(i) + ".png",
            bytes);
    }
    for (int i = 0; i < kTextCount; ++i) {
      std::string text;
      while (text.size() < kTextSize) {
        text += "Enemy" + std::to_string(random() % 1000) + "," + std::to_string(random() % 500) +
                ",0.95,30," + std::to_string(random() % 10) + ",EnemyMover,GreenEnemy\r\n";
      }
      // The loop stops past the limit by part of a line; the cut makes each text exactly
      // kTextSize, even in the middle of a line.
      text.resize(kTextSize);
      Write("data/lists/sub" + std::to_string(i % 7) + "/list" + std::to_string(i) + ".csv", text);
    }
    std::vector<std::string> problems;
    const auto entries = archive::CollectFiles((root_ / "data").string(), "", problems);
    std::string error;
    if (!problems.empty() ||
        !archive::WriteArchive(archive_path(), archive::kScrambled, entries, error)) {
      std::fprintf(stderr, "cannot pack the benchmark tree: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Tree() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(root_, ignored);
  }

  std::string folder() const { return (root_ / "data").string(); }
  std::string archive_path() const { return (root_ / "data.arc").string(); }

 private:
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // archive is packed.
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
  }

  fs::path root_;
};

Tree& SharedTree() {
  // Built on the first call, before any timed loop, and shared by both benchmarks.
  static Tree tree;
  return tree;
}

void ReadAll(benchmark::State& state, trevok::LoaderBase& loader) {
  if (loader.Init() != 0) {
    state.SkipWithError("loader did not start");
    return;
  }
  long long bytes = 0;
  for (auto _ : state) {
    // Unloading first makes each pass read everything again; its own cost is part of the measured
    // time.
    loader.UnloadAllFile();
    loader.LoadAllFile();
    bytes = loader.GetTotalDataSize();
    benchmark::DoNotOptimize(bytes);
  }
  // Uses the last pass's size for all passes, which holds because the tree does not change.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["files"] = loader.FileCount();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_FolderLoaderReadAll(benchmark::State& state) {
  trevok::NormalFolderLoader loader(SharedTree().folder());
  ReadAll(state, loader);
}
// Wall time, so that waiting for the disk counts as well as processor time.
BENCHMARK(BM_FolderLoaderReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveMode2ReadAll(benchmark::State& state) {
  trevok::ArchiveLoader loader(SharedTree().archive_path());
  ReadAll(state, loader);
}
BENCHMARK(BM_ArchiveMode2ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
