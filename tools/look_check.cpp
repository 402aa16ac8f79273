// velmora-look: how the characters and shots come out of the glow. Every picture is drawn alone
// over black the way the world draws it, through the game's own screen stack and glow (the same
// filters, order and parameters as a frame of play), and measured:
//   - washed: the share of its opaque pixels that end at white (every channel 250 or more);
//   - kept: its colour saturation after the glow as a share of its saturation before;
//   - for every shot kind: the hue of its glow, the shape of its glowing area, and its contrast
//     against each of the six play backdrops it may fly over.
//
//   velmora-look [--check] [--sheet OUT.png] [--pictures DIR] [--only PART]
//                [DATA_DIR [SETTINGS]]
//                (defaults: resources/data, velmora.ini)
//
// --check exits with 1 when a picture breaks a limit (characters: at most 10 % washed, at least
// 60 % kept; shots and items: 50 % and 30 %; hit flashes and the lasers' beams are free) or when
// shots can be mistaken for each other or for the backdrop. --sheet writes every measured picture
// before and after the glow side by side; --pictures writes each one's first cell as the glow
// shows it, its light as its alpha (the manual's pictures of the cast); --only measures just the
// pictures whose name holds PART.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/screen_manager.h"
#include "game/back_ground.h"
#include "game/camera2d.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "world/action_data_admin.h"
#include "world/laser.h"
#include "world/world_draw.h"

namespace {

using kit::screen::Pixels;

// A pixel a picture covers at least this much (of 255) is one of its opaque pixels.
constexpr int kOpaqueAlpha = 128;
constexpr int kWhite = 250;
// A pixel whose brightest channel glows at least this bright is part of what a player sees of a
// shot (the brightest channel, not the eye's brightness, so that red and blue count as green).
constexpr int kGlowing = 128;

constexpr double kCharacterWashed = 0.10;
constexpr double kCharacterKept = 0.60;
constexpr double kShotWashed = 0.50;
constexpr double kShotKept = 0.30;
// Shots the player must avoid and shots or items he wants are this far apart in hue (degrees)
constexpr double kHueApart = 60.0;
// ... and the player's own shots differ this much in shape: in how drawn out their glow is (the
// long axis over the short one).
constexpr double kShapeApart = 0.4;
// Contrast ratio of a shot's glowing area against the backdrop's bright lines (as for text on
// a screen: 1 is none, 21 is white on black).
constexpr double kContrast = 3.0;
// The play backdrops: the stage and the records screen pick among these patterns.
constexpr int kFirstBackdrop = 1;
constexpr int kLastBackdrop = 6;

// The lasers the shipped stage fires (EnemyMover.lua): width and colour.
struct LaserLook {
  const char* name;
  int width;
  int red, green, blue;
};
constexpr LaserLook kLasers[] = {{"Laser (gunner)", 24, 255, 240, 200},
                                 {"Laser (Titan)", 40, 255, 120, 120}};

// Beams are measured but held to no limit: the beam picture is also the white band behind
// single-line captions, so it stays white, and a beam wide as a character drawn twice (the
// second time added) is white-hot under any picture the band could still use.
enum class Kind { kCharacter, kFlash, kShot, kItem, kBeam };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kCharacter:
      return "character";
    case Kind::kFlash:
      return "hit flash";
    case Kind::kShot:
      return "shot";
    case Kind::kItem:
      return "item";
    case Kind::kBeam:
      return "beam";
  }
  return "";
}

