/*
 * Sets bytes, size and status together on each change of state, so a record without bytes has size
 * 0 and a status telling released from failed.
 */
#include "resources/file.h"

#include <utility>

namespace trevok {

void File::Store(std::unique_ptr<char[]> bytes, int length) {
  data = std::move(bytes);
  size = length;
  status = kFileInMemory;
}

void File::Release() {
  data.reset();
  size = 0;
  status = kFileNotInMemory;
}

void File::MarkFailed() {
  data.reset();
  size = 0;
  status = kFileReadFailed;
}

// "a.b.png" gives ".png"; a name that is all extension, such as ".png", comes back whole.
std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::shared_ptr<File> NewIndexedFile(const std::string& name) {
  auto file = std::make_shared<File>();
  file->extension = ExtensionOf(name);
  return file;
}

}  // namespace trevok
