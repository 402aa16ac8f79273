// Moves the camera every game frame: follows a target around the planet in one of four
// framings, eases between views, shakes on request and keeps the view inside an area.
#pragma once

#include <memory>
#include <string>

class Camera2D;
class Object;

class CameraController {
 public:
  static constexpr int kEaseFrames = 30;
  enum Mode : int { kNormal = 0, kWide = 1, kZoom = 2, kOverview = 3, kFree = 4 };

  // Centre, distance of the shown point from it along the angle, angle (radians), zoom.
  struct View {
    double x = 0;
    double y = 0;
    double offset = 0;
    double angle = 0;
    double zoom = 0;
  };

  static CameraController& GetInstance();
  explicit CameraController(Camera2D& camera);
  ~CameraController();
  CameraController(const CameraController&) = delete;
  CameraController& operator=(const CameraController&) = delete;

  // Back to the start of a game: no target, mode Normal, every view value 0, no area. 0.
  int Reset();
  void Update();

  // "Normal", "Wide", "Zoom" or "Free"; -1 for any other name (nothing changes), else 0.
  int ChangeMode(const std::string& name, bool smooth);
  void SetTarget(const std::shared_ptr<Object>& target, bool smooth);
  void SetVibration(double amplitude) { vibration_ = amplitude; }
  // A negative width or height lets the view go anywhere.
  void SetViewArea(int x, int y, int width, int height);
  // The debug key: Normal, Wide, Zoom, the overview, and round again, eased; not in Free.
  void NextDebugMode();

  // (1 - sin(k/30 * pi/2))^2: 1 when a transition starts, 0 when it is over.
  static double EaseFactor(int count);

  int mode() const { return mode_; }
  bool rotating() const { return rotating_; }
  int ease_count() const { return ease_count_; }
  const View& wanted() const { return wanted_; }
  const View& shown() const { return shown_; }

 private:
  void SetWanted();
  void LimitToViewArea();

  std::weak_ptr<Object> target_;
  Camera2D& camera_;
  int mode_ = kNormal;
  bool rotating_ = true;
  bool ease_ = false;
  int ease_count_ = 0;
  double vibration_ = 0;
  View wanted_;
  View shown_;
  View remaining_;
  double area_x_ = -1, area_y_ = -1, area_w_ = -1, area_h_ = -1;
};