struct Rgb {
  int r, g, b;
};
Rgb RgbOf(uint32_t argb) {
  return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
          static_cast<int>(argb & 0xFF)};
}
double Saturation(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b});
  const int lo = std::min({c.r, c.g, c.b});
  return hi == 0 ? 0.0 : static_cast<double>(hi - lo) / hi;
}
bool Glowing(Rgb c) { return std::max({c.r, c.g, c.b}) >= kGlowing; }
double Hue(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b});
  const int lo = std::min({c.r, c.g, c.b});
  if (hi == lo) return 0.0;
  const double d = hi - lo;
  double h = 0;
  if (hi == c.r) {
    h = std::fmod((c.g - c.b) / d, 6.0);
  } else if (hi == c.g) {
    h = (c.b - c.r) / d + 2.0;
  } else {
    h = (c.r - c.g) / d + 4.0;
  }
  h *= 60.0;
  return h < 0 ? h + 360.0 : h;
}
double Linear(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double RelativeLuminance(Rgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360.0 - d);
}

// One thing to measure: how to draw it as the world does (centred on the world's origin), and
// how to draw its shape alone (for its opaque pixels).
struct Subject {
  std::string name;
  Kind kind;
  std::vector<std::function<void()>> cells;  // as the game draws them
  std::vector<std::function<void()>> plain;  // the same, plain (alpha kept)
  bool enemy = false;                        // a shot the player must avoid
  int width = 0, height = 0;                 // of a cell
};

struct Figures {
  long opaque = 0;
  long washed = 0;
  double saturation_before = 0;
  double saturation_after = 0;

  double WashedShare() const { return opaque == 0 ? 0.0 : static_cast<double>(washed) / opaque; }
  double KeptShare() const {
    return saturation_before <= 0 ? 1.0 : saturation_after / saturation_before;
  }
};

// What a shot's glow looks like: its hue and glowing area (offsets from its centre).
struct Glow {
  double hue = 0;
  std::vector<std::pair<int, int>> area;
};

class Look {
 public:
  Look(int width, int height) : width_(width), height_(height), camera_(width, height) {
    camera_.x = 0;
    camera_.y = 0;
  }
  bool Start() { return screens_.Init() == 0 && screens_.ChangeScreenBufferNum(2) == 0; }

  static constexpr int kWhiteBackdrop = -2;

  // The pushed screen after `draw` over `backdrop` (a pattern, kWhiteBackdrop or -1 for
  // none), with or without the glow.
  Pixels Grab(const std::function<void()>& draw, bool glow, int backdrop = -1) {
    screens_.PushScreen();
    if (backdrop == kWhiteBackdrop) {
      kit::draw::Box(0, 0, width_, height_, kit::draw::Rgb(255, 255, 255), true);
    } else if (backdrop >= 0) {
      DrawBackdrop(backdrop);
    }
    draw();
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::SetBrightness(255, 255, 255);
    if (glow) screens_.ApplyGlow();
    Pixels out;
    kit::screen::ReadPixels(screens_.ScreenHandle(screens_.current()), &out);
    screens_.DrawScreens();
    return out;
  }

  // A backdrop the same every time: a fresh one with its fade-in run out, drawn once and kept.
  void DrawBackdrop(int pattern) {
    auto kept = backdrops_.find(pattern);
    if (kept == backdrops_.end()) {
      BackGround backdrop(width_, height_);
      backdrop.ChangePattern(pattern);
      for (int i = 0; i < BackGround::kFadeFrames; ++i) backdrop.Draw();
      kit::draw::ClearTarget();
      backdrop.Draw();
      kit::screen::Pixels lines;
      kit::screen::ReadPixels(kit::draw::Target(), &lines);
      kept = backdrops_.emplace(pattern, kit::screen::FromPixels(lines)).first;
    }
    kit::draw::Picture(0, 0, kept->second, false);
  }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  Camera2D camera_;
  ScreenManager screens_{&camera_};
  std::map<int, kit::Handle> backdrops_;
};

