// The game's log. Every line goes to standard output, which the program reopens onto
// "game_log.txt"; tests can catch the lines instead.
#pragma once

#include <string>
#include <vector>

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logging {

// Reopens standard output onto `path`, truncating it; false when that fails.
bool RedirectTo(const char* path);

// Hears every log text after it was written (one Log call at a time); null for none. The
// stage authors' error screen finds the script and data faults of a running game this way,
// with the very text the log got.
using Listener = void (*)(const std::string& text);
void SetListener(Listener listener);

// While a capture is alive, log lines also go to it (for tests).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::string& Text() const { return text_; }
  bool Contains(const std::string& piece) const;
  void Clear() { text_.clear(); }

 private:
  friend void Append(const char* text);
  std::string text_;
  Capture* previous_;
};

}  // namespace logging
