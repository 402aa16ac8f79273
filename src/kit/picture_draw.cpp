// Pictures and screens drawn on the current target.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/draw.h"
#include "kit/internal.h"

namespace kit::draw {

using detail::core;

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// What a handle resolves to for one drawing call. Each call fills its own copy, so PicturePart can
// narrow `part` without touching the picture table. `content` is relative to `part`, while `part`
// is in the root texture's pixels.
struct Source {
  SDL_Texture* texture = nullptr;
  SDL_Rect part{0, 0, 0, 0};
  detail::PixelRows pixels;
  SDL_Rect content{0, 0, 0, 0};
};

// Checks `started` first, so a call made before the start or after the stop fails here and the
// drawing functions return -1 without reaching the renderer.
bool Resolve(Handle picture, Source* source) {
  return core().started && detail::ResolvePicture(picture, &source->texture, &source->part,
                                                  &source->pixels, &source->content);
}

// The rectangle covering `dst` turned by `angle` about `center` (relative to dst's corner).
SDL_FRect TurnedBounds(const SDL_FRect& dst, double angle, const SDL_FPoint& center) {
  // With y pointing down, this rotation is clockwise on screen: at a quarter turn, a corner 10 to
  // the right of the pivot lands 10 below it.
  const double cos_a = std::cos(angle);
  const double sin_a = std::sin(angle);
  const double ox = dst.x + center.x;
  const double oy = dst.y + center.y;
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  for (const auto& [x, y] : {std::pair<double, double>{dst.x, dst.y},
                             {dst.x + dst.w, dst.y},
                             {dst.x + dst.w, dst.y + dst.h},
                             {dst.x, dst.y + dst.h}}) {
    const double dx = x - ox;
    const double dy = y - oy;
    const double tx = ox + dx * cos_a - dy * sin_a;
    const double ty = oy + dx * sin_a + dy * cos_a;
    left = std::min(left, tx);
    right = std::max(right, tx);
    top = std::min(top, ty);
    bottom = std::max(bottom, ty);
  }
  return SDL_FRect{float(left), float(top), float(right - left), float(bottom - top)};
}

// Copies the source onto `dst`, turned clockwise by `angle` radians about `center` (relative
// to dst's top-left corner).
int Copy(const Source& source, bool alpha, const SDL_FRect& dst, double angle,
         const SDL_FPoint& center, SDL_RendererFlip flip) {
  // The negated comparisons also catch NaN, which `dst.w <= 0` would let through. Nothing to draw
  // counts as success, so the result is 0 and not -1.
  if (!(dst.w > 0) || !(dst.h > 0) || !std::isfinite(dst.x) || !std::isfinite(dst.y) ||
      !std::isfinite(angle)) {
    return 0;
  }
  const SDL_FRect bounds = TurnedBounds(dst, angle, center);
  // The bounds are those of the turned rectangle, because DrawBlended needs every pixel the
  // drawing may touch, and a turned picture reaches outside `dst`.
  return detail::DrawBlended(source.texture, alpha, 0, bounds, nullptr, [&] {
    return detail::TurnedCopy(source.texture, source.pixels, source.part, source.content, dst,
                              angle * kDegreesPerRadian, center, flip);
  });
}

// Puts the picture's point (px, py), in unscaled picture pixels, on the target's (cx, cy) and
// turns the picture about it. For a part 100 wide with px 20 and sx -2, the flip makes px 80 and
// the scale 2, so `dst` starts 160 left of cx and is 200 wide.
int Pivoted(Source source, double cx, double cy, double px, double py, double sx, double sy,
            double angle, bool alpha, bool mirror) {
  int flip = SDL_FLIP_NONE;
  // A mirrored picture is flipped about its own middle, so the pivot moves with it; a negative
  // scale mirrors too.
  if (mirror != (sx < 0)) {
    flip |= SDL_FLIP_HORIZONTAL;
    px = source.part.w - px;
  }
  if (sy < 0) {
    flip |= SDL_FLIP_VERTICAL;
    py = source.part.h - py;
  }
  // The signs now live in the flip flags. A negative scale left here would give a negative size,
  // which Copy skips. A zero scale draws nothing and returns 0.
  sx = std::abs(sx);
  sy = std::abs(sy);
  const SDL_FPoint center{float(px * sx), float(py * sy)};
  const SDL_FRect dst{float(cx - center.x), float(cy - center.y), float(source.part.w * sx),
                      float(source.part.h * sy)};
  return Copy(source, alpha, dst, angle, center, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace

int Picture(int x, int y, Handle picture, bool alpha) {
  // Recorded before the handle is resolved, so a call on a dead handle is passed to Record too.
  detail::Record("picture", {double(x), double(y), double(picture)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  const SDL_FRect dst{float(x), float(y), float(source.part.w), float(source.part.h)};
  return Copy(source, alpha, dst, 0, SDL_FPoint{0, 0}, SDL_FLIP_NONE);
}

int PictureStretched(int x1, int y1, int x2, int y2, Handle picture, bool alpha) {
  detail::Record("stretched", {double(x1), double(y1), double(x2), double(y2), double(picture)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  // Corners given in reverse order mirror the picture: x1 = 50 and x2 = 10 draw it flipped from
  // 10, 40 wide. Equal coordinates leave an empty rectangle, which Copy skips.
  int flip = SDL_FLIP_NONE;
  if (x2 < x1) flip |= SDL_FLIP_HORIZONTAL;
  if (y2 < y1) flip |= SDL_FLIP_VERTICAL;
  const SDL_FRect dst{float(std::min(x1, x2)), float(std::min(y1, y2)), float(std::abs(x2 - x1)),
                      float(std::abs(y2 - y1))};
  return Copy(source, alpha, dst, 0, SDL_FPoint{0, 0}, static_cast<SDL_RendererFlip>(flip));
}

int PictureRotated(double cx, double cy, double scale, double angle, Handle picture, bool alpha,
                   bool mirror) {
  detail::Record("rotated", {cx, cy, scale, angle, double(picture), double(mirror)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  // The pivot is the middle, which a flip leaves in place. A negative scale flips both axes, which
  // looks like a half turn.
  return Pivoted(source, cx, cy, source.part.w * 0.5, source.part.h * 0.5, scale, scale, angle,
                 alpha, mirror);
}

int PicturePivoted(double cx, double cy, double px, double py, double sx, double sy, double angle,
                   Handle picture, bool alpha, bool mirror) {
  detail::Record("pivoted", {cx, cy, px, py, sx, sy, angle, double(picture), double(mirror)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  return Pivoted(source, cx, cy, px, py, sx, sy, angle, alpha, mirror);
}

int PicturePart(int dx, int dy, int sx, int sy, int w, int h, Handle picture, bool alpha) {
  detail::Record(
      "part",
      {double(dx), double(dy), double(sx), double(sy), double(w), double(h), double(picture)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  // Only what lies inside the picture is drawn, at the place it would have had.
  const int x1 = std::max(sx, 0);
  const int y1 = std::max(sy, 0);
  // With sx = -5, w = 20, dx = 100 and a picture 10 wide, columns 0 to 10 remain and dx becomes
  // 105.
  const int x2 = std::min(sx + w, source.part.w);
  const int y2 = std::min(sy + h, source.part.h);
  if (x2 <= x1 || y2 <= y1) return 0;
  dx += x1 - sx;
  dy += y1 - sy;
  // The clipped corner is relative to the shown part, so the part's own offset is added to stay
  // right for derived pictures.
  source.part = SDL_Rect{source.part.x + x1, source.part.y + y1, x2 - x1, y2 - y1};
  const SDL_FRect dst{float(dx), float(dy), float(x2 - x1), float(y2 - y1)};
  return Copy(source, alpha, dst, 0, SDL_FPoint{0, 0}, SDL_FLIP_NONE);
}

namespace {

// Where a ray from the centre of a w x h rectangle, `turn` radians clockwise from straight up,
// leaves the rectangle (relative to the centre).
SDL_FPoint RimPoint(double turn, double half_w, double half_h) {
  const double dx = std::sin(turn);
  const double dy = -std::cos(turn);
  // The ray leaves through whichever edge it meets first, hence the smaller distance. The
  // thresholds skip an edge the ray runs parallel to. Sine and cosine are never both near zero, so
  // `reach` always gets a real value.
  double reach = 1e30;
  if (std::abs(dx) > 1e-12) reach = std::min(reach, half_w / std::abs(dx));
  if (std::abs(dy) > 1e-12) reach = std::min(reach, half_h / std::abs(dy));
  return SDL_FPoint{float(dx * reach), float(dy * reach)};
}

}  // namespace

int CircleGauge(double cx, double cy, double percent, Handle picture) {
  detail::Record("gauge", {cx, cy, percent, double(picture)}, 0);
  Source source;
  if (!Resolve(picture, &source)) return -1;
  // Zero, negative and NaN percentages draw nothing. Values above 100 are capped below, so the fan
  // never overlaps itself.
  if (!(percent > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return 0;
  const double end = 2 * M_PI * std::min(percent, 100.0) / 100.0;
  const double half_w = source.part.w * 0.5;
  const double half_h = source.part.h * 0.5;
  // The fan's outer points run along the picture's border; the corners are points of their own
  // so that no triangle cuts one off.
  const double corner = std::atan2(half_w, half_h);
  std::vector<double> turns = {0.0};
  // The corners are in ascending order, as the fan needs. For a square at 50 percent, the turns
  // are 0, pi/4, 3pi/4 and pi.
  for (double at : {corner, M_PI - corner, M_PI + corner, 2 * M_PI - corner}) {
    if (at < end) turns.push_back(at);
  }
  turns.push_back(end);
  int texture_w = 0;
  int texture_h = 0;
  SDL_QueryTexture(source.texture, nullptr, nullptr, &texture_w, &texture_h);
  // Takes an offset from the picture's centre and uses it for both position and texture
  // coordinate, so the picture stays unscaled and the gauge only uncovers it. Texture coordinates
  // are fractions of the whole texture, which can be larger than the shown part.
  auto vertex = [&](float x, float y) {
    SDL_Vertex v;
    v.position = SDL_FPoint{float(cx + x), float(cy + y)};
    v.tex_coord = SDL_FPoint{float((source.part.x + half_w + x) / texture_w),
                             float((source.part.y + half_h + y) / texture_h)};
    return v;
  };
  std::vector<SDL_Vertex> vertices = {vertex(0, 0)};
  for (double turn : turns) {
    const SDL_FPoint rim = RimPoint(turn, half_w, half_h);
    vertices.push_back(vertex(rim.x, rim.y));
  }
  std::vector<int> indices;
  // Vertex 0 is the centre, shared by every triangle. The square at 50 percent has five vertices
  // and so three triangles: 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
    indices.insert(indices.end(), {0, i, i + 1});
  }
  const SDL_FRect bounds{float(cx - half_w), float(cy - half_h), float(source.part.w),
                         float(source.part.h)};
  SDL_Color modulation;
  return detail::DrawBlended(source.texture, true, 0, bounds, &modulation, [&] {
    // The vertices are coloured inside the callback because `modulation` is filled in by
    // DrawBlended and has no value before that call.
    for (SDL_Vertex& v : vertices) v.color = modulation;
    // Taking the renderer through Renderer() draws the queued turned pictures first, so the gauge
    // lands on top of what was drawn before it.
    return SDL_RenderGeometry(core().Renderer(), source.texture, vertices.data(),
                              static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()));
  });
}

}  // namespace kit::draw
