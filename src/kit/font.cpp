#include "kit/font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/draw.h"
#include "kit/internal.h"
#include "kit/system.h"
#include "kit/testing.h"

namespace kit {
namespace {

using detail::core;
using detail::Diagnose;

// Rendered strings kept as textures. A score that changes every frame makes a new entry each
// frame, so the cache holds the most recently drawn strings only, up to both bounds.
constexpr size_t kCacheEntryLimit = 256;
constexpr size_t kCacheByteLimit = size_t{32} << 20;

// Faces the game asks for by name that a Linux desktop does not have, and what stands in.
// Faces not listed here and not installed get the default face, which has Japanese glyphs.
// The tall, narrow display face is matched by a condensed sans drawn narrower still.
struct Substitute {
  const char* family;  // compared without case and blanks
  const char* pattern;
  double width_scale;  // glyphs drawn this much narrower than the face's own
};
constexpr Substitute kSubstitutes[] = {
    {"agencyfb", "sans-serif:width=condensed", 0.8},
    {"メイリオ", font::kDefaultFace, 1.0},
    {"meiryo", font::kDefaultFace, 1.0},
    {"meiryoui", font::kDefaultFace, 1.0},
};
// Font sizes are pixels per em: points at this resolution.
constexpr int kPixelsPerInch = 72;

// Family names that name a kind of face rather than a face; whatever they match is right.
constexpr const char* kGenericFamilies[] = {"sans-serif", "sans",    "serif",  "monospace",
                                            "mono",       "cursive", "fantasy"};

constexpr int kDebugLineX = 2;
constexpr int kDebugLineY = 2;
constexpr Color kDebugTextColor = 0xFFFFFF;
constexpr Color kDebugShadowColor = 0x000000;

// ---------------------------------------------------------------------------------------------
// UTF-8

// Length of the character starting at `s`, of which `left` bytes are there to read. A byte
// that starts no valid character counts as one character (U+FFFD), so broken text still
// advances; 0 when the character is valid so far but runs on past `left`.
int CharLength(const unsigned char* s, size_t left, uint32_t* code) {
  const unsigned char lead = s[0];
  int length = 0;
  uint32_t value = 0;
  *code = 0xFFFD;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 1;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<size_t>(i) >= left) return 0;
    if ((s[i] & 0xC0) != 0x80) return 1;
    value = (value << 6) | (s[i] & 0x3F);
  }
  *code = value;
  return length;
}

// The longest prefix of `text` within `bytes` bytes (all of it for bytes < 0) that cuts no
// character in two.
size_t WholeCharPrefix(const char* text, int bytes) {
  const size_t limit = bytes < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(bytes));
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t at = 0;
  while (at < limit) {
    uint32_t code = 0;
    const int length = CharLength(s + at, limit - at, &code);
    if (length == 0) break;
    at += length;
  }
  return at;
}

// ---------------------------------------------------------------------------------------------
// Faces: names to font files through fontconfig.

struct FaceFile {
  std::string path;
  int index = 0;
  bool synthetic_bold = false;  // the file has no bold of its own
  bool synthetic_italic = false;
  double width_scale = 1.0;
};

std::string Folded(const std::string& name) {
  std::string out;
  for (const char ch : name) {
    if (ch == ' ' || ch == '\t') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return out;
}

bool IsGeneric(const std::string& folded) {
  for (const char* generic : kGenericFamilies) {
    if (folded == generic) return true;
  }
  return false;
}

bool EnsureFontconfig() {
  static bool ready = false;
  if (ready) return true;
  if (!FcInit()) {
    Diagnose("kit: the font configuration could not be read");
    return false;
  }
  ready = true;
  // Fontconfig holds memory in ways leak checkers cannot follow. It is needed only while fonts
  // are opened, so it is let go when the program ends; fonts closed later do not need it.
  std::atexit([] { FcFini(); });
  return true;
}

// Finds the file fontconfig chooses for `face` (a family, or a pattern when it holds ':').
// With `exact_family`, a file of some other family does not count: fontconfig always answers
// with something, often a face without the glyphs the caller needs.
bool MatchFace(const std::string& face, bool bold, bool italic, bool exact_family, FaceFile* out) {
  if (!EnsureFontconfig()) return false;
  FcPattern* pattern = nullptr;
  if (face.find(':') != std::string::npos) {
    pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  } else {
    pattern = FcPatternCreate();
    if (pattern != nullptr) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    }
  }
  if (pattern == nullptr) return false;
  if (bold) {
    FcPatternDel(pattern, FC_WEIGHT);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  }
  if (italic) {
    FcPatternDel(pattern, FC_SLANT);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
  }
  FcPatternDel(pattern, FC_SCALABLE);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  bool found = true;
  if (exact_family) {
    found = false;
    const std::string wanted = Folded(face);
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      if (Folded(reinterpret_cast<const char*>(family)) == wanted) found = true;
    }
  }
  FcChar8* file = nullptr;
  if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    out->path = reinterpret_cast<const char*>(file);
    out->index = 0;
    out->width_scale = 1.0;
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->synthetic_bold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out->synthetic_italic = italic && slant == FC_SLANT_ROMAN;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  return found;
}

