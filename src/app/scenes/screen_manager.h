// The stack of off-screen screens that scenes draw into, composed onto the drawing surface at
// the end of every frame, and the glow that makes the game's light bleed.
#pragma once

#include <vector>

class Camera2D;

class ScreenManager {
 public:
  static ScreenManager& GetInstance();
  // Pushed screens get `camera`'s view; none means the game's camera.
  explicit ScreenManager(const Camera2D* camera = nullptr);
  ~ScreenManager();
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  // Makes the base screen of the drawing size in the settings; 0, or -1 (no section "Init"),
  // -2 (a size missing), -3 (a size that is no number), -4 (no screen).
  int Init();
  // Keeps exactly `count` screens; 0, -1 for a count below 1, -2 when a screen cannot be made.
  int ChangeScreenBufferNum(int count);
  // Makes the next screen the draw target, cleared, with the camera applied; 0, -1 when there
  // is no screen for it, -2 when it cannot become the target.
  int PushScreen();
  // Makes the next screen the draw target as the frame before left it, not cleared: a scene
  // that holds still shows its last picture without drawing it again. 0, or -1 when there is
  // no such screen.
  int KeepScreen();
  // The glow on the screen pushed last; 0, or -1 when nothing is pushed.
  int ApplyGlow();
  // A frame nobody will see (headless, no screenshot of it) needs no glow: the glow is only
  // pixels, and it is most of the time a headless frame takes.
  void SetFrameUnseen(bool unseen) { frame_unseen_ = unseen; }
  // Composes the pushed screens onto the base screen and copies it to the drawing surface.
  void DrawScreens();
  // Draws on the surface again and frees every screen.
  void ReleaseScreens();

  int ScreenCount() const { return static_cast<int>(screens_.size()); }
  int current() const { return current_; }
  int ScreenHandle(int index) const { return screens_.at(index); }

 private:
  bool frame_unseen_ = false;
  // The glow's work screens: the bright part at half size and its blur. They live from one
  // frame to the next and are made anew only when the size changes.
  bool PrepareGlowScreens(int width, int height);
  void ApplyCamera() const;
  void FreeGlowScreens();

  const Camera2D* camera_;
  std::vector<int> screens_;
  int current_ = -1;
  int width_ = 0;
  int height_ = 0;
  int glow_half_ = -1;
  int glow_blurred_ = -1;
  int glow_width_ = 0;
  int glow_height_ = 0;
};
