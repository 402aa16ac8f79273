/*
 * Puts message boxes, document opening, random numbers, the debug log and the refresh rate behind
 * plain functions. State sits in core() or in objects made on first use and never freed, which
 * therefore stay usable while the program exits. The hooks in kit::test write to that same state,
 * so an answer or a rate set there is seen by the next call. Without a display, boxes and
 * documents turn into diagnostic lines, and their callers still get an ordinary result.
 */
#include "kit/system.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include "kit/draw_workers.h"
#include "kit/internal.h"
#include "kit/testing.h"

namespace kit::sys {

using detail::core;

namespace {

// SDL's X11 box sets the locale of the environment just before it draws, and draws its text
// in that locale's encoding. The box's text is UTF-8: where the environment names no locale
// that is installed and UTF-8 (LANG=C, a locale not generated), the box is shown in C.UTF-8,
// which every system has.
class Utf8LocaleForBox {
 public:
  Utf8LocaleForBox() {
    if (test::MessageBoxLocale().empty()) return;
    const char* old = std::getenv("LC_ALL");
    // Unset and set-but-empty are told apart here, so that the destructor can put back exactly
    // what was there.
    had_lc_all_ = old != nullptr;
    // Copied before setenv runs, since the pointer from getenv may not outlive a change to the
    // variable.
    if (had_lc_all_) old_lc_all_ = old;
    setenv("LC_ALL", "C.UTF-8", 1);
    replaced_ = true;
  }
  ~Utf8LocaleForBox() {
    if (!replaced_) return;
    if (had_lc_all_) {
      setenv("LC_ALL", old_lc_all_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  Utf8LocaleForBox(const Utf8LocaleForBox&) = delete;
  Utf8LocaleForBox& operator=(const Utf8LocaleForBox&) = delete;

 private:
  bool replaced_ = false;
  bool had_lc_all_ = false;
  std::string old_lc_all_;
};

// An answer set through SetBoxAnswer wins, with 0 meaning none is set. Otherwise an OK/Cancel
// question gets Cancel, and any other value of buttons gets OK.
int DefaultAnswer(int buttons) {
  if (core().box_answer != 0) return core().box_answer;
  return buttons == kOkCancel ? kAnswerCancel : kAnswerOk;
}

}  // namespace

int MessageBox(void* owner, const char* text, const char* caption, int icon, int buttons) {
  text = text != nullptr ? text : "";
  caption = caption != nullptr ? caption : "";
  // The order matters: EnsureVideo is not called when the run is headless or already known to have
  // no display.
  if (IsHeadless() || core().no_display || detail::EnsureVideo() != 0) {
    const int answer = DefaultAnswer(buttons);
    detail::Diagnose("[message box] %s: %s -> %s", caption, text,
                     answer == kAnswerOk ? "OK" : "Cancel");
    return answer;
  }
  // The button ids are the answer values themselves, so the id SDL reports can be returned without
  // translation.
  const SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerOk, "OK"};
  const SDL_MessageBoxButtonData cancel = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel,
                                           "Cancel"};
  const SDL_MessageBoxButtonData both[] = {cancel, ok};
  SDL_MessageBoxData box{};
  box.flags = icon == kIconError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  box.window = static_cast<SDL_Window*>(owner);
  box.title = caption;
  box.message = text;
  if (buttons == kOkCancel) {
    box.numbuttons = 2;
    box.buttons = both;
  } else {
    box.numbuttons = 1;
    box.buttons = &ok;
  }
  int pressed = -1;
  // Must stand before the box is shown and live past it: the environment is put back when the
  // function returns, on whichever path.
  const Utf8LocaleForBox locale;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    const int answer = DefaultAnswer(buttons);
    detail::Diagnose("[message box, not shown: %s] %s: %s", SDL_GetError(), caption, text);
    return answer;
  }
  // Closing the box without a button counts as its escape answer.
  if (pressed < 0) return buttons == kOkCancel ? kAnswerCancel : kAnswerOk;
  return pressed;
}

namespace {

struct Generator {
  std::mt19937 engine{std::random_device{}()};
  uint64_t draws = 0;