// The file for a face name: the face itself when installed, else its stand-in, else the
// default face. Remembered, because matching reads the whole font list.
bool ResolveFace(const std::string& face, bool bold, bool italic, FaceFile* out) {
  static auto* resolved = new std::map<std::string, FaceFile>;
  const std::string key = face + (bold ? "\n1" : "\n0") + (italic ? "1" : "0");
  const auto known = resolved->find(key);
  if (known != resolved->end()) {
    *out = known->second;
    return true;
  }
  const std::string folded = Folded(face);
  const bool pattern = face.find(':') != std::string::npos || IsGeneric(folded);
  bool found = MatchFace(face, bold, italic, !pattern, out);
  for (const Substitute& substitute : kSubstitutes) {
    if (!found && folded == Folded(substitute.family)) {
      found = MatchFace(substitute.pattern, bold, italic, false, out);
      if (found) out->width_scale = substitute.width_scale;
    }
  }
  if (!found) found = MatchFace(font::kDefaultFace, bold, italic, false, out);
  if (!found) return false;
  (*resolved)[key] = *out;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Fonts

struct TtfCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using TtfFont = std::unique_ptr<TTF_Font, TtfCloser>;

// One face opened at the font's size: the glyphs, and for edged fonts the same glyphs grown by
// the edge, drawn underneath.
struct Faces {
  std::string path;
  TtfFont body;
  TtfFont edge;
};

struct Font {
  std::string face;
  int size = font::kDefaultSize;
  bool antialiased = true;
  int edge_size = 0;  // 0: no edge
  std::unique_ptr<Faces> main;
  std::unique_ptr<Faces> fallback;  // the default face, for text the main face cannot show
  bool fallback_tried = false;
  bool bold = false;
  bool italic = false;
};

// A rendered string as a texture.
struct CacheEntry {
  std::string key;
  Handle font = kInvalidHandle;
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

struct FontState {
  bool ttf_ready = false;
  std::map<Handle, std::unique_ptr<Font>> fonts;
  Handle next_handle = 0;
  Handle default_font = kInvalidHandle;

  std::list<CacheEntry> cache;  // most recently drawn first
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> cache_index;
  size_t cache_bytes = 0;
  int rasterised = 0;
};

FontState& state() {
  static auto* s = new FontState;
  return *s;
}

bool EnsureTtf() {
  auto& s = state();
  if (s.ttf_ready) return true;
  if (TTF_Init() != 0) {
    Diagnose("kit: the font renderer could not start: %s", TTF_GetError());
    return false;
  }
  s.ttf_ready = true;
  return true;
}

std::unique_ptr<Faces> OpenFaces(const FaceFile& file, const Font& font) {
  auto faces = std::make_unique<Faces>();
  faces->path = file.path;
  const int style =
      (file.synthetic_bold ? TTF_STYLE_BOLD : 0) | (file.synthetic_italic ? TTF_STYLE_ITALIC : 0);
  for (TtfFont* slot : {&faces->body, &faces->edge}) {
    if (slot == &faces->edge && font.edge_size == 0) break;
    const auto across = static_cast<unsigned>(std::lround(kPixelsPerInch * file.width_scale));
    slot->reset(
        TTF_OpenFontIndexDPI(file.path.c_str(), font.size, file.index, across, kPixelsPerInch));
    if (*slot == nullptr) {
      Diagnose("kit: the font file %s could not be opened: %s", file.path.c_str(), TTF_GetError());
      return nullptr;
    }
    TTF_SetFontStyle(slot->get(), style);
  }
  if (faces->edge != nullptr) TTF_SetFontOutline(faces->edge.get(), font.edge_size);
  return faces;
}

Font* Find(Handle handle) {
  auto& fonts = state().fonts;
  const auto found = fonts.find(handle);
  return found == fonts.end() ? nullptr : found->second.get();
}

// The faces that show every character of `text`: the font's own, or the default face when
// the font's lacks a character that the default face has.
const Faces& FacesFor(Font& font, const char* text, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  bool missing = false;
  for (size_t at = 0; at < length && !missing;) {
    uint32_t code = 0;
    at += std::max(1, CharLength(s + at, length - at, &code));
    missing = code >= 0x20 && TTF_GlyphIsProvided32(font.main->body.get(), code) == 0;
  }
  if (!missing) return *font.main;
  if (!font.fallback_tried) {
    font.fallback_tried = true;
    FaceFile file;
    if (ResolveFace(font::kDefaultFace, font.bold, font.italic, &file) &&
        file.path != font.main->path) {
      font.fallback = OpenFaces(file, font);
    }
  }
  return font.fallback != nullptr ? *font.fallback : *font.main;
}

// Size of `length` bytes of text as drawn: the glyphs moved in by the edge, or the edge
// around them, whichever reaches further.
bool Measure(const Faces& faces, int edge, const std::string& text, int* width, int* height) {
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(faces.body.get(), text.c_str(), &w, &h) != 0) return false;
  *width = text.empty() ? 0 : w + 2 * edge;
  *height = h + 2 * edge;
  if (faces.edge != nullptr) {
    if (TTF_SizeUTF8(faces.edge.get(), text.c_str(), &w, &h) != 0) return false;
    if (!text.empty()) *width = std::max(*width, w);
    *height = std::max(*height, h);
  }
  return true;
}

// Coverage (0..255) of white text rendered by SDL_ttf, placed at (ox, oy) in a w x h grid.
bool Coverage(TTF_Font* ttf, bool antialiased, const std::string& text, int ox, int oy, int w,
              int h, std::vector<uint8_t>* out) {
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = antialiased ? TTF_RenderUTF8_Blended(ttf, text.c_str(), white)
                                     : TTF_RenderUTF8_Solid(ttf, text.c_str(), white);
  if (surface == nullptr) {
    Diagnose("kit: text could not be rendered: %s", TTF_GetError());
    return false;
  }
  out->assign(static_cast<size_t>(w) * h, 0);
  SDL_LockSurface(surface);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < surface->h && y + oy < h; ++y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w && x + ox < w; ++x) {
      uint8_t alpha = 0;
      if (bytes == 1) {
        alpha = row[x] != 0 ? 255 : 0;  // palette entry 0 is the transparent background
      } else {
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * bytes, std::min(bytes, 4));
        Uint8 r, g, b, a;
        SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
        alpha = a;
      }
      (*out)[static_cast<size_t>(y + oy) * w + (x + ox)] = alpha;
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return true;
}