// How much of each pixel a drawing covers, from the drawing over black and over white: what
// shows through of the white is what it leaves uncovered.
std::vector<uint8_t> Coverage(const Pixels& over_black, const Pixels& over_white) {
  std::vector<uint8_t> alpha(over_black.argb.size());
  for (size_t i = 0; i < alpha.size(); ++i) {
    const Rgb b = RgbOf(over_black.argb[i]);
    const Rgb w = RgbOf(over_white.argb[i]);
    const int through = ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3;
    alpha[i] = static_cast<uint8_t>(std::clamp(255 - through, 0, 255));
  }
  return alpha;
}

void Accumulate(const std::vector<uint8_t>& coverage, const Pixels& before, const Pixels& after,
                Figures* f) {
  for (size_t i = 0; i < coverage.size(); ++i) {
    if (coverage[i] < kOpaqueAlpha) continue;
    const Rgb b = RgbOf(before.argb[i]);
    const Rgb a = RgbOf(after.argb[i]);
    ++f->opaque;
    if (a.r >= kWhite && a.g >= kWhite && a.b >= kWhite) ++f->washed;
    f->saturation_before += Saturation(b);
    f->saturation_after += Saturation(a);
  }
}

Glow GlowOf(const Pixels& after, int width, int height) {
  Glow glow;
  double sx = 0, sy = 0, wx = 0, wy = 0;
  long count = 0;
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = RgbOf(after.At(x, y));
      if (!Glowing(c)) continue;
      points.emplace_back(x, y);
      sx += x;
      sy += y;
      ++count;
      const double weight = Saturation(c) * std::max({c.r, c.g, c.b});
      const double h = Hue(c) * M_PI / 180.0;
      wx += weight * std::cos(h);
      wy += weight * std::sin(h);
    }
  }
  if (count == 0) return glow;
  double h = std::atan2(wy, wx) * 180.0 / M_PI;
  glow.hue = h < 0 ? h + 360.0 : h;
  const int cx = static_cast<int>(std::lround(sx / count));
  const int cy = static_cast<int>(std::lround(sy / count));
  for (const auto& [x, y] : points) glow.area.emplace_back(x - cx, y - cy);
  return glow;
}

// How drawn out a glowing area is: the ratio of its long axis to its short one (from its second
// moments), 1 for a round one.
double Elongation(const Glow& glow) {
  if (glow.area.empty()) return 1.0;
  double xx = 0, yy = 0, xy = 0;
  for (const auto& [x, y] : glow.area) {
    xx += static_cast<double>(x) * x;
    yy += static_cast<double>(y) * y;
    xy += static_cast<double>(x) * y;
  }
  const double n = static_cast<double>(glow.area.size());
  xx /= n;
  yy /= n;
  xy /= n;
  const double mid = (xx + yy) / 2, spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  const double small = mid - spread;
  return small <= 0 ? 99.0 : std::sqrt((mid + spread) / small);
}

std::string IdOf(int handle, const CSVData& pictures) {
  auto& graphics = GraphicManager::GetInstance();
  for (const auto& row : pictures) {
    if (row.size() == 2 && graphics.GetGraphHandle(row[0]) == handle) return row[0];
  }
  return "?";
}

std::function<void()> DrawCellAt(int cell) {
  return [cell] { DrawWorldGraphF(cell, 0.0F, 0.0F, 1.0, 0.0, false); };
}

// Every picture of every action set but the bullets', cell by cell; the bullet sets' are
// measured below as the shot kinds that use them.
void AddActionPictures(const CSVData& actions, const CSVData& pictures,
                       const std::map<std::string, bool>& shot_sets,
                       std::vector<Subject>* subjects) {
  auto& admin = ActionDataAdmin::GetInstance();
  for (const auto& row : actions) {
    if (row.size() != 2 || !admin.Has(row[0]) || shot_sets.count(row[0]) != 0) continue;
    const bool item = row[0] == "DropedEnergyBall";
    for (const auto& unit : admin.GetActionData(row[0])->units()) {
      Subject s;
      s.name = IdOf(unit->graphics[0], pictures);
      s.kind = item ? Kind::kItem : unit->name == "attacked" ? Kind::kFlash : Kind::kCharacter;
      if (unit->frame_count >= 1) kit::screen::Size(unit->graphics[1], &s.width, &s.height);
      for (int i = 1; i <= unit->frame_count; ++i) {
        s.cells.push_back(DrawCellAt(unit->graphics[i]));
        s.plain.push_back(DrawCellAt(unit->graphics[i]));
      }
      subjects->push_back(std::move(s));
    }
  }
}

