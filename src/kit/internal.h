// State shared by the modules of the platform layer. Not for use outside src/kit/.
#pragma once

#include <SDL.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/pixel_buffer.h"
#include "kit/screen.h"
#include "kit/turned_blitter.h"

namespace kit::detail {

// One entry of the picture table. Pictures keep their pixels on the CPU and make their texture
// when first drawn, so they can be made before the window exists. Screens are draw targets and live
// only while the layer runs. A derived picture shows a rectangle of its source's pixels.
struct Picture {
  bool alive = false;
  bool screen = false;
  bool alpha = true;              // screens without alpha are opaque
  SDL_Surface* pixels = nullptr;  // ARGB8888; pictures only
  SDL_Texture* texture = nullptr;
  Handle source = kInvalidHandle;  // derived pictures: the picture they show part of
  SDL_Rect rect{0, 0, 0, 0};       // the shown part, in the root texture's pixels
  // A screen written by a filter keeps the result here (ARGB rows) while nothing draws on it:
  // the next filter reads it without a trip through the renderer, and the texture is brought
  // up to date only when something draws from it or reads it.
  PixelBuffer cpu;
  bool texture_stale = false;
  // Pictures: the part of the shown rectangle whose pixels are not wholly transparent
  // (relative to it; empty when there is none), found when first asked for.
  SDL_Rect content{0, 0, 0, 0};
  bool content_known = false;
};

// How world coordinates reach the pixels of the draw target (see kit/world.h).
struct View {
  bool valid = false;  // false: world drawing draws nothing
  double cx = 0, cy = 0;
  double scale = 1;  // target pixels per world unit
  double cos = 1, sin = 0;
  double half_w = 0, half_h = 0;
};

struct Core {
  // Set-up, kept from before Start.
  bool windowed = true;
  int surface_w = 640;
  int surface_h = 480;
  double scale_x = 1.0;
  double scale_y = 1.0;
  std::string title = "Velmora";
  int icon_id = 0;
  bool vsync = true;          // presents come 1/60 s apart
  bool present_vsync = true;  // ... by waiting for the display, when the driver can
  int scaling = 0;            // win::Scaling
  int renderer_choice = 0;    // win::RendererChoice

  // Running state.
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl_renderer = nullptr;
  // The renderer, after the turned pictures queued for it have been drawn: whatever draws,
  // reads pixels or changes targets takes it from here, so that the drawing keeps its order.
  SDL_Renderer* Renderer();
  bool software_renderer = false;  // turns pictures on the CPU
  std::string renderer_name;       // as SDL names it
  bool turn_here = true;           // see TurnedCopy
  std::unique_ptr<TurnedBlitter> turned_blitter;
  long long turned_in_layer = 0;  // pictures TurnedBlitter drew, for tests
  long long quads_in_layer = 0;   // and quads
  SDL_Texture* back_buffer = nullptr;
  bool renderer_vsync = false;  // the renderer was made with vsync
  double next_present_ms = 0;   // schedule of the vsync stand-in
  Handle target = kBackBuffer;
  int filter = 0;
  int blend_mode = 0;
  int blend_param = 255;
  int tint_r = 255, tint_g = 255, tint_b = 255;
  View view;
  std::vector<Picture> pictures;
  SDL_Texture* scratch = nullptr;  // subtractive drawing where the renderer cannot subtract
  PixelBuffer filter_rows[3];      // working memory of the filters, kept between frames
  std::vector<Uint16> filter_sums;

  bool keep_running_inactive = false;
  bool focused = true;
  bool focus_lost_by_test = false;  // only the test hook can give such a focus back
  bool minimized = false;
  bool suspended = false;
  // The frame after the window went inactive has run, so the game has shown that it paused.
  bool suspension_shown = false;
  bool closed = false;
  bool screenshot_wanted = false;
  void (*screenshot_handler)() = nullptr;

  bool virtual_clock = false;
  long long virtual_ms = 0;
  bool frame_clock = false;
  long long clock_frames = 0;
  int sleep_count = 0;
  long long slept_ms = 0;

  bool no_display = false;  // Start found none: boxes only log, as headless ones do
  int box_answer = 0;
  int refresh_override = -1;