// Renders a string into a new texture: the edge first, the glyphs over it.
bool Rasterise(Font& font, const std::string& text, Color color, Color edge, CacheEntry* entry) {
  const Faces& faces = FacesFor(font, text.data(), text.size());
  int w = 0;
  int h = 0;
  if (!Measure(faces, font.edge_size, text, &w, &h) || w <= 0 || h <= 0) return false;
  std::vector<uint8_t> body;
  std::vector<uint8_t> rim;
  if (!Coverage(faces.body.get(), font.antialiased, text, font.edge_size, font.edge_size, w, h,
                &body)) {
    return false;
  }
  if (faces.edge != nullptr &&
      !Coverage(faces.edge.get(), font.antialiased, text, 0, 0, w, h, &rim)) {
    return false;
  }
  ++state().rasterised;
  const double cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  const double er = (edge >> 16) & 0xFF, eg = (edge >> 8) & 0xFF, eb = edge & 0xFF;
  std::vector<Uint32> pixels(body.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The glyph over its edge, kept in straight alpha like every picture.
    const double top = body[i] / 255.0;
    const double under = rim.empty() ? 0.0 : rim[i] / 255.0 * (1.0 - top);
    const double alpha = top + under;
    double r = cr, g = cg, b = cb;
    if (alpha > 0) {
      r = (cr * top + er * under) / alpha;
      g = (cg * top + eg * under) / alpha;
      b = (cb * top + eb * under) / alpha;
    }
    const auto channel = [](double v) { return static_cast<Uint32>(std::lround(v)) & 0xFF; };
    pixels[i] = channel(alpha * 255) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
  }
  SDL_Texture* texture = SDL_CreateTexture(core().Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, w, h);
  if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4) != 0) {
    Diagnose("kit: no texture of %dx%d for text: %s", w, h, SDL_GetError());
    if (texture != nullptr) SDL_DestroyTexture(texture);
    return false;
  }
  entry->texture = texture;
  entry->width = w;
  entry->height = h;
  return true;
}