// Every bullet kind of BulletInitData.csv, with its blend and colour, as a bullet draws itself.
void AddShots(const CSVData& bullets, std::map<std::string, bool>* shot_sets,
              std::vector<Subject>* subjects) {
  auto& admin = ActionDataAdmin::GetInstance();
  for (const auto& row : bullets) {
    if (row.size() < 6 || !admin.Has(row[2])) continue;
    const ActionData* set = admin.GetActionData(row[2]);
    if (set->units().empty() || set->units()[0]->frame_count < 1) continue;
    int mode = 0, param = 0;
    unsigned long colour = 0;
    try {
      mode = std::stoi(row[3]);
      param = std::stoi(row[4]);
      colour = std::stoul(row[5], nullptr, 16);
    } catch (const std::exception&) {
      continue;  // the header
    }
    (*shot_sets)[row[2]] = true;
    const int cell = set->units()[0]->graphics[1];
    const int r = static_cast<int>((colour >> 16) & 0xFF),
              g = static_cast<int>((colour >> 8) & 0xFF), b = static_cast<int>(colour & 0xFF);
    Subject s;
    s.name = row[0];
    s.kind = Kind::kShot;
    s.enemy = row[0] != "PlayerBullet";
    kit::screen::Size(cell, &s.width, &s.height);
    s.cells.push_back([=] {
      if (mode != kit::draw::kBlendNone) kit::draw::SetBlend(mode, param);
      if (r < 255 || g < 255 || b < 255) kit::draw::SetBrightness(r, g, b);
      DrawWorldGraphF(cell, 0.0F, 0.0F, 1.0, 0.0, false);
    });
    s.plain.push_back(DrawCellAt(cell));
    subjects->push_back(std::move(s));
  }
}

// The stage's lasers at full width, drawn by the laser itself, passing through the middle.
void AddLasers(std::vector<Subject>* subjects) {
  auto& graphics = GraphicManager::GetInstance();
  const int beam = graphics.GetGraphHandle("Laser64");
  const int spot = graphics.GetGraphHandle("LaserCol64");
  int bw = 0, bh = 0, sw = 0, sh = 0;
  if (kit::screen::Size(beam, &bw, &bh) != 0 || kit::screen::Size(spot, &sw, &sh) != 0) return;
  for (const LaserLook& look : kLasers) {
    auto laser = std::make_shared<Laser>();
    laser->SetGraphics(beam, bw, bh, spot, sw, sh);
    laser->SetColor(look.red, look.green, look.blue);
    laser->set_width(look.width);
    laser->x = 0;
    laser->y = -120;
    laser->rotation = 90;
    for (int i = 0; i <= laser->fade() + 1; ++i) laser->Update();
    Subject s;
    s.name = look.name;
    s.kind = Kind::kBeam;
    s.enemy = true;
    s.cells.push_back([laser] { laser->Draw(); });
    s.plain.push_back([laser] { laser->Draw(); });
    subjects->push_back(std::move(s));
  }
}

void AddPlainPicture(const char* id, Kind kind, std::vector<Subject>* subjects) {
  const int picture = GraphicManager::GetInstance().GetGraphHandle(id);
  if (picture < 0) return;
  Subject s;
  s.name = id;
  s.kind = kind;
  kit::screen::Size(picture, &s.width, &s.height);
  s.cells.push_back(DrawCellAt(picture));
  s.plain.push_back(DrawCellAt(picture));
  subjects->push_back(std::move(s));
}

