/*
 * Boils files down to one number, so that a recording and its playback can be told apart when
 * their data differs. StageDigest covers the files picked by DecidesPlay across the loaders,
 * PackDigest the files of the stage pack alone, whatever their kind. Both take the names in sorted
 * order, so the order in which a loader lists them does not matter.
 */
#include "app/replay/stage_digest.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/replay/digest.h"
#include "message/message_window_manager.h"
#include "resources/file.h"
#include "resources/file_load_manager.h"
#include "resources/stage_pack.h"

namespace {

constexpr const char* kStageExtensions[] = {".csv", ".lua", ".das"};
constexpr const char* kMessageText = MessageWindowManager::kMessageFile;

bool DecidesPlay(const std::string& name) {
  // The message text is matched by its whole name, the others by their extension with the dot.
  if (name == kMessageText) return true;
  const std::string extension = trevok::ExtensionOf(name);
  return std::any_of(std::begin(kStageExtensions), std::end(kStageExtensions),
                     [&](const char* wanted) { return extension == wanted; });
}

}  // namespace

std::optional<uint64_t> PackDigest(FileLoadManager& files) {
  trevok::LoaderBase* pack = stage_pack::FindLoader(files);
  if (pack == nullptr) return std::nullopt;
  std::vector<std::string> names = pack->FileNames();
  std::sort(names.begin(), names.end());
  Digest digest;
  for (const std::string& name : names) {
    digest.Add(name);
    std::shared_ptr<trevok::File> file;
    try {
      file = pack->GetFile(name);
    } catch (const std::exception&) {
      file = nullptr;
    }
    // The name is already in the digest, so a file that cannot be read still counts as listed.
    if (!file) continue;
    if (file->status == trevok::kFileInMemory) {
      // The size goes in ahead of the bytes to mark where the file ends, so bytes moved from one
      // file to the next change what is digested.
      digest.Add(static_cast<uint32_t>(file->size));
      digest.Add(file->data.get(), static_cast<size_t>(file->size));
    }
    file->Release();
  }
  return digest.value();
}

uint64_t StageDigest(FileLoadManager& files) {
  // A name that several loaders have is kept once, and the set gives the sorted order.
  std::set<std::string> names;
  for (const auto& loader : files.loaders()) {
    for (std::string& name : loader->FileNames()) {
      if (DecidesPlay(name)) names.insert(std::move(name));
    }
  }
  Digest digest;
  for (const std::string& name : names) {
    digest.Add(name);
    // The last loader that has the file is the one the game reads it from.
    for (auto it = files.loaders().rbegin(); it != files.loaders().rend(); ++it) {
      std::shared_ptr<trevok::File> file;
      try {
        file = (*it)->GetFile(name);
      } catch (const std::exception&) {
        file = nullptr;  // a damaged entry counts as missing, as it does for the game
      }
      if (!file) continue;
      if (file->status == trevok::kFileInMemory) {
        digest.Add(static_cast<uint32_t>(file->size));
        digest.Add(file->data.get(), static_cast<size_t>(file->size));
      }
      // The bytes were only borrowed: start-up had let them go.
      file->Release();
      // Copies in earlier loaders are hidden by this one and stay out: with a.csv in the first and
      // third loader, only the third one's bytes count.
      break;
    }
  }
  return digest.value();
}
