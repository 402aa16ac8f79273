/*
 * Formats a log text, writes it to standard output, then passes it to the newest living Capture
 * and to the listener, in that order.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace logging {
namespace {

Capture* g_capture = nullptr;
Listener g_listener = nullptr;

}  // namespace

void Append(const char* text) {
  if (g_capture != nullptr) g_capture->text_ += text;
}

void SetListener(Listener listener) { g_listener = listener; }

void Tell(const std::string& text) {
  // A listener that logs must not hear itself.
  static bool telling = false;
  if (g_listener == nullptr || telling) return;
  telling = true;
  g_listener(text);
  telling = false;
}

bool RedirectTo(const char* path) { return std::freopen(path, "w", stdout) != nullptr; }

// Captures form a chain: the newest alone takes the text, and its destructor puts back the one
// before, so they must end in the reverse order of their making.
Capture::Capture() : previous_(g_capture) { g_capture = this; }

Capture::~Capture() { g_capture = previous_; }

bool Capture::Contains(const std::string& piece) const {
  return text_.find(piece) != std::string::npos;
}

}  // namespace logging

void Log(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass for a long text needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  std::string text;
  // length leaves out the closing zero: 511 bytes still fit in small, while 512 take the second
  // pass, which needs one byte more for a zero that is then cut off.
  if (static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed per line: the log is what is left to read after a crash.
  std::fflush(stdout);
  logging::Append(text.c_str());
  logging::Tell(text);
}