struct Result {
  const Subject* subject;
  Figures figures;
  Glow glow;                  // shots and items: of the first cell
  double min_contrast = 0.0;  // shots and items: over the backdrops
  int worst_backdrop = 0;
  Pixels before, after;  // of the first cell, for the sheet
};

// Contrast of the shot's glowing area over each backdrop against the backdrop's bright lines.
void MeasureContrast(Look& look, const Subject& s, const Pixels& alone, Result* r) {
  std::vector<size_t> area;
  for (size_t i = 0; i < alone.argb.size(); ++i) {
    if (Glowing(RgbOf(alone.argb[i]))) area.push_back(i);
  }
  r->min_contrast = 21.0;
  if (area.empty()) {
    r->min_contrast = 1.0;
    return;
  }
  for (int pattern = kFirstBackdrop; pattern <= kLastBackdrop; ++pattern) {
    const Pixels backdrop = look.Grab([] {}, true, pattern);
    std::vector<double> lum;
    lum.reserve(backdrop.argb.size());
    for (uint32_t px : backdrop.argb) lum.push_back(RelativeLuminance(RgbOf(px)));
    // The backdrop's lines, not its dark between them: the brightest twentieth.
    std::nth_element(lum.begin(), lum.begin() + lum.size() * 95 / 100, lum.end());
    const double lines = lum[lum.size() * 95 / 100];
    const Pixels over = look.Grab(s.cells[0], true, pattern);
    double shot = 0;
    for (size_t i : area) shot += RelativeLuminance(RgbOf(over.argb[i]));
    shot /= area.size();
    const double contrast = (shot + 0.05) / (lines + 0.05);
    if (contrast < r->min_contrast) {
      r->min_contrast = contrast;
      r->worst_backdrop = pattern;
    }
  }
}

Result Measure(Look& look, const Subject& s, bool with_glow_figures) {
  Result r;
  r.subject = &s;
  for (size_t i = 0; i < s.cells.size(); ++i) {
    const Pixels plain = look.Grab(s.plain[i], false);
    const Pixels plain_on_white = look.Grab(s.plain[i], false, Look::kWhiteBackdrop);
    Pixels before = look.Grab(s.cells[i], false);
    Pixels after = look.Grab(s.cells[i], true);
    Accumulate(Coverage(plain, plain_on_white), before, after, &r.figures);
    if (i == 0) {
      r.before = std::move(before);
      r.after = std::move(after);
    }
  }
  if (with_glow_figures) {
    r.glow = GlowOf(r.after, look.width(), look.height());
    MeasureContrast(look, s, r.after, &r);
  }
  return r;
}

// Writes every result's first cell, before and after the glow, as tiles of a sheet.
bool WriteSheet(const std::vector<Result>& results, int width, int height, const char* path) {
  constexpr int kTile = 112;
  constexpr int kZoom = 2;
  constexpr int kColumns = 4;  // pairs a row
  const int rows = (static_cast<int>(results.size()) + kColumns - 1) / kColumns;
  const kit::Handle sheet =
      kit::screen::NewScreen(kColumns * 2 * kTile * kZoom, rows * kTile * kZoom, false);
  if (sheet < 0) return false;
  kit::draw::SetTarget(sheet);
  kit::draw::ClearTarget();
  for (size_t n = 0; n < results.size(); ++n) {
    const int col = static_cast<int>(n % kColumns), row = static_cast<int>(n / kColumns);
    for (int side = 0; side < 2; ++side) {
      const Pixels& from = side == 0 ? results[n].before : results[n].after;
      if (from.argb.empty()) continue;
      Pixels tile;
      tile.width = kTile;
      tile.height = kTile;
      tile.argb.assign(kTile * kTile, 0xFF000000u);
      for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
          const int sx = width / 2 - kTile / 2 + x, sy = height / 2 - kTile / 2 + y;
          if (sx >= 0 && sy >= 0 && sx < width && sy < height) {
            tile.argb[y * kTile + x] = 0xFF000000u | (from.At(sx, sy) & 0xFFFFFFu);
          }
        }
      }
      const kit::Handle picture = kit::screen::FromPixels(tile);
      const int x = (col * 2 + side) * kTile * kZoom, y = row * kTile * kZoom;
      kit::draw::PictureStretched(x, y, x + kTile * kZoom, y + kTile * kZoom, picture, false);
      kit::screen::Free(picture);
    }
  }
  const int saved = kit::screen::SavePng(sheet, path);
  kit::draw::SetTarget(kit::kBackBuffer);
  kit::screen::Free(sheet);
  return saved == 0;
}

