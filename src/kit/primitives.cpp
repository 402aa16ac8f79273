// Boxes, lines and circles on the current target.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/draw.h"
#include "kit/internal.h"

namespace kit::draw {

using detail::core;

namespace {

// Both corners belong to the area, hence the + 1: (3, 5) to (7, 5) is 5 wide and 1 high. The
// corners may come in either order.
SDL_FRect Bounds(int x1, int y1, int x2, int y2) {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  return SDL_FRect{static_cast<float>(left), static_cast<float>(top),
                   static_cast<float>(std::max(x1, x2) - left + 1),
                   static_cast<float>(std::max(y1, y2) - top + 1)};
}

// The pixels of a circle's outline that fall on a target of width x height, each once, so that
// blending never doubles a pixel. The rings backdrop draws circles far larger than the target,
// so the off-target parts are dropped as they are made, and a circle that misses the target
// altogether (or holds all of it inside) costs nothing.
void OutlinePoints(int cx, int cy, int radius, int width, int height,
                   std::vector<SDL_Point>* points) {
  points->clear();
  // Every outline pixel lies within one pixel of the true circle.
  const long long near_x = std::clamp(cx, 0, std::max(0, width - 1)) - static_cast<long long>(cx);
  const long long near_y = std::clamp(cy, 0, std::max(0, height - 1)) - static_cast<long long>(cy);
  const long long far_x = std::max<long long>(std::abs(cx), std::abs(width - 1LL - cx));
  const long long far_y = std::max<long long>(std::abs(cy), std::abs(height - 1LL - cy));
  const long long r = radius;
  if (near_x * near_x + near_y * near_y > (r + 1) * (r + 1)) return;
  if (r > 1 && far_x * far_x + far_y * far_y < (r - 1) * (r - 1)) return;
  auto add = [&](int px, int py) {
    if (px >= 0 && py >= 0 && px < width && py < height) points->push_back(SDL_Point{px, py});
  };
  if (radius == 0) return add(cx, cy);
  int x = radius;
  int y = 0;
  int error = 1 - radius;
  while (x >= y) {
    // The eight mirror images of (x, y); on the axes (y == 0) and the diagonals (x == y) they
    // meet in pairs, and only one of each pair is kept. No two steps share a pixel.
    add(cx + x, cy + y);
    add(cx - x, cy - y);
    if (y != 0) {
      add(cx + x, cy - y);
      add(cx - x, cy + y);
    }
    if (x != y) {
      add(cx + y, cy + x);
      add(cx - y, cy - x);
      if (y != 0) {
        add(cx - y, cy + x);
        add(cx + y, cy - x);
      }
    }
    ++y;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
}

// One row span per line of the disc, so rows never overlap.
std::vector<SDL_Rect> DiscRows(int cx, int cy, int radius) {
  std::vector<SDL_Rect> rows;
  // For radius 2 the limit is 6: the middle row reaches floor(sqrt(6)) = 2 to each side and is 5
  // wide, the top and bottom rows reach 1 and are 3 wide. At dy = radius the root is taken of
  // `radius`, so it is not negative.
  for (int dy = -radius; dy <= radius; ++dy) {
    // The same rim as the outline's midpoint circle: points inside r^2 + r.
    const int half = static_cast<int>(std::floor(std::sqrt(radius * radius + radius - dy * dy)));
    rows.push_back(SDL_Rect{cx - half, cy + dy, 2 * half + 1, 1});
  }
  return rows;
}

}  // namespace

int Box(int x1, int y1, int x2, int y2, Color color, bool filled) {
  detail::Record(filled ? "box" : "frame", {double(x1), double(y1), double(x2), double(y2)}, color);
  const SDL_Rect rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  if (rect.w == 0 || rect.h == 0) return 0;
  const SDL_FRect bounds{float(rect.x), float(rect.y), float(rect.w), float(rect.h)};
  return detail::DrawBlended(nullptr, false, color, bounds, nullptr, [&] {
    auto* renderer = core().Renderer();
    return filled ? SDL_RenderFillRect(renderer, &rect) : SDL_RenderDrawRect(renderer, &rect);
  });
}

int Line(int x1, int y1, int x2, int y2, Color color) {
  detail::Record("line", {double(x1), double(y1), double(x2), double(y2)}, color);
  return detail::DrawBlended(nullptr, false, color, Bounds(x1, y1, x2, y2), nullptr, [&] {
    auto* renderer = core().Renderer();
    if (x1 == x2 && y1 == y2) return SDL_RenderDrawPoint(renderer, x1, y1);
    return SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
  });
}

int Circle(int x, int y, int radius, Color color, bool filled) {
  detail::Record(filled ? "disc" : "circle", {double(x), double(y), double(radius)}, color);
  if (radius < 0) return -1;
  const SDL_FRect bounds = Bounds(x - radius, y - radius, x + radius, y + radius);
  return detail::DrawBlended(nullptr, false, color, bounds, nullptr, [&] {
    auto* renderer = core().Renderer();
    if (filled) {
      const std::vector<SDL_Rect> rows = DiscRows(x, y, radius);
      return SDL_RenderFillRects(renderer, rows.data(), static_cast<int>(rows.size()));
    }
    int width = 0;
    int height = 0;
    if (!detail::TargetSize(core().target, &width, &height)) return -1;
    static std::vector<SDL_Point> points;  // kept between calls: the backdrop draws many
    OutlinePoints(x, y, radius, width, height, &points);
    if (points.empty()) return 0;
    return SDL_RenderDrawPoints(renderer, points.data(), static_cast<int>(points.size()));
  });
}

}  // namespace kit::draw
