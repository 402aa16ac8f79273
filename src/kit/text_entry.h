// Typing a short text: one line that takes what the keyboard and the input method commit,
// shows the input method's unfinished text, and ends on Enter.
#pragma once

#include <string>

#include "kit/input.h"
#include "kit/kit.h"

namespace kit::input {

enum TextEntryState : int {
  kTextEntryTyping = 0,
  kTextEntryDone = 1,       // Enter was pressed
  kTextEntryCancelled = 2,  // Escape, where the entry allows it
};

// A text entry holding at most `max_width` narrow characters, a wide (full-width) character
// counting as two, so that 20 holds twenty letters or ten kana. A character that would not fit
// is refused whole. -1 when max_width is below 1.
Handle OpenTextEntry(int max_width, bool cancel_allowed);
// Makes the entry the one that receives typing and turns the platform's text input (and with
// it the input method) on; 0 or -1 for a dead handle.
int FocusTextEntry(Handle entry);
// One of TextEntryState, or -1 for a dead handle.
int GetTextEntryState(Handle entry);
// The committed text (UTF-8); empty for a dead handle.
std::string TextEntryText(Handle entry);
// What the input method is composing and has not committed yet.
std::string TextEntryComposition(Handle entry);
// Draws the committed text with its top-left corner at (x, y), the composition after it
// underlined, and a caret while the entry is being typed into. 0 or -1.
int DrawTextEntry(int x, int y, Handle entry, Handle font, Color color);
// Frees the entry; text input stops when it had the focus. 0 or -1 for a dead handle.
int CloseTextEntry(Handle entry);

// Bytes of the UTF-8 character that starts at `pos` (1 for a stray byte, never past the end).
size_t CharLength(const std::string& text, size_t pos);

// How many narrow-character places `text` takes: 1 for ASCII and half-width katakana,
// 2 for every other character.
int TextWidthUnits(const std::string& text);

}  // namespace kit::input

namespace kit::test {

// Typing as the platform delivers it to the focused text entry: committed text (from the
// keyboard or the input method), the input method's unfinished text, and the keys the entry
// reacts to (input::kBackspace, input::kReturn, input::kEscape).
void TypeText(const char* utf8);
void ComposeText(const char* utf8);
void PressTextKey(int key_code);

}  // namespace kit::test