  // A max of 0 or less gives 0 without touching the engine or the count, so such calls do not
  // shift the sequence. Next(5) gives 0 to 5.
  int Next(int max) {
    if (max <= 0) return 0;
    // Counts numbers given, not engine steps: the distribution may take more than one engine value
    // for one number.
    ++draws;
    // The distribution is made anew for each number and keeps nothing between calls, so the engine
    // and the count are the whole state that RandState has to save.
    return std::uniform_int_distribution<int>(0, max)(engine);
  }
  void Seed(uint32_t seed) {
    engine.seed(seed);
    draws = 0;
  }
};

Generator& GameGenerator() {
  static auto* generator = new Generator;
  return *generator;
}

Generator& CosmeticGenerator() {
  static auto* generator = new Generator;
  return *generator;
}

}  // namespace

int Rand(int max) { return GameGenerator().Next(max); }
void SeedRand(uint32_t seed) { GameGenerator().Seed(seed); }
uint64_t RandDraws() { return GameGenerator().draws; }

// The count comes first, then the engine in its standard text form; SetRandState reads them in the
// same order.
std::string RandState() {
  std::ostringstream out;
  out << GameGenerator().draws << ' ' << GameGenerator().engine;
  return out.str();
}

bool SetRandState(const std::string& state) {
  std::istringstream in(state);
  // Read into locals first, so text that fails halfway leaves the running generator as it was.
  uint64_t draws = 0;
  std::mt19937 engine;
  if (!(in >> draws >> engine)) return false;
  // One more word after the engine means the text is not a saved state; trailing blanks are
  // accepted.
  std::string rest;
  if (in >> rest) return false;
  GameGenerator().engine = engine;
  GameGenerator().draws = draws;
  return true;
}

int CosmeticRand(int max) { return CosmeticGenerator().Next(max); }
void SeedCosmeticRand(uint32_t seed) { CosmeticGenerator().Seed(seed); }

namespace {

// The debug log keeps the screen readable: older lines scroll away.
constexpr size_t kDebugLineLimit = 24;

// The last element is the line still being written, and the next DebugPrint continues it.
std::deque<std::string>& debug_lines() {
  static auto* lines = new std::deque<std::string>;
  return *lines;
}

}  // namespace

// On an empty log, "a\nb" leaves the lines "a" and "b", and a following "c" turns the last into
// "bc". A closing newline leaves an empty last line, which counts towards the limit.
void DebugPrint(const char* text) {
  if (text == nullptr) return;
  auto& lines = debug_lines();
  // back() needs an element, and the log is empty at the start and after ClearDebugLog.
  if (lines.empty()) lines.emplace_back();
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += *c;
    }
  }
  while (lines.size() > kDebugLineLimit) lines.pop_front();
}

const std::deque<std::string>& DebugLines() { return debug_lines(); }

namespace {

std::vector<std::string>& opened_docs() {
  static auto* docs = new std::vector<std::string>;
  return *docs;
}

}  // namespace

// Every byte but the unreserved characters and the separator is escaped, so the URL holds
// nothing a receiving program could read as an option, a query or a second argument.
std::string FileUrl(const std::string& absolute) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Taken as unsigned, or bytes above 127 could turn negative and index outside kHex. Byte 0xC3
  // gives 12 and 3, written as %C3.
  for (const unsigned char c : absolute) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

