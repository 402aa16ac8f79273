/*
 * Puts the text in a `.tmp` sibling and renames that over the target, which stays untouched until
 * the whole text has been written and closed.
 */
#include "app/save/atomic_file.h"

#include <cstdio>

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text,
                         std::string* error) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    *error = temporary.string() + ": cannot create";
    return false;
  }
  // Three separate results rather than one && chain, so the file is closed even after a short
  // write; buffered data may fail only at the flush or close.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    std::remove(temporary.c_str());
    *error = temporary.string() + ": cannot write (disk full?)";
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    *error = path.string() + ": cannot rename the temporary file over it";
    return false;
  }
  return true;
}
