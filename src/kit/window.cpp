#include "kit/window.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "kit/internal.h"

namespace kit::win {
namespace {

using detail::core;
using detail::Diagnose;

constexpr double kFrameMs = 1000.0 / 60.0;
// The largest side of the drawing surface and of the window: what graphics hardware commonly
// allows for one texture (a renderer that allows less is asked at the start), and 1 GB of
// pixels at most when drawing in software.
constexpr int kMaxSurfaceSide = 16384;
// When the renderer claims vsync but presents return this fast on average over the first
// frames, the driver is not waiting and Present paces itself instead.
constexpr int kVsyncProbeFrames = 30;
constexpr double kVsyncProbeMinMs = 8.0;
// How long the blocked pump sleeps between looks at the window while it is inactive.
constexpr int kInactivePollMs = 50;

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The game's clock counts from the start of the process, not from the machine's boot: a
// machine up for weeks would otherwise hand the game a clock about to wrap at 31 bits.
long long ProcessStartMs() {
  static const long long start = SteadyMs();
  return start;
}
// Taken while the program loads, so that the clock starts with the process.
[[maybe_unused]] const long long g_process_start_ms = ProcessStartMs();

struct VsyncProbe {
  int presents = 0;
  long long first_ms = 0;
  bool stand_in = false;
};
VsyncProbe& probe() {
  static VsyncProbe* state = new VsyncProbe;
  return *state;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  auto& c = core();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      c.closed = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      c.focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      c.focused = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      c.minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      c.minimized = false;
      break;
    default:
      break;
  }
}

// The window's own keys; true when the key was one of them and is used up.
bool HandleWindowKey(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (code == SDL_SCANCODE_F11 ||
      (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
    ToggleFullscreen();
    return true;
  }
  if (code == SDL_SCANCODE_F12) {
    core().screenshot_wanted = true;
    return true;
  }
  return false;
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (!HandleWindowKey(event.key)) detail::InputHandleEvent(event);
      break;
    case SDL_QUIT:
      core().closed = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      detail::InputHandleEvent(event);
      break;
  }
}

void DrainEvents() {
  if (!core().started) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

bool Inactive() {
  const auto& c = core();
  return !c.keep_running_inactive && (!c.focused || c.minimized);
}

// Waits for the window to come back while it is inactive; the clock keeps running.
void BlockWhileInactive() {
  auto& c = core();
  if (!Inactive()) {
    c.suspension_shown = false;
    return;
  }
  c.suspended = true;
  if (IsHeadless()) return;  // nothing can give a dummy window its focus back
  // One more frame first, in which the game hears of it and shows its pause screen: the
  // picture left in the window then says why it stands still.
  if (!c.suspension_shown) {
    c.suspension_shown = true;
    return;
  }
  while (Inactive() && !c.closed && c.started) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kInactivePollMs) != 0) HandleEvent(event);
  }
}

int Round(double value) { return static_cast<int>(std::lround(value)); }

// The window's icon, drawn rather than loaded: a small planet with a light rim and a runner
// standing on top of it.
void SetPlanetIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  auto* pixels = static_cast<Uint32*>(icon->pixels);
  const int pitch = icon->pitch / 4;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - 16.0;
      const double dy = y + 0.5 - 19.0;
      const double d = std::sqrt(dx * dx + dy * dy);
      Uint32 colour = 0x00000000;
      if (d < 10.5) colour = 0xFF1E4FA8;                              // the planet
      if (d >= 10.5 && d < 12.5) colour = 0xFF7FE3FF;                 // its rim
      if (x >= 14 && x < 18 && y >= 1 && y < 7) colour = 0xFFFF9A3C;  // the runner
      pixels[y * pitch + x] = colour;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void DestroyAll() {
  auto& c = core();
  detail::InputStop();
  detail::SoundStop();
  detail::FontStop();
  detail::ReleaseTextures();
  if (c.back_buffer != nullptr) SDL_DestroyTexture(c.back_buffer);
  if (c.sdl_renderer != nullptr) SDL_DestroyRenderer(c.sdl_renderer);
  if (c.window != nullptr) SDL_DestroyWindow(c.window);
  c.back_buffer = nullptr;
  c.sdl_renderer = nullptr;
  c.window = nullptr;
  c.started = false;
}