int OpenDocument(const char* path, const char* dir) {
  namespace fs = std::filesystem;
  if (path == nullptr || *path == '\0') return kDocumentNotFound;
  std::error_code error;
  fs::path document(path);
  if (document.is_relative()) {
    const fs::path base =
        (dir != nullptr && *dir != '\0') ? fs::path(dir) : fs::current_path(error);
    // Only current_path can have set the error by now; a given dir leaves it clear.
    if (error) return kDocumentNotFound;
    document = base / document;
  }
  // Works on the text alone: "a/../b" becomes "b" without a look at the disk.
  document = document.lexically_normal();
  // With the error argument a missing file gives false and does not throw; a directory is refused
  // as well.
  if (!fs::is_regular_file(document, error)) return kDocumentNotFound;
  const std::string absolute = document.string();
  if (!IsHeadless()) {
    // SDL hands the URL to the desktop's opener as a single argument of a new process.
    const std::string url = FileUrl(absolute);
    if (SDL_OpenURL(url.c_str()) != 0) {
      detail::Diagnose("[open document failed: %s] %s", SDL_GetError(), url.c_str());
      return kDocumentNotOpened;
    }
  } else {
    detail::Diagnose("[open document] %s", absolute.c_str());
  }
  // Reached only when the opener took the URL or the run is headless, so failed attempts are not
  // listed.
  opened_docs().push_back(absolute);
  return kDocumentOpened;
}

void RunInParts(int count, int min_count, const std::function<void(int, int)>& part) {
  detail::RunInBands(count, min_count, part);
}

int RefreshRate() {
  // Checked before video is started, so a test needs no display; 0 counts as a set rate and stands
  // for unknown.
  if (core().refresh_override >= 0) return core().refresh_override;
  if (detail::EnsureVideo() != 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace kit::sys

namespace kit::detail {
namespace {

// The switch and the list are independent: turning recording off keeps the calls until
// ClearDrawCalls.
struct Recorder {
  bool on = false;
  std::vector<test::DrawCall> calls;
};
Recorder& recorder() {
  static auto* state = new Recorder;
  return *state;
}

}  // namespace

void Record(const char* kind, std::initializer_list<double> args, int color, const char* text) {
  auto& r = recorder();
  if (!r.on) return;
  const auto& c = core();
  test::DrawCall call;
  call.kind = kind;
  call.args = args;
  call.color = color;
  // A std::string cannot be assigned from null, so a call without text keeps the empty string.
  if (text != nullptr) call.text = text;
  // The draw state is copied now, because later calls may change it before a test looks.
  call.blend_mode = c.blend_mode;
  call.blend_param = c.blend_param;
  call.brightness[0] = c.tint_r;
  call.brightness[1] = c.tint_g;
  call.brightness[2] = c.tint_b;
  r.calls.push_back(std::move(call));
}

}  // namespace kit::detail

namespace kit::test {

using detail::core;

// Finds out by trying: it switches the program to the environment's locale, reads its character
// encoding and switches back.
std::string MessageBoxLocale() {
  const char* program = std::setlocale(LC_ALL, nullptr);
  // Copied, since the next setlocale may overwrite the string it returned.
  const std::string kept = program != nullptr ? program : "C";
  const bool available = std::setlocale(LC_ALL, "") != nullptr;
  // The encoding is asked for only after a successful switch; otherwise it would describe the
  // program's own locale.
  const bool utf8 = available && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_ALL, kept.c_str());
  return utf8 ? "" : "C.UTF-8";
}

void RecordDraws(bool on) { detail::recorder().on = on; }
const std::vector<DrawCall>& DrawCalls() { return detail::recorder().calls; }
void ClearDrawCalls() { detail::recorder().calls.clear(); }

void ClearDebugLog() { sys::debug_lines().clear(); }

// Setting or advancing the counter does not turn the virtual clock on; that takes this call.
void UseVirtualClock(bool on) { core().virtual_clock = on; }
void SetVirtualMs(long long ms) { core().virtual_ms = ms; }
void AdvanceMs(int ms) { core().virtual_ms += ms; }
void Focus(bool focused) {
  core().focused = focused;
  core().focus_lost_by_test = !focused;
}
void Close() { core().closed = true; }
void SetBoxAnswer(int answer) { core().box_answer = answer; }
const std::vector<std::string>& OpenedDocs() { return sys::opened_docs(); }
void ClearOpenedDocs() { sys::opened_docs().clear(); }
void SetRefreshRate(int hz) { core().refresh_override = hz; }
int SleepCount() { return core().sleep_count; }
long long SleptMs() { return core().slept_ms; }

}  // namespace kit::test