// Writes each result's first cell as the glow shows it, cut to the cell, into DIR/<name>.png,
// its light as its alpha so that it can be laid over any dark page; cells under 96 pixels are
// doubled (pixel for pixel).
bool WritePictures(const std::vector<Result>& results, int width, int height,
                   const std::string& dir) {
  for (const Result& r : results) {
    const Subject& s = *r.subject;
    if (s.width <= 0 || s.height <= 0 || r.after.argb.empty() || s.kind == Kind::kBeam) continue;
    const int zoom = std::max(s.width, s.height) < 96 ? 2 : 1;
    Pixels cell;
    cell.width = s.width;
    cell.height = s.height;
    cell.argb.resize(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const int sx = width / 2 - s.width / 2 + x, sy = height / 2 - s.height / 2 + y;
        const Rgb c = sx >= 0 && sy >= 0 && sx < width && sy < height ? RgbOf(r.after.At(sx, sy))
                                                                      : Rgb{0, 0, 0};
        const int light = std::max({c.r, c.g, c.b});
        const auto full = [light](int v) {
          return static_cast<uint32_t>(light == 0 ? 0 : std::min(255, v * 255 / light));
        };
        cell.argb[static_cast<size_t>(y) * s.width + x] =
            (static_cast<uint32_t>(light) << 24) | (full(c.r) << 16) | (full(c.g) << 8) | full(c.b);
      }
    }
    const kit::Handle picture = kit::screen::FromPixels(cell);
    const kit::Handle out = kit::screen::NewScreen(s.width * zoom, s.height * zoom, true);
    kit::draw::SetTarget(out);
    kit::draw::ClearTarget();
    kit::draw::SetFilter(kit::draw::kNearest);
    kit::draw::PictureStretched(0, 0, s.width * zoom, s.height * zoom, picture, true);
    const std::string path = dir + "/" + s.name + ".png";
    const int saved = kit::screen::SavePng(out, path.c_str());
    kit::draw::SetTarget(kit::kBackBuffer);
    kit::screen::Free(out);
    kit::screen::Free(picture);
    if (saved != 0) {
      std::fprintf(stderr, "velmora-look: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

struct Checker {
  int failures = 0;
  __attribute__((format(printf, 2, 3))) void Fail(const char* format, ...) {
    ++failures;
    std::fprintf(stderr, "velmora-look: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
  }
};

int Report(Look& look, const std::vector<Subject>& subjects, Checker& checker,
           const char* sheet_path, const char* pictures_dir) {
  std::vector<Result> results;
  std::printf("%-22s %-10s %5s %8s %6s\n", "picture", "kind", "cells", "washed", "kept");
  for (const Subject& s : subjects) {
    const bool shot = s.kind == Kind::kShot || s.kind == Kind::kItem || s.kind == Kind::kBeam;
    results.push_back(Measure(look, s, shot));
    const Figures& f = results.back().figures;
    std::printf("%-22s %-10s %5zu %6.1f %% %4.0f %%\n", s.name.c_str(), KindName(s.kind),
                s.cells.size(), 100 * f.WashedShare(), 100 * f.KeptShare());
    const double washed = s.kind == Kind::kCharacter ? kCharacterWashed : kShotWashed;
    const double kept = s.kind == Kind::kCharacter ? kCharacterKept : kShotKept;
    if (s.kind == Kind::kFlash || s.kind == Kind::kBeam) continue;
    if (f.opaque == 0) {
      checker.Fail("%s has no opaque pixel to measure", s.name.c_str());
      continue;
    }
    if (f.WashedShare() > washed) {
      checker.Fail("%s: %.1f %% of its opaque pixels wash to white (at most %.0f %%)",
                   s.name.c_str(), 100 * f.WashedShare(), 100 * washed);
    }
    if (f.KeptShare() < kept) {
      checker.Fail("%s keeps %.0f %% of its colour saturation (at least %.0f %%)", s.name.c_str(),
                   100 * f.KeptShare(), 100 * kept);
    }
  }

  std::printf("\n%-22s %5s %9s %5s %9s   %s\n", "shot or item", "hue", "glows", "long", "contrast",
              "(the lowest over the backdrops)");
  const Result* player_shot = nullptr;
  const Result* ball = nullptr;
  for (const Result& r : results) {
    const Subject& s = *r.subject;
    if (s.kind != Kind::kShot && s.kind != Kind::kItem && s.kind != Kind::kBeam) continue;
    if (s.name == "PlayerBullet") player_shot = &r;
    if (s.kind == Kind::kItem && s.name.rfind("EnergyBall", 0) == 0) ball = &r;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const auto& [x, y] : r.glow.area) {
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    const std::string size = std::to_string(x1 - x0 + 1) + " x " + std::to_string(y1 - y0 + 1);
    std::printf("%-22s %5.0f %9s %5.2f %7.1f:1  backdrop %d\n", s.name.c_str(), r.glow.hue,
                size.c_str(), Elongation(r.glow), r.min_contrast, r.worst_backdrop);
    if (r.min_contrast < kContrast) {
      checker.Fail("%s stands out from a backdrop at a contrast of %.1f (at least %.1f)",
                   s.name.c_str(), r.min_contrast, kContrast);
    }
  }

  std::printf("\n%-22s %18s %18s %16s\n", "enemy shot", "hue from player's", "shape from player's",
              "hue from ball");
  for (const Result& r : results) {
    if (!r.subject->enemy) continue;
    const double hue_player = player_shot ? HueDistance(r.glow.hue, player_shot->glow.hue) : 0;
    const double shape_player =
        player_shot ? std::fabs(Elongation(r.glow) - Elongation(player_shot->glow)) : 0;
    const double hue_ball = ball ? HueDistance(r.glow.hue, ball->glow.hue) : 0;
    std::printf("%-22s %16.0f° %18.2f %15.0f°\n", r.subject->name.c_str(), hue_player, shape_player,
                hue_ball);
    const char* name = r.subject->name.c_str();
    if (player_shot && hue_player < kHueApart) {
      checker.Fail("%s glows %.0f degrees of hue from the player's shot (at least %.0f)", name,
                   hue_player, kHueApart);
    }
    if (player_shot && shape_player < kShapeApart) {
      checker.Fail("%s glows in the player's shot's shape (drawn out %.2f apart, at least %.2f)",
                   name, shape_player, kShapeApart);
    }
    if (ball && hue_ball < kHueApart) {
      checker.Fail("%s glows %.0f degrees of hue from the energy ball (at least %.0f)", name,
                   hue_ball, kHueApart);
    }
  }
  if (player_shot == nullptr || ball == nullptr) {
    checker.Fail("the player's shot or the energy ball is missing");
  }
  if (sheet_path != nullptr && !WriteSheet(results, look.width(), look.height(), sheet_path)) {
    std::fprintf(stderr, "velmora-look: cannot write %s\n", sheet_path);
    return 1;
  }
  if (pictures_dir != nullptr &&
      !WritePictures(results, look.width(), look.height(), pictures_dir)) {
    return 1;
  }
  return 0;
}

// The measure itself must see the glow: a filled white disc washes out almost whole.
bool GlowIsMeasured(Look& look) {
  Subject disc;
  disc.name = "white disc";
  disc.kind = Kind::kCharacter;
  const auto draw = [&look] {
    kit::draw::Circle(look.width() / 2, look.height() / 2, 20, kit::draw::Rgb(255, 255, 255), true);
  };
  disc.cells.push_back(draw);
  disc.plain.push_back(draw);
  const Result r = Measure(look, disc, false);
  return r.figures.opaque > 0 && r.figures.WashedShare() > 0.9;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  const char* sheet = nullptr;
  const char* pictures_dir = nullptr;
  std::string only;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
      pictures_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr,
                   "usage: velmora-look [--check] [--sheet OUT.png] [--pictures DIR] [--only PART] "
                   "[DATA_DIR [SETTINGS]]\n");
      return 2;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const std::string data_dir = rest.size() > 0 ? rest[0] : "resources/data";
  const std::string settings = rest.size() > 1 ? rest[1] : INILoader::kFileName;

  int width = 0, height = 0;
  try {
    InitDatas::LoadInitData(settings.c_str());
    width = InitDatas::GetInt("Init", "DrawWidth");
    height = InitDatas::GetInt("Init", "DrawHeight");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-look: %s: no drawing size (%s)\n", settings.c_str(), e.what());
    return 1;
  }

  kit::SetHeadless(true);
  kit::win::SetSurface(width, height, 32, 60);
  if (kit::win::Start() != 0) {
    std::fprintf(stderr, "velmora-look: the drawing layer did not start\n");
    return 1;
  }
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(data_dir));
  if (files.Init() != 0 || files.LoadAllFile() < 0) {
    std::fprintf(stderr, "velmora-look: cannot read %s\n", data_dir.c_str());
    return 1;
  }
  auto& graphics = GraphicManager::GetInstance();
  graphics.Init();
  ActionDataAdmin::GetInstance().SetGraphicTable(graphics.table());
  ActionDataAdmin::GetInstance().Init();

  CSVData actions, pictures, bullets;
  FileLoadFuncs::LoadCSV(&actions, "action_list.csv");
  FileLoadFuncs::LoadCSV(&pictures, "graph_list.csv");
  FileLoadFuncs::LoadCSV(&bullets, "BulletInitData.csv");

  std::vector<Subject> subjects;
  std::map<std::string, bool> shot_sets;
  AddShots(bullets, &shot_sets, &subjects);
  std::vector<Subject> others;
  AddActionPictures(actions, pictures, shot_sets, &others);
  AddPlainPicture("Beacon", Kind::kItem, &others);
  subjects.insert(subjects.begin(), others.begin(), others.end());
  AddLasers(&subjects);
  if (!only.empty()) {
    // The shots are compared with the player's shot and the energy ball: those stay.
    std::vector<Subject> chosen;
    for (Subject& s : subjects) {
      if (s.name.find(only) != std::string::npos || s.name == "PlayerBullet" ||
          s.name == "EnergyBallGraph") {
        chosen.push_back(std::move(s));
      }
    }
    subjects = std::move(chosen);
  }

  Look look(width, height);
  Checker checker;
  int code = 0;
  if (!look.Start()) {
    std::fprintf(stderr, "velmora-look: no screens to draw on\n");
    code = 1;
  } else {
    if (check && !GlowIsMeasured(look)) {
      std::fprintf(stderr, "velmora-look: the glow did not wash a white disc out\n");
      ++checker.failures;
    }
    code = Report(look, subjects, checker, sheet, pictures_dir);
  }
  files.RemoveAllLoaders();
  kit::win::Stop();
  if (code != 0) return code;
  return check && checker.failures > 0 ? 1 : 0;
}
