/*
 * Keeps single-line text entries by handle and feeds them from SDL's text, composition and key
 * events. An event goes to the focused entry, and only while that entry is still in the typing
 * state; Commit then adds whole UTF-8 characters up to the width limit, and PressKey erases,
 * finishes or cancels. Callers open an entry, focus it, draw it and poll its state, read its text
 * and close it. The test functions at the end build SDL events and pass them through the same
 * handler, so they need no window.
 */
#include "kit/text_entry.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "kit/draw.h"
#include "kit/font.h"
#include "kit/input.h"
#include "kit/internal.h"

namespace kit {
namespace input {

// Takes the length from the lead byte alone; a stray continuation byte counts as one. The result
// is cut to the bytes left, so E3 with one byte after it gives 2, not 3. `pos` must be inside the
// text: the result is then at least 1, which keeps the loops that step by it moving.
size_t CharLength(const std::string& text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  return std::min(length, text.size() - pos);
}

namespace {

struct TextEntry {
  int max_width = 0;
  bool cancel_allowed = false;
  int state = kTextEntryTyping;
  std::string text;
  std::string composition;
};

struct TextEntries {
  std::map<Handle, TextEntry> entries;
  // Only ever counts up, so a closed entry's handle is not given to a new one and stays dead.
  Handle next = 0;
  Handle focused = kInvalidHandle;
};

TextEntries& entries() {
  static TextEntries* e = new TextEntries;
  return *e;
}

TextEntry* Find(Handle handle) {
  auto& all = entries().entries;
  auto found = all.find(handle);
  return found == all.end() ? nullptr : &found->second;
}

// The entry that typing goes to, while it is still being typed into.
TextEntry* Typing() {
  TextEntry* entry = Find(entries().focused);
  return entry != nullptr && entry->state == kTextEntryTyping ? entry : nullptr;
}

// One unit is a half-width cell. "A" takes 1, half-width EF BD B1 takes 1, and the full-width
// letter EF BC A1 takes 2. Two-byte characters such as accented letters also take 2.
int CharWidthUnits(const std::string& text, size_t pos, size_t length) {
  if (length == 1) return 1;
  // Half-width katakana (U+FF61-U+FF9F) is EF BD A1-EF BE 9F.
  if (length == 3 && static_cast<unsigned char>(text[pos]) == 0xEF) {
    const auto b1 = static_cast<unsigned char>(text[pos + 1]);
    const auto b2 = static_cast<unsigned char>(text[pos + 2]);
    if ((b1 == 0xBD && b2 >= 0xA1) || b1 == 0xBE) return 1;
  }
  return 2;
}

void StopPlatformTextInput() {
  // Entries work without video, as in tests, so SDL is asked to stop only when its video part is
  // running.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

void Commit(TextEntry& entry, const std::string& typed) {
  int width = TextWidthUnits(entry.text);
  for (size_t pos = 0; pos < typed.size();) {
    const size_t length = CharLength(typed, pos);
    const int units = CharWidthUnits(typed, pos, length);
    // Stops at the first character that does not fit and drops the rest, even if a later one is
    // narrower. With a limit of 5 and 4 units used, a full-width character followed by "a" adds
    // nothing, while "a" alone fills the entry exactly.
    if (width + units > entry.max_width) return;
    entry.text.append(typed, pos, length);
    width += units;
    pos += length;
  }
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte, so a character is removed whole:
// 61 E3 81 82 goes from index 3 back to 1 and leaves 61.
void EraseLastChar(std::string& text) {
  if (text.empty()) return;
  size_t pos = text.size() - 1;
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  text.erase(pos);
}

// The entry keeps the focus, but its new state makes Typing return null, so later events no longer
// change its text.
void End(TextEntry& entry, int state) {
  entry.state = state;
  entry.composition.clear();
  StopPlatformTextInput();
}

void PressKey(TextEntry& entry, int code, bool repeat) {
  // While the input method composes, these keys belong to it.
  if (!entry.composition.empty()) return;
  // Backspace may repeat while held, but ending the entry takes a fresh press, so a Return or
  // Escape still held from before cannot close it at once.
  if (code == kBackspace) {
    EraseLastChar(entry.text);
  } else if ((code == kReturn || code == kNumEnter) && !repeat) {
    End(entry, kTextEntryDone);
  } else if (code == kEscape && !repeat && entry.cancel_allowed) {
    End(entry, kTextEntryCancelled);
  }
}

int KeyCodeOfTextKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
      return kBackspace;
    case SDL_SCANCODE_RETURN:
      return kReturn;
    case SDL_SCANCODE_KP_ENTER:
      return kNumEnter;
    case SDL_SCANCODE_ESCAPE:
      return kEscape;
    default:
      // Other keys are ignored here, since the characters they produce arrive separately as
      // SDL_TEXTINPUT.
      return -1;
  }
}

}  // namespace

// The new entry is empty and does not receive typing until FocusTextEntry is called for it.
Handle OpenTextEntry(int max_width, bool cancel_allowed) {
  if (max_width < 1) return kInvalidHandle;
  auto& all = entries();
  const Handle handle = all.next++;
  TextEntry& entry = all.entries[handle];
  entry.max_width = max_width;
  entry.cancel_allowed = cancel_allowed;
  return handle;
}

int FocusTextEntry(Handle handle) {
  if (Find(handle) == nullptr) return -1;
  entries().focused = handle;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
  return 0;
}

int GetTextEntryState(Handle handle) {
  const TextEntry* entry = Find(handle);
  return entry == nullptr ? -1 : entry->state;
}

// A bad handle and an empty entry both give an empty string; GetTextEntryState tells them apart.
std::string TextEntryText(Handle handle) {
  const TextEntry* entry = Find(handle);
  return entry == nullptr ? std::string() : entry->text;
}

std::string TextEntryComposition(Handle handle) {
  const TextEntry* entry = Find(handle);
  return entry == nullptr ? std::string() : entry->composition;
}

// The composition is drawn right after the committed text and underlined on the bottom row, and
// the caret moves past it. With x 10, text 40 wide and a composition 20 wide, the underline runs
// from 50 to 69 and the caret stands at 70.
int DrawTextEntry(int x, int y, Handle handle, Handle font, Color color) {
  const TextEntry* entry = Find(handle);
  if (entry == nullptr) return -1;
  if (font::Draw(x, y, entry->text.c_str(), color, font) != 0) return -1;
  const int height = font::Height(font);
  int caret = x + font::Width(entry->text.c_str(), -1, font);
  if (!entry->composition.empty()) {
    font::Draw(caret, y, entry->composition.c_str(), color, font);
    const int end = caret + font::Width(entry->composition.c_str(), -1, font);
    draw::Line(caret, y + height - 1, end - 1, y + height - 1, color);
    caret = end;
  }
  if (entry->state == kTextEntryTyping && entries().focused == handle) {
    draw::Line(caret, y + 1, caret, y + height - 2, color);
  }
  return 0;
}

int CloseTextEntry(Handle handle) {
  auto& all = entries();
  if (all.entries.erase(handle) == 0) return -1;
  // Closing an entry without the focus must not stop the platform's text input, which the focused
  // one may still be using.
  if (all.focused == handle) {
    all.focused = kInvalidHandle;
    StopPlatformTextInput();
  }
  return 0;
}

// Measures with the same rules as Commit, so the result can be compared with an entry's max_width.
int TextWidthUnits(const std::string& text) {
  int units = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    units += CharWidthUnits(text, pos, length);
    pos += length;
  }
  return units;
}

}  // namespace input

