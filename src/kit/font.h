// Fonts and string drawing. Faces are found by name through the system's font configuration;
// a face that is not installed is stood in for by a Japanese sans-serif face (a condensed sans
// for "Agency FB"), and text with characters the chosen face lacks is drawn with the Japanese
// face. Strings are drawn with their top-left corner at the given point and obey the blend
// state and the brightness like every other drawing (kit/draw.h).
#pragma once

#include <string>

#include "kit/kit.h"

namespace kit::font {

// Font types: odd types draw an edge around the glyphs, bit 0x2 smooths them. The sampling
// grades of the bigger anti-aliased types (18, 19, 34, 35) all draw alike.
constexpr int kTypeEdged = 0x1;
constexpr int kTypeAntialiased = 0x2;

// What the kit uses where a caller leaves a value to it (a null or empty face, a size, a
// thickness or an edge size below 0, an edge colour of -1).
constexpr const char* kDefaultFace = "sans-serif:lang=ja";
constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;
constexpr int kDefaultEdgeSize = 1;
constexpr Color kDefaultEdgeColor = 0x000000;
// Thicknesses from this one up draw bold.
constexpr int kBoldThickness = 7;
// Sizes and edges beyond these are refused.
constexpr int kMaxSize = 512;
constexpr int kMaxEdgeSize = 32;

// A font of the face named `face` (a family name, or a font configuration pattern when it
// holds a ':'), `size` pixels per em. Works before the layer has started. kInvalidHandle when
// no face can be opened or a value is out of range.
Handle Open(const char* face, int size, int thickness, int type, int edge_size = -1,
            bool italic = false);
// The kit's default font: the default face at the default size, anti-aliased, no edge. Made
// on first use and never closed.
Handle Default();
// 0, or -1 for a dead handle (the default font cannot be closed).
int Close(Handle font);

// Draws `text` with its top-left corner at (x, y) in `color`; edged fonts draw their edge in
// `edge` (-1: the default edge colour). An empty text draws nothing and succeeds.
int Draw(int x, int y, const char* text, Color color, Handle font, Color edge = -1);

// Width in pixels of the first `bytes` bytes of `text` as Draw would draw them (edge
// included); a character cut by `bytes` is left out, and `bytes` < 0 means the whole text.
// -1 for a dead handle.
int Width(const char* text, int bytes, Handle font);
// Height in pixels of a line of text (edge included), the pitch of lines drawn one under
// the other; descenders of some faces reach a few pixels lower. -1 for a dead handle.
int Height(Handle font);
// The size the font was made with; -1 for a dead handle.
int Size(Handle font);
// The face name the font was made with (the default face for a font made without one); empty
// for a dead handle.
std::string Face(Handle font);

}  // namespace kit::font
