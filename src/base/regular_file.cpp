/*
 * Reads a whole regular file into memory under a size limit. The file is opened first and then
 * examined through the same descriptor, so the checks and the reading concern one file even if the
 * path is replaced meanwhile. On failure bytes is left empty and the reason goes to why, unless
 * that is null.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

FileReadResult Refuse(FileReadResult result, const std::string& reason, std::string* why) {
  if (why != nullptr) *why = reason;
  return result;
}

// Closes the file on each way out of the reader. Copying is barred because two owners would close
// the same descriptor twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t most_bytes, std::string* bytes,
                               std::string* why) {
  bytes->clear();
  // Opened without waiting, so that a pipe with no writer cannot hold the game up.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    // Kept at once, before another call can change errno.
    const int error = errno;
    return Refuse(error == ENOENT ? FileReadResult::kMissing : FileReadResult::kFailed,
                  std::strerror(error), why);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return Refuse(FileReadResult::kFailed, std::strerror(errno), why);
  }
  if (!S_ISREG(status.st_mode)) {
    return Refuse(FileReadResult::kNotRegular, "not a regular file", why);
  }
  const std::string too_large = "larger than " + std::to_string(most_bytes) + " bytes";
  if (static_cast<unsigned long long>(status.st_size) > most_bytes) {
    return Refuse(FileReadResult::kTooLarge, too_large, why);
  }
  try {
    bytes->reserve(static_cast<size_t>(status.st_size));
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
      // A signal that arrives before any byte was read is no failure, so the read is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int error = errno;
        bytes->clear();
        return Refuse(FileReadResult::kFailed, std::strerror(error), why);
      }
      // Zero means the end of the file; an empty file gets here on the first pass and counts as
      // kRead.
      if (n == 0) break;
      // The file may have grown since it was measured.
      if (bytes->size() + static_cast<size_t>(n) > most_bytes) {
        bytes->clear();
        return Refuse(FileReadResult::kTooLarge, too_large, why);
      }
      bytes->append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    bytes->clear();
    // clear alone may keep the reserved memory, which matters when memory has just run out.
    bytes->shrink_to_fit();
    return Refuse(FileReadResult::kFailed, "not enough memory", why);
  }
  return FileReadResult::kRead;
}
