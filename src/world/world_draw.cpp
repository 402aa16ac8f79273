/*
 * Turns requests in world units into sprites, quads and lines for the world layer. Pictures are
 * measured first, because their scale multiplies the pixel size, and a failed measurement returns
 * -1 before drawing.
 */
#include "world/world_draw.h"

#include <cmath>

#include "kit/screen.h"
#include "kit/world.h"

int DrawWorldGraph(int graph, int x, int y, double scale, double angle, bool mirrored) {
  return DrawWorldGraphF(graph, static_cast<float>(x), static_cast<float>(y), scale, angle,
                         mirrored);
}

int DrawWorldGraphF(int graph, float x, float y, double scale, double angle, bool mirrored) {
  int width = 0;
  if (kit::screen::Size(graph, &width, nullptr) != 0) return -1;
  return kit::world::Sprite(graph, x, y, width * scale, angle, mirrored);
}

int DrawWorldStretchedGraph(int graph, double anchor_x, double scale_x, double scale_y,
                            double angle, double x, double y) {
  int width = 0;
  int height = 0;
  if (kit::screen::Size(graph, &width, &height) != 0) return -1;
  // The anchor column lands on offset 0: width 64, anchor 32 and scale 2 give -64 and 64.
  const double left = -scale_x * anchor_x;
  const double right = scale_x * (width - anchor_x);
  const double bottom = scale_y * height;
  // Corners run around the outline, starting at the picture's top left.
  const double offsets[4][2] = {{left, 0}, {right, 0}, {right, bottom}, {left, bottom}};
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double corners[8];
  for (int i = 0; i < 4; ++i) {
    const double dx = offsets[i][0];
    const double dy = offsets[i][1];
    // Turns the offset first, then moves it to (x, y): at a quarter turn (10, 0) becomes (0, 10).
    corners[2 * i] = x + dx * c - dy * s;
    corners[2 * i + 1] = y + dx * s + dy * c;
  }
  return kit::world::Quad(graph, corners);
}

int DrawWorldLine(double x1, double y1, double x2, double y2, int color) {
  return kit::world::Line(x1, y1, x2, y2, color);
}

int DrawWorldCircle(int x, int y, int radius, int color) {
  const int segments = 2 * radius;
  int result = 0;
  for (int i = 0; i < segments; ++i) {
    const double a1 = 2 * M_PI * i / segments;
    const double a2 = 2 * M_PI * (i + 1) / segments;
    if (DrawWorldLine(x + radius * std::cos(a1), y + radius * std::sin(a1),
                      x + radius * std::cos(a2), y + radius * std::sin(a2), color) != 0) {
      // A failed segment is remembered, but the remaining ones are still drawn.
      result = -1;
    }
  }
  return result;
}
