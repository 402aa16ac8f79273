/*
 * Keeps one process-wide view, centred at first on the middle of the drawing area, and sends it to
 * the current draw target on Apply.
 */
#include "game/camera2d.h"

#include <cmath>

#include "base/log.h"
#include "kit/world.h"
#include "resources/init_datas.h"

Camera2D& Camera2D::GetInstance() {
  static Camera2D instance(GetDrawSize().first, GetDrawSize().second);
  return instance;
}

Camera2D::Camera2D(int width_, int height_)
    : x(std::trunc(width_ * 0.5)), y(std::trunc(height_ * 0.5)), width(width_), height(height_) {
  Log("Camera2Dのインスタンスが作成されました。\n");
}

Camera2D::~Camera2D() { Log("Camera2Dのインスタンスが破棄されました。\n"); }

int Camera2D::Apply() const {
  // Single precision, as the view has always been set up.
  const float view_height = static_cast<float>(height / zoom);
  // The up direction lies a quarter turn behind the rotation: at 0 it is (0, -1), towards smaller
  // y.
  const float up_x = static_cast<float>(std::cos(rotation - M_PI / 2));
  const float up_y = static_cast<float>(std::sin(rotation - M_PI / 2));
  return kit::world::SetView(static_cast<float>(x), static_cast<float>(y), view_height, up_x, up_y);
}
