// The view through which the world is drawn: its centre, zoom and rotation. Applied to every
// screen the screen manager pushes, since a new draw target starts with a plain view.
#pragma once

class Camera2D {
 public:
  // Created from the drawing size in the settings.
  static Camera2D& GetInstance();
  Camera2D(int width, int height);
  ~Camera2D();
  Camera2D(const Camera2D&) = delete;
  Camera2D& operator=(const Camera2D&) = delete;

  // Sets the view of the current draw target: height / zoom world units tall, centred on the
  // centre, turned by the rotation. A zoom of 0 leaves nothing visible. 0, or -1 for a view
  // that shows nothing.
  int Apply() const;

  double x;
  double y;
  double zoom = 1.0;
  int width;
  int height;
  double rotation = 0.0;  // radians
};