// The OpenGL renderer string of the context an OpenGL renderer made current, or "".
std::string GlRendererString(const SDL_RendererInfo& info) {
  if (std::strncmp(info.name, "opengl", 6) != 0) return "";
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get != nullptr ? get(kGlRenderer) : nullptr;
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* MakeSoftwareRenderer(SDL_Window* window) {
  // Without this SDL shows the software renderer's pixels through an OpenGL texture of its own,
  // which costs more than the drawing on a machine without a graphics card.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// Graphics cards show up as device nodes: the kernel's DRM ones, NVIDIA's own, and WSL's
// paravirtual one. Without any, OpenGL can only run on the CPU, and finding that out by
// making an OpenGL renderer would load the rasteriser (some 60 MB) for nothing.
bool HasGraphicsDevice() {
  for (const char* path : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"}) {
    if (access(path, F_OK) == 0) return true;
  }
  return false;
}

SDL_Renderer* MakeRenderer(SDL_Window* window, bool* with_vsync) {
  auto& c = core();
  *with_vsync = false;
  if (IsHeadless()) {
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  SDL_Renderer* renderer = nullptr;
  const bool card = c.renderer_choice != kRendererAuto || HasGraphicsDevice();
  if (!card) Diagnose("kit: no graphics card found; drawing with the software renderer");
  if (c.renderer_choice != kRendererSoftware && card) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (c.vsync && c.present_vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) {
      Diagnose("kit: no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
  }
  SDL_RendererInfo info;
  if (renderer != nullptr && c.renderer_choice == kRendererAuto &&
      SDL_GetRendererInfo(renderer, &info) == 0) {
    const std::string gl = GlRendererString(info);
    if (IsSoftwareRasteriser(gl.c_str())) {
      Diagnose(
          "kit: the accelerated renderer (%s on %s) rasterises on the CPU; drawing with the "
          "software renderer instead",
          info.name, gl.c_str());
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer == nullptr) renderer = MakeSoftwareRenderer(window);
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    *with_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const std::string gl = GlRendererString(info);
    Diagnose("kit: drawing with the %s renderer%s%s", info.name, gl.empty() ? "" : " on ",
             gl.c_str());
  }
  return renderer;
}

bool RendererCanMake(SDL_Renderer* renderer, int width, int height) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  // 0 means the renderer sets no limit of its own.
  const bool wide = info.max_texture_width > 0 && width > info.max_texture_width;
  const bool tall = info.max_texture_height > 0 && height > info.max_texture_height;
  if (!wide && !tall) return true;
  Diagnose("kit: the renderer cannot make a drawing surface of %dx%d (at most %dx%d)", width,
           height, info.max_texture_width, info.max_texture_height);
  return false;
}

// Keeps presents 1/60 s apart when vsync is wanted but the driver does not wait.
void PaceWithoutVsync() {
  auto& c = core();
  auto& p = probe();
  const long long now = SteadyMs();
  if (!p.stand_in && c.vsync && !c.present_vsync && !IsHeadless()) {
    p.stand_in = true;  // the player turned the display's vsync off: pace from the first frame
    c.next_present_ms = static_cast<double>(now);
  }
  if (!p.stand_in) {
    if (!c.vsync || IsHeadless()) return;
    if (p.presents == 0) p.first_ms = now;
    if (++p.presents < kVsyncProbeFrames) return;
    const double average = static_cast<double>(now - p.first_ms) / (kVsyncProbeFrames - 1);
    if (!c.renderer_vsync || !c.present_vsync || average < kVsyncProbeMinMs) {
      p.stand_in = true;
      c.next_present_ms = static_cast<double>(now) + kFrameMs;
      Diagnose("kit: vertical sync does not wait here; pacing presents at 60 per second");
    } else {
      p.presents = kVsyncProbeFrames;  // vsync works; stop measuring
      return;
    }
  }
  if (!c.vsync) return;
  double target = c.next_present_ms;
  if (static_cast<double>(now) < target) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<long long>(target - static_cast<double>(now))));
  } else if (static_cast<double>(now) > target + 4 * kFrameMs) {
    target = static_cast<double>(now);  // far behind: start a new schedule
  }
  c.next_present_ms = target + kFrameMs;
}

}  // namespace

int SetWindowed(int mode) {
  core().windowed = mode != 0;
  return 0;
}

int MaxSurfaceSide() { return kMaxSurfaceSide; }

int SetSurface(int width, int height, int /*color_bits*/, int /*refresh_hz*/) {
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return -1;
  auto& c = core();
  c.surface_w = width;
  c.surface_h = height;
  return 0;
}

