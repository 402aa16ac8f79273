/*
 * Maps world points to target pixels through the view kept in core(), and draws pictures, quads
 * and lines with it. SetView fills that view, and the other calls read it and put their points
 * through Project. A drawing call hands its arguments to Record before any check, then returns -1
 * when the layer is not started or its picture does not resolve, and 0 without drawing when the
 * view is invalid or a coordinate is not finite. What is left goes to DrawBlended as a bounding
 * rectangle on the target and a callback that draws.
 */
#include "kit/world.h"

#include <algorithm>
#include <cmath>

#include "kit/internal.h"

namespace kit::world {

using detail::core;

namespace {

// Angles are kept in radians here; only the one handed to TurnedCopy is in degrees.
constexpr double kDegreesPerRadian = 180.0 / M_PI;

// Takes the offset from the view's centre, turns it, scales it and moves the origin to the middle
// of the target. On a 640x480 target with scale 2 and no turn, a point 10 units right of the
// centre lands at (320 + 20, 240). It does not look at view.valid, so callers must do that first.
void Project(const detail::View& view, double x, double y, double* sx, double* sy) {
  const double dx = x - view.cx;
  const double dy = y - view.cy;
  *sx = view.half_w + view.scale * (dx * view.cos + dy * view.sin);
  *sy = view.half_h + view.scale * (-dx * view.sin + dy * view.cos);
}

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

int SetView(double cx, double cy, double view_height, double up_x, double up_y) {
  auto& c = core();
  detail::View view = c.view;
  const double up = std::hypot(up_x, up_y);
  int width = 0;
  int height = 0;
  // Written as !(x > 0) so that NaN is refused too, which x <= 0 would let through.
  if (!detail::TargetSize(c.target, &width, &height) || !(view_height > 0) ||
      !std::isfinite(view_height) || !(up > 0) || !std::isfinite(up) || !Finite(cx, cy)) {
    // Only the flag is cleared and the old numbers stay behind, so every reader has to test valid
    // before using them.
    c.view.valid = false;
    return -1;
  }
  // The up vector is (sin rho, -cos rho) for a view turned by rho.
  view.valid = true;
  view.cx = cx;
  view.cy = cy;
  view.half_w = width * 0.5;
  view.half_h = height * 0.5;
  // A target 480 pixels high showing 240 world units gives a scale of 2.
  view.scale = height / view_height;
  // Dividing by the length keeps sin and cos a pure rotation whatever the length of the up vector:
  // (0, -5) gives sin 0 and cos 1, the unturned view.
  view.sin = up_x / up;
  view.cos = -up_y / up;
  c.view = view;
  return 0;
}

double Scale() { return core().view.valid ? core().view.scale : 0.0; }

bool ToScreen(double x, double y, double* sx, double* sy) {
  const auto& view = core().view;
  if (!view.valid) return false;
  Project(view, x, y, sx, sy);
  return true;
}

int Sprite(Handle picture, double x, double y, double world_width, double angle, bool mirror) {
  detail::Record("world_sprite", {double(picture), x, y, world_width, angle, double(mirror)}, 0);
  const auto& c = core();
  SDL_Texture* texture = nullptr;
  SDL_Rect part;
  detail::PixelRows pixels;
  SDL_Rect content{0, 0, 0, 0};
  if (!c.started || !detail::ResolvePicture(picture, &texture, &part, &pixels, &content)) {
    return -1;
  }
  // Tested after the picture is resolved, so a bad handle still gives -1 while the view is empty.
  if (!c.view.valid || !Finite(x, y) || !std::isfinite(angle)) return 0;
  double sx = 0;
  double sy = 0;
  Project(c.view, x, y, &sx, &sy);
  const double width = world_width * c.view.scale;
  // Keeps the aspect of the picture's part: a 64x32 part drawn 100 pixels wide is 50 high.
  const double height = width * part.h / part.w;
  // Ends here for a width of zero and also for NaN, which compares false with everything.
  if (!(std::abs(width) > 0)) return 0;
  // The view turns the world by -rho, so on the target the picture turns by angle - rho.
  const double turn = angle - std::atan2(c.view.sin, c.view.cos);
  const SDL_FRect dst{float(sx - std::abs(width) * 0.5), float(sy - std::abs(height) * 0.5),
                      float(std::abs(width)), float(std::abs(height))};
  const SDL_FPoint center{dst.w * 0.5f, dst.h * 0.5f};
  // Half the diagonal is the farthest a corner can get from the centre at any angle, so the square
  // around that circle holds the turned picture. A 30x40 picture has a reach of 25 and bounds of
  // 50x50.
  const double reach = std::hypot(dst.w, dst.h) * 0.5;
  const SDL_FRect bounds{float(sx - reach), float(sy - reach), float(2 * reach), float(2 * reach)};
  // A negative width mirrors the picture as well, so together with `mirror` the two cancel out;
  // the rectangle itself uses absolute sizes.
  const auto flip = mirror != (width < 0) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  return detail::DrawBlended(texture, true, 0, bounds, nullptr, [&] {
    return detail::TurnedCopy(texture, pixels, part, content, dst, turn * kDegreesPerRadian, center,
                              flip);
  });
}

int Quad(Handle picture, const double corners[8]) {
  detail::Record("world_quad",
                 {double(picture), corners[0], corners[1], corners[2], corners[3], corners[4],
                  corners[5], corners[6], corners[7]},
                 0);
  auto& c = core();
  SDL_Texture* texture = nullptr;
  SDL_Rect part;
  detail::PixelRows pixels;
  if (!c.started || !detail::ResolvePicture(picture, &texture, &part, &pixels)) return -1;
  if (!c.view.valid) return 0;
  int texture_w = 0;
  int texture_h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texture_w, &texture_h);
  // Vertex texture coordinates are fractions of the whole texture, not of the part: a part 32 wide
  // at x 32 in a texture 128 wide runs from 0.25 to 0.5.
  const float u1 = float(part.x) / texture_w;
  const float v1 = float(part.y) / texture_h;
  const float u2 = float(part.x + part.w) / texture_w;
  const float v2 = float(part.y + part.h) / texture_h;
  // Same corner order as `corners`, so index i pairs a world corner with its place in the picture.
  const float uv[8] = {u1, v1, u2, v1, u2, v2, u1, v2};
  SDL_Vertex vertices[4];
  float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
  for (int i = 0; i < 4; ++i) {
    // One bad corner drops the whole quad; nothing has been drawn yet at this point.
    if (!Finite(corners[2 * i], corners[2 * i + 1])) return 0;
    double sx = 0;
    double sy = 0;
    Project(c.view, corners[2 * i], corners[2 * i + 1], &sx, &sy);
    vertices[i].position = SDL_FPoint{float(sx), float(sy)};
    vertices[i].tex_coord = SDL_FPoint{uv[2 * i], uv[2 * i + 1]};
    left = std::min(left, float(sx));
    right = std::max(right, float(sx));
    top = std::min(top, float(sy));
    bottom = std::max(bottom, float(sy));
  }
  const SDL_FRect bounds{left, top, right - left, bottom - top};
  // Left unset here and passed to DrawBlended by address, so the vertices can take their colour
  // only inside the callback.
  SDL_Color modulation;
  return detail::DrawBlended(texture, true, 0, bounds, &modulation, [&] {
    for (SDL_Vertex& vertex : vertices) vertex.color = modulation;
    return detail::TexturedQuad(texture, pixels, vertices);
  });
}

int Line(double x1, double y1, double x2, double y2, Color color) {
  detail::Record("world_line", {x1, y1, x2, y2}, color);
  auto& c = core();
  if (!c.started) return -1;
  if (!c.view.valid || !Finite(x1, y1) || !Finite(x2, y2)) return 0;
  double sx1, sy1, sx2, sy2;
  Project(c.view, x1, y1, &sx1, &sy1);
  Project(c.view, x2, y2, &sx2, &sy2);
  // A world point lights the target pixel it falls in.
  const auto pixel = [](double v) {
    // floor rather than a plain cast, which would put -0.5 in pixel 0 instead of -1. The clamp
    // keeps huge values within what an int can hold.
    return static_cast<int>(std::clamp(std::floor(v), -1e6, 1e6));
  };
  const int px1 = pixel(sx1), py1 = pixel(sy1), px2 = pixel(sx2), py2 = pixel(sy2);
  // Both end pixels belong to the line, hence the + 1: from pixel 3 to pixel 7 is 5 wide.
  const SDL_FRect bounds{float(std::min(px1, px2)), float(std::min(py1, py2)),
                         float(std::abs(px2 - px1) + 1), float(std::abs(py2 - py1) + 1)};
  return detail::DrawBlended(nullptr, false, color, bounds, nullptr, [&] {
    if (px1 == px2 && py1 == py2) return SDL_RenderDrawPoint(c.Renderer(), px1, py1);
    return SDL_RenderDrawLine(c.Renderer(), px1, py1, px2, py2);
  });
}

}  // namespace kit::world