  DiagnosticSink sink = nullptr;
};

// Draws the turned pictures still queued, before the pixels they are drawn from change or go.
void FlushTurned();

// The layer's state lives in an object that is never destroyed, so that calls made by static
// destructors at exit still find it.
Core& core();

// Formats one diagnostic line for the game's sink.
void Diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Brings SDL's video subsystem up with the headless choice applied; 0 or -1.
int EnsureVideo();

// The keyboard code of an SDL scancode, or -1; and back (SDL_SCANCODE_UNKNOWN).
int KeyCodeOf(SDL_Scancode scancode);
SDL_Scancode ScancodeOf(int key_code);

// Keyboard and controller events, forwarded by the message pump.
void InputHandleEvent(const SDL_Event& event);
void InputStart();
// Typing for the focused text entry (kit/text_entry.h).
void TextEntryHandleEvent(const SDL_Event& event);
void InputStop();

// The audio device, opened and closed with the window.
void SoundStart();
void SoundStop();

// The live picture or screen of a handle, or null.
Picture* FindPicture(Handle handle);
// Brings a screen's texture up to date with its CPU copy; false when that fails.
bool SyncTexture(Picture& picture);
// Syncs a screen and forgets its CPU copy, before something draws on it behind the copy's back.
void DropCpuCopy(Handle handle);

// The pixels a picture or a screen shows, as ARGB rows; false when they cannot be read.
bool ReadShown(Handle handle, screen::Pixels* out);
// The same into `out`, resized to the picture's width times its height.
bool ReadShown(Handle handle, PixelBuffer* out);

// The texture behind a draw target handle, or null.
SDL_Texture* TargetTexture(Handle target);
// Size of a draw target; false for no target.
bool TargetSize(Handle target, int* width, int* height);
// Makes world coordinates equal the pixels of the current target (done on every target change).
void ResetView();
// Frees every picture and screen; called when the layer stops, because the textures die with
// the renderer.
void ReleaseTextures();
// The texture to draw a picture from and the part of it the handle shows; false for a dead
// handle or when the texture cannot be made.
// `pixels` receives the picture's own pixels where the layer holds them (a picture's, or the
// CPU copy of a screen with alpha that a filter wrote; none for other screens, whose pixels
// live in the renderer), and `content` the part of `part` outside which they are wholly
// transparent (relative to `part`; the whole part for a screen).
bool ResolvePicture(Handle picture, SDL_Texture** texture, SDL_Rect* part,
                    PixelRows* pixels = nullptr, SDL_Rect* content = nullptr);

// SDL_RenderCopyExF on the current target. On the software renderer, a copy that lands wholly
// outside the target is skipped, and a picture whose `pixels` are at hand is turned by the
// layer (see TurnedBlitter).
int TurnedCopy(SDL_Texture* texture, const PixelRows& pixels, const SDL_Rect& part,
               const SDL_Rect& content, const SDL_FRect& dst, double degrees,
               const SDL_FPoint& center, SDL_RendererFlip flip);

// SDL_RenderGeometry of a quad (triangles 0-1-2 and 0-2-3) on the current target. On the
// software renderer, the layer draws it in bands on the drawing threads, queued with the
// turned pictures, or in strips (see TurnedBlitter::Quad).
int TexturedQuad(SDL_Texture* texture, const PixelRows& pixels, const SDL_Vertex vertices[4]);

// Draws under the blend state, brightness and filter in force. `texture` is the picture drawn,
// or null for primitives in `color`; `use_alpha` lets the picture's alpha count in the opaque
// mode. `bounds` holds every pixel `draw` may touch (target pixels). `modulation` receives the
// colour and alpha the drawing is multiplied by, for calls that pass them per vertex. `draw`
// issues the renderer calls and returns 0 or -1.
int DrawBlended(SDL_Texture* texture, bool use_alpha, Color color, const SDL_FRect& bounds,
                SDL_Color* modulation, const std::function<int()>& draw);

// The drawing calls of the layer, recorded for tests when a test asked for it; `text` for
// strings drawn.
void Record(const char* kind, std::initializer_list<double> args, int color,
            const char* text = nullptr);

// Frees the rendered strings kept as textures; called when the layer stops, with the renderer.
void FontStop();
// Draws the on-screen debug log over the back buffer; called by Present.
void DrawDebugOverlay();

}  // namespace kit::detail