int SetWindowScale(double scale_x, double scale_y) {
  if (!(scale_x > 0.0) || !(scale_y > 0.0) || !std::isfinite(scale_x) || !std::isfinite(scale_y)) {
    return -1;
  }
  auto& c = core();
  if (c.surface_w * scale_x > kMaxSurfaceSide || c.surface_h * scale_y > kMaxSurfaceSide) return -1;
  c.scale_x = scale_x;
  c.scale_y = scale_y;
  if (c.window != nullptr) {
    SDL_SetWindowSize(c.window, Round(c.surface_w * scale_x), Round(c.surface_h * scale_y));
  }
  return 0;
}

void SetTitle(const char* utf8_title) {
  auto& c = core();
  c.title = utf8_title != nullptr ? utf8_title : "";
  if (c.window != nullptr) SDL_SetWindowTitle(c.window, c.title.c_str());
}

void SetIconId(int id) { core().icon_id = id; }

int SetVSync(bool on) {
  auto& c = core();
  if (c.started) return -1;
  c.vsync = on;
  return 0;
}

int Start() {
  auto& c = core();
  if (c.started) return 0;
  if (detail::EnsureVideo() != 0) return -1;
  const int width = std::max(1, Round(c.surface_w * c.scale_x));
  const int height = std::max(1, Round(c.surface_h * c.scale_y));
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  if (!c.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  c.window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
  if (c.window == nullptr) {
    Diagnose("kit: the window could not be made: %s", SDL_GetError());
    DestroyAll();
    return -1;
  }
  SetPlanetIcon(c.window);
  c.sdl_renderer = MakeRenderer(c.window, &c.renderer_vsync);
  if (c.sdl_renderer == nullptr) {
    Diagnose("kit: no renderer: %s", SDL_GetError());
    DestroyAll();
    return -1;
  }
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(c.Renderer(), &info) == 0;
  c.software_renderer = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  c.renderer_name = known ? info.name : "";
  if (!RendererCanMake(c.Renderer(), c.surface_w, c.surface_h)) {
    DestroyAll();
    return -1;
  }
  c.back_buffer = SDL_CreateTexture(c.Renderer(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                    c.surface_w, c.surface_h);
  if (c.back_buffer == nullptr) {
    Diagnose("kit: no drawing surface of %dx%d: %s", c.surface_w, c.surface_h, SDL_GetError());
    DestroyAll();
    return -1;
  }
  c.started = true;
  c.closed = false;
  c.focused = true;
  c.minimized = false;
  c.target = kBackBuffer;
  SDL_SetRenderTarget(c.Renderer(), c.back_buffer);
  detail::ResetView();
  SDL_SetRenderDrawColor(c.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(c.Renderer());
  detail::InputStart();
  detail::SoundStart();
  return 0;
}

void Stop() {
  auto& c = core();
  DestroyAll();
  if (SDL_WasInit(0) != 0) SDL_Quit();
  c.closed = true;
}

bool IsStarted() { return core().started; }

void SurfaceSize(int* width, int* height) {
  if (width != nullptr) *width = core().surface_w;
  if (height != nullptr) *height = core().surface_h;
}

int SetScaling(int scaling) {
  if (scaling != kStretch && scaling != kSmooth && scaling != kWhole) return -1;
  core().scaling = scaling;
  return 0;
}

int SetRendererChoice(int choice) {
  auto& c = core();
  if (c.started) return -1;
  if (choice != kRendererAuto && choice != kRendererSoftware && choice != kRendererAccelerated) {
    return -1;
  }
  c.renderer_choice = choice;
  return 0;
}

const char* RendererName() { return core().started ? core().renderer_name.c_str() : ""; }

bool IsSoftwareRasteriser(const char* gl_renderer) {
  if (gl_renderer == nullptr) return false;
  std::string text(gl_renderer);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (text.find(name) != std::string::npos) return true;
  }
  return false;
}

int SetDisplayVSync(bool on) {
  auto& c = core();
  if (c.started && c.Renderer() != nullptr && !IsHeadless()) {
    if (SDL_RenderSetVSync(c.Renderer(), on ? 1 : 0) != 0) {
      Diagnose("kit: vertical sync could not be switched: %s", SDL_GetError());
      return -1;
    }
    c.renderer_vsync = on;
    // Measure again whether presents wait, now that the wait is switched.
    probe() = VsyncProbe{};
  }
  c.present_vsync = on;
  return 0;
}

bool DisplayVSync() { return core().present_vsync; }

int ToggleFullscreen() {
  auto& c = core();
  if (!c.started || c.window == nullptr) return -1;
  const Uint32 flags = IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(c.window, flags) != 0) {
    Diagnose("kit: full screen could not be switched: %s", SDL_GetError());
    return -1;
  }
  return 0;
}

bool IsFullscreen() {
  const auto& c = core();
  return c.window != nullptr && (SDL_GetWindowFlags(c.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool IsResizable() {
  const auto& c = core();
  return c.window != nullptr && (SDL_GetWindowFlags(c.window) & SDL_WINDOW_RESIZABLE) != 0;
}

Area ShownArea(int surface_w, int surface_h, int window_w, int window_h, int scaling,
               bool fullscreen) {
  if (surface_w <= 0 || surface_h <= 0 || window_w <= 0 || window_h <= 0) return Area{};
  if (scaling == kStretch && !fullscreen) return Area{0, 0, window_w, window_h};
  int w = 0;
  int h = 0;
  const int whole = std::min(window_w / surface_w, window_h / surface_h);
  if (scaling == kWhole && whole >= 1) {
    w = surface_w * whole;
    h = surface_h * whole;
  } else if (static_cast<long long>(window_w) * surface_h <=
             static_cast<long long>(window_h) * surface_w) {
    w = window_w;  // the window is narrower than the surface's shape: bars above and below
    h = std::max(1, Round(static_cast<double>(window_w) * surface_h / surface_w));
  } else {
    h = window_h;
    w = std::max(1, Round(static_cast<double>(window_h) * surface_w / surface_h));
  }
  return Area{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void SetScreenshotHandler(ScreenshotHandler handler) { core().screenshot_handler = handler; }

int Present() {
  auto& c = core();
  if (!c.started) return -1;
  if (c.screenshot_wanted) {
    c.screenshot_wanted = false;
    if (c.screenshot_handler != nullptr) c.screenshot_handler();
  }
  detail::DrawDebugOverlay();
  SDL_SetRenderTarget(c.Renderer(), nullptr);
  SDL_SetRenderDrawColor(c.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(c.Renderer());
  int window_w = 0;
  int window_h = 0;
  SDL_GetRendererOutputSize(c.Renderer(), &window_w, &window_h);
  const Area area =
      ShownArea(c.surface_w, c.surface_h, window_w, window_h, c.scaling, IsFullscreen());
  const SDL_Rect shown{area.x, area.y, area.w, area.h};
  // Whole multiples stay sharp; any other size looks best smoothed.
  const bool whole = c.scaling == kWhole && area.w % c.surface_w == 0 && area.h % c.surface_h == 0;
  SDL_SetTextureScaleMode(c.back_buffer, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const int copied = SDL_RenderCopy(c.Renderer(), c.back_buffer, nullptr, &shown);
  PaceWithoutVsync();
  SDL_RenderPresent(c.Renderer());
  SDL_SetRenderTarget(c.Renderer(), detail::TargetTexture(c.target));
  return copied == 0 ? 0 : -1;
}

int Pump() {
  auto& c = core();
  if (!c.started) return -1;
  DrainEvents();
  BlockWhileInactive();
  return c.closed ? -1 : 0;
}

int SetKeepRunningInactive(bool on) {
  core().keep_running_inactive = on;
  return 0;
}

int SetLighting(bool /*on*/) { return 0; }  // the 2-D renderer has no lighting to switch

bool TakeSuspended(bool reset) {
  auto& c = core();
  const bool was = c.suspended;
  if (reset) c.suspended = false;
  return was;
}

void* MainWindow() { return core().window; }

int NowMs() {
  const auto& c = core();
  long long ms = c.virtual_clock ? c.virtual_ms : SteadyMs() - ProcessStartMs();
  // Whole milliseconds of whole frames, counted exactly: no rounding error piles up.
  if (c.frame_clock) ms = c.clock_frames * 1000 / 60;
  return static_cast<int>(ms & 0x7FFFFFFF);
}

void UseFrameClock(bool on) {
  auto& c = core();
  c.frame_clock = on;
  c.clock_frames = 0;
}

void StepFrameClock() { ++core().clock_frames; }

int SleepMs(int ms) {
  auto& c = core();
  if (ms <= 0) return 0;
  ++c.sleep_count;
  c.slept_ms += ms;
  if (c.virtual_clock) {
    DrainEvents();
    c.virtual_ms += ms;
    return 0;
  }
  const long long deadline = SteadyMs() + ms;
  for (long long now = SteadyMs(); now < deadline; now = SteadyMs()) {
    DrainEvents();  // a close seen here is kept for the next Pump
    const long long step = std::min<long long>(deadline - now, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
  }
  return 0;
}

}  // namespace kit::win