namespace detail {

void TextEntryHandleEvent(const SDL_Event& event) {
  input::TextEntry* entry = input::Typing();
  if (entry == nullptr) return;
  switch (event.type) {
    case SDL_TEXTINPUT:
      input::Commit(*entry, event.text.text);
      break;
    case SDL_TEXTEDITING:
      // Each editing event carries the whole composition, so it replaces the old one. An empty one
      // gives Backspace, Return and Escape back to the entry.
      entry->composition = event.edit.text;
      break;
    case SDL_KEYDOWN: {
      const int code = input::KeyCodeOfTextKey(event.key.keysym.scancode);
      if (code >= 0) input::PressKey(*entry, code, event.key.repeat != 0);
      break;
    }
    default:
      break;
  }
}

}  // namespace detail

namespace test {

void TypeText(const char* utf8) {
  // The platform hands long text over in several events of whole characters.
  const std::string text = utf8;
  // One byte is kept for the terminating NUL. With SDL's 32-byte buffer that leaves 31, so
  // three-byte characters go ten to an event and the eleventh starts the next.
  constexpr size_t kEventBytes = sizeof(SDL_TextInputEvent::text) - 1;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = pos;
    while (end < text.size() && end + input::CharLength(text, end) - pos <= kEventBytes) {
      end += input::CharLength(text, end);
    }
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    text.copy(event.text.text, end - pos, pos);
    detail::TextEntryHandleEvent(event);
    pos = end;
  }
}

// Goes through the real handler, so it has no effect unless a focused entry is being typed into.
// Text longer than the event's buffer is cut.
void ComposeText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  std::strncpy(event.edit.text, utf8, sizeof(event.edit.text) - 1);
  detail::TextEntryHandleEvent(event);
}

// Translates the key code back to a scancode, the reverse of KeyCodeOfTextKey, because the handler
// reads scancodes. A code not listed sends no event.
void PressTextKey(int key_code) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  switch (key_code) {
    case input::kBackspace:
      event.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
      break;
    case input::kReturn:
      event.key.keysym.scancode = SDL_SCANCODE_RETURN;
      break;
    case input::kEscape:
      event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      break;
    default:
      return;
  }
  detail::TextEntryHandleEvent(event);
}

}  // namespace test
}  // namespace kit