void Evict(std::list<CacheEntry>::iterator it) {
  auto& s = state();
  SDL_DestroyTexture(it->texture);
  s.cache_bytes -= static_cast<size_t>(it->width) * it->height * 4;
  s.cache_index.erase(it->key);
  s.cache.erase(it);
}

// The texture of a string, rendered now unless it was drawn lately.
const CacheEntry* Rendered(Handle handle, Font& font, const std::string& text, Color color,
                           Color edge) {
  auto& s = state();
  std::string key(sizeof handle + 2 * sizeof(Color), '\0');
  std::memcpy(&key[0], &handle, sizeof handle);
  std::memcpy(&key[sizeof handle], &color, sizeof color);
  std::memcpy(&key[sizeof handle + sizeof color], &edge, sizeof edge);
  key += text;
  const auto known = s.cache_index.find(key);
  if (known != s.cache_index.end()) {
    s.cache.splice(s.cache.begin(), s.cache, known->second);
    return &s.cache.front();
  }
  CacheEntry entry;
  if (!Rasterise(font, text, color, edge, &entry)) return nullptr;
  entry.key = std::move(key);
  entry.font = handle;
  s.cache_bytes += static_cast<size_t>(entry.width) * entry.height * 4;
  s.cache.push_front(std::move(entry));
  s.cache_index[s.cache.front().key] = s.cache.begin();
  while (s.cache.size() > 1 &&
         (s.cache.size() > kCacheEntryLimit || s.cache_bytes > kCacheByteLimit)) {
    Evict(std::prev(s.cache.end()));
  }
  return &s.cache.front();
}

int DrawText(int x, int y, const char* text, Color color, Handle handle, Color edge) {
  Font* font = Find(handle);
  if (font == nullptr || text == nullptr || !core().started) return -1;
  if (*text == '\0') return 0;
  color &= 0xFFFFFF;
  // Fonts without an edge render alike whatever edge colour is asked for.
  edge = font->edge_size == 0 ? 0 : (edge == -1 ? font::kDefaultEdgeColor : edge & 0xFFFFFF);
  const CacheEntry* entry = Rendered(handle, *font, text, color, edge);
  if (entry == nullptr) return -1;
  SDL_Texture* texture = entry->texture;
  const SDL_FRect dst{float(x), float(y), float(entry->width), float(entry->height)};
  return detail::DrawBlended(texture, true, 0, dst, nullptr, [&] {
    return SDL_RenderCopyF(core().Renderer(), texture, nullptr, &dst);
  });
}

}  // namespace

