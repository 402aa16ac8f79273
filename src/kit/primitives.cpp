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

// The pixels of a circle's outline, each once, so that blending never doubles a pixel.
std::vector<SDL_Point> OutlinePoints(int cx, int cy, int radius) {
  std::vector<SDL_Point> points;
  // Walks one eighth of the circle from (radius, 0) until y passes x and mirrors each step into
  // the other seven. The sign of `error` decides whether x moves inwards along with y.
  int x = radius;
  int y = 0;
  int error = 1 - radius;
  while (x >= y) {
    for (const auto& [dx, dy] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
      points.push_back(SDL_Point{cx + dx, cy + dy});
    }
    ++y;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
  // Mirrored points coincide on the axes and diagonals, and std::unique drops only neighbours, so
  // equal points must first be sorted together. With radius 1 the eight points shrink to four, and
  // with radius 0 to one.
  std::sort(points.begin(), points.end(), [](const SDL_Point& a, const SDL_Point& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  points.erase(
      std::unique(points.begin(), points.end(),
                  [](const SDL_Point& a, const SDL_Point& b) { return a.x == b.x && a.y == b.y; }),
      points.end());
  return points;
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

// The right and bottom edges are left out, unlike the end of a line: (10, 10) to (20, 20) covers
// pixels 10 to 19. Equal coordinates on either axis draw nothing and return 0.
int Box(int x1, int y1, int x2, int y2, Color color, bool filled) {
  detail::Record(filled ? "box" : "frame", {double(x1), double(y1), double(x2), double(y2)}, color);
  const SDL_Rect rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  if (rect.w == 0 || rect.h == 0) return 0;
  const SDL_FRect bounds{float(rect.x), float(rect.y), float(rect.w), float(rect.h)};
  return detail::DrawBlended(nullptr, false, color, bounds, nullptr, [&] {
    auto* renderer = core().renderer;
    return filled ? SDL_RenderFillRect(renderer, &rect) : SDL_RenderDrawRect(renderer, &rect);
  });
}

int Line(int x1, int y1, int x2, int y2, Color color) {
  detail::Record("line", {double(x1), double(y1), double(x2), double(y2)}, color);
  return detail::DrawBlended(nullptr, false, color, Bounds(x1, y1, x2, y2), nullptr, [&] {
    auto* renderer = core().renderer;
    // Both ends of a line are drawn, so a line without length is still one pixel.
    if (x1 == x2 && y1 == y2) return SDL_RenderDrawPoint(renderer, x1, y1);
    return SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
  });
}

int Circle(int x, int y, int radius, Color color, bool filled) {
  detail::Record(filled ? "disc" : "circle", {double(x), double(y), double(radius)}, color);
  // A negative radius is an error, while radius 0 is valid and draws a single pixel.
  if (radius < 0) return -1;
  const SDL_FRect bounds = Bounds(x - radius, y - radius, x + radius, y + radius);
  return detail::DrawBlended(nullptr, false, color, bounds, nullptr, [&] {
    auto* renderer = core().renderer;
    if (filled) {
      const std::vector<SDL_Rect> rows = DiscRows(x, y, radius);
      return SDL_RenderFillRects(renderer, rows.data(), static_cast<int>(rows.size()));
    }
    const std::vector<SDL_Point> points = OutlinePoints(x, y, radius);
    return SDL_RenderDrawPoints(renderer, points.data(), static_cast<int>(points.size()));
  });
}

}  // namespace kit::draw