namespace font {

Handle Open(const char* face, int size, int thickness, int type, int edge_size, bool italic) {
  const std::string name = face != nullptr && *face != '\0' ? face : kDefaultFace;
  if (size <= 0) size = kDefaultSize;
  if (thickness < 0) thickness = kDefaultThickness;
  if (type < 0) type = kTypeAntialiased;
  if (edge_size < 0) edge_size = kDefaultEdgeSize;
  if (size > kMaxSize || edge_size > kMaxEdgeSize) {
    Diagnose("kit: font \"%s\" refused: size %d, edge %d", name.c_str(), size, edge_size);
    return kInvalidHandle;
  }
  if (!EnsureTtf()) return kInvalidHandle;
  auto font = std::make_unique<Font>();
  font->face = name;
  font->size = size;
  font->antialiased = (type & kTypeAntialiased) != 0;
  font->edge_size = (type & kTypeEdged) != 0 ? edge_size : 0;
  font->bold = thickness >= kBoldThickness;
  font->italic = italic;
  FaceFile file;
  if (!ResolveFace(name, font->bold, italic, &file)) {
    Diagnose("kit: no installed face can stand in for \"%s\"", name.c_str());
    return kInvalidHandle;
  }
  font->main = OpenFaces(file, *font);
  if (font->main == nullptr) return kInvalidHandle;
  auto& s = state();
  const Handle handle = s.next_handle++;
  s.fonts[handle] = std::move(font);
  return handle;
}

Handle Default() {
  auto& s = state();
  if (Find(s.default_font) == nullptr) {
    s.default_font = Open(nullptr, kDefaultSize, kDefaultThickness, kTypeAntialiased);
  }
  return s.default_font;
}

int Close(Handle handle) {
  auto& s = state();
  if (Find(handle) == nullptr || handle == s.default_font) return -1;
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    const auto next = std::next(it);
    if (it->font == handle) Evict(it);
    it = next;
  }
  s.fonts.erase(handle);
  return 0;
}

int Draw(int x, int y, const char* text, Color color, Handle font, Color edge) {
  detail::Record("text", {double(x), double(y), double(font), double(edge)}, color, text);
  return DrawText(x, y, text, color, font, edge);
}

int Width(const char* text, int bytes, Handle handle) {
  Font* font = Find(handle);
  if (font == nullptr || text == nullptr) return -1;
  const std::string part(text, WholeCharPrefix(text, bytes));
  if (part.empty()) return 0;
  int width = 0;
  int height = 0;
  const Faces& faces = FacesFor(*font, part.data(), part.size());
  return Measure(faces, font->edge_size, part, &width, &height) ? width : -1;
}

int Height(Handle handle) {
  Font* font = Find(handle);
  if (font == nullptr) return -1;
  int width = 0;
  int height = 0;
  return Measure(*font->main, font->edge_size, "", &width, &height) ? height : -1;
}

int Size(Handle handle) {
  const Font* font = Find(handle);
  return font != nullptr ? font->size : -1;
}

std::string Face(Handle handle) {
  const Font* font = Find(handle);
  return font != nullptr ? font->face : std::string();
}

}  // namespace font

namespace detail {

void FontStop() {
  auto& s = state();
  while (!s.cache.empty()) Evict(s.cache.begin());
}

void DrawDebugOverlay() {
  auto& c = core();
  const auto& lines = sys::DebugLines();
  if (!c.started || lines.empty()) return;
  const Handle font = font::Default();
  const int pitch = font::Height(font);
  if (pitch <= 0) return;
  // The log goes over whatever the frame left, in plain drawing whatever state the game set.
  const int mode = c.blend_mode, param = c.blend_param;
  const int r = c.tint_r, g = c.tint_g, b = c.tint_b;
  c.blend_mode = draw::kBlendNone;
  c.blend_param = 255;
  c.tint_r = c.tint_g = c.tint_b = 255;
  SDL_SetRenderTarget(c.Renderer(), c.back_buffer);
  int y = kDebugLineY;
  for (const std::string& line : lines) {
    if (y >= c.surface_h) break;
    if (!line.empty()) {
      DrawText(kDebugLineX + 1, y + 1, line.c_str(), kDebugShadowColor, font, -1);
      DrawText(kDebugLineX, y, line.c_str(), kDebugTextColor, font, -1);
    }
    y += pitch;
  }
  SDL_SetRenderTarget(c.Renderer(), TargetTexture(c.target));
  c.blend_mode = mode;
  c.blend_param = param;
  c.tint_r = r;
  c.tint_g = g;
  c.tint_b = b;
}

}  // namespace detail

namespace test {

int TextRasterCount() { return state().rasterised; }
int TextCacheEntries() { return static_cast<int>(state().cache.size()); }

}  // namespace test
}  // namespace kit
