// velmora-contact-sheet: draws all of the game's pictures into one PNG, loaded through the
// game's own loaders, so artists see what the game will see:
//   - every action set, one row per set, its actions side by side, every frame on a grey tile
//     with the hit areas as circles (green feet, cyan body, red attack, yellow solid) and the
//     character's centre as a white dot;
//   - every effect animation, frame by frame;
//   - every other picture of the graphic list, large ones scaled down.
//
//   velmora-contact-sheet [DATA_DIR [OUT.png]]   (defaults: resources/data, contact_sheet.png)
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/init_funcs.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/animation_data_manager.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/normal_folder_loader.h"
#include "world/action_data_admin.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kMargin = 12;
constexpr int kGap = 4;       // between frames
constexpr int kUnitGap = 14;  // between the actions of a set
constexpr int kRowGap = 12;   // between rows
constexpr int kSectionGap = 28;
constexpr int kMaxPictureHeight = 150;  // larger pictures are scaled down to this

const kit::Color kBackground = 0x0C0C1C;
const kit::Color kTile = 0x24243C;
const kit::Color kRule = 0x5A5A80;

// Lays the sheet out, and draws it when `draw` is set; returns the height used.
class Sheet {
 public:
  explicit Sheet(bool draw) : draw_(draw) {}

  // Room for a block of `w` x `h` on the current row; wraps to a new row when needed.
  void Place(int w, int h, int* x, int* y) {
    if (x_ + w > kWidth - kMargin && x_ > kMargin) NewRow();
    *x = x_;
    *y = y_;
    x_ += w;
    row_height_ = std::max(row_height_, h);
  }
  void Advance(int dx) { x_ += dx; }
  void NewRow() {
    y_ += row_height_ + kRowGap;
    x_ = kMargin;
    row_height_ = 0;
  }
  void Section() {
    NewRow();
    y_ += kSectionGap - kRowGap;
    if (draw_)
      kit::draw::Box(kMargin, y_ - kSectionGap / 2, kWidth - kMargin, y_ - kSectionGap / 2 + 2,
                     kRule, true);
  }
  int Height() const { return y_ + row_height_ + kMargin; }
  bool drawing() const { return draw_; }

 private:
  bool draw_;
  int x_ = kMargin;
  int y_ = kMargin;
  int row_height_ = 0;
};

kit::Color AreaColour(int attribute) {
  if (attribute & HitAreaData::kAttack) return 0xFF4040;
  if (attribute & HitAreaData::kBody) return 0x40E0FF;
  if (attribute & HitAreaData::kSolid) return 0xFFE040;
  return 0x40FF60;  // feet
}

void DrawActions(Sheet& sheet, const CSVData& list) {
  auto& admin = ActionDataAdmin::GetInstance();
  for (const auto& row : list) {
    if (row.size() != 2 || !admin.Has(row[0])) continue;
    ActionData* set = admin.GetActionData(row[0]);
    const int cell = set->size();
    for (const auto& unit : set->units()) {
      for (int i = 1; i <= unit->frame_count; ++i) {
        int x = 0, y = 0;
        sheet.Place(cell + kGap, cell, &x, &y);
        if (!sheet.drawing()) continue;
        kit::draw::Box(x, y, x + cell, y + cell, kTile, true);
        kit::draw::Picture(x, y, unit->graphics[i], true);
        const int cx = x + cell / 2, cy = y + cell / 2;
        for (const auto& area : unit->hit_areas) {
          if (!area.IsActiveAt(i)) continue;
          kit::draw::Circle(cx + area.x, cy + area.y, area.radius, AreaColour(area.attribute),
                            false);
        }
        kit::draw::Box(cx - 1, cy - 1, cx + 1, cy + 1, 0xFFFFFF, true);
      }
      sheet.Advance(kUnitGap);
    }
    sheet.NewRow();
  }
}

void DrawEffects(Sheet& sheet, const CSVData& list) {
  auto& store = AnimLib::AnimationDataManager::GetInstance();
  for (const auto& row : list) {
    if (row.size() != 2) continue;
    const auto set = store.GetAnimationData(row[0]);
    if (set->unit_count() == 0) continue;
    const auto& unit = *set->units()[0];
    for (int i = 1; i <= unit.frame_count; ++i) {
      int x = 0, y = 0;
      sheet.Place(unit.cell_width + kGap, unit.cell_height, &x, &y);
      if (!sheet.drawing()) continue;
      kit::draw::Box(x, y, x + unit.cell_width, y + unit.cell_height, kTile, true);
      kit::draw::Picture(x, y, unit.frame_graphics[i], true);
    }
    sheet.NewRow();
  }
}

// Pictures already shown cell by cell above: the actions' and the animations' sheets.
std::set<int> SheetPictures(const CSVData& actions, const CSVData& animations) {
  std::set<int> shown;
  auto& admin = ActionDataAdmin::GetInstance();
  for (const auto& row : actions) {
    if (row.size() != 2 || !admin.Has(row[0])) continue;
    for (const auto& unit : admin.GetActionData(row[0])->units()) shown.insert(unit->graphics[0]);
  }
  for (const auto& row : animations) {
    if (row.size() != 2) continue;
    // Held here: a set that failed to load is a fresh one that nobody else keeps alive.
    const auto set = AnimLib::AnimationDataManager::GetInstance().GetAnimationData(row[0]);
    shown.insert(set->images().begin(), set->images().end());
  }
  return shown;
}

void DrawPictures(Sheet& sheet, const CSVData& list, const std::set<int>& shown) {
  auto& graphics = GraphicManager::GetInstance();
  for (const auto& row : list) {
    if (row.size() != 2) continue;
    const int picture = graphics.GetGraphHandle(row[0]);
    if (shown.count(picture) != 0) continue;
    int w = 0, h = 0;
    if (kit::screen::Size(picture, &w, &h) != 0) continue;
    if (h > kMaxPictureHeight) {
      w = w * kMaxPictureHeight / h;
      h = kMaxPictureHeight;
    }
    int x = 0, y = 0;
    sheet.Place(w + kUnitGap, h, &x, &y);
    if (!sheet.drawing()) continue;
    kit::draw::Box(x, y, x + w, y + h, kTile, true);
    kit::draw::PictureStretched(x, y, x + w, y + h, picture, true);
  }
}

int Draw(Sheet& sheet, const CSVData& actions, const CSVData& animations, const CSVData& pictures) {
  DrawActions(sheet, actions);
  sheet.Section();
  DrawEffects(sheet, animations);
  sheet.Section();
  DrawPictures(sheet, pictures, SheetPictures(actions, animations));
  return sheet.Height();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data_dir = argc > 1 ? argv[1] : "resources/data";
  const std::string out = argc > 2 ? argv[2] : "contact_sheet.png";

  kit::SetHeadless(true);
  kit::win::SetSurface(64, 64, 32, 60);
  if (kit::win::Start() != 0) {
    std::fprintf(stderr, "contact sheet: the drawing layer did not start\n");
    return 1;
  }
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(data_dir));
  if (files.Init() != 0 || files.LoadAllFile() < 0) {
    std::fprintf(stderr, "contact sheet: cannot read %s\n", data_dir.c_str());
    return 1;
  }
  auto& graphics = GraphicManager::GetInstance();
  graphics.Init();
  ActionDataAdmin::GetInstance().SetGraphicTable(graphics.table());
  ActionDataAdmin::GetInstance().Init();
  InitFuncs::LoadAnimationData();

  CSVData actions, animations, pictures;
  FileLoadFuncs::LoadCSV(&actions, "action_list.csv");
  FileLoadFuncs::LoadCSV(&animations, "animation_list.csv");
  FileLoadFuncs::LoadCSV(&pictures, "graph_list.csv");

  Sheet measure(false);
  const int height = Draw(measure, actions, animations, pictures);
  const kit::Handle screen = kit::screen::NewScreen(kWidth, height, false);
  kit::draw::SetTarget(screen);
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::Box(0, 0, kWidth, height, kBackground, true);
  Sheet sheet(true);
  Draw(sheet, actions, animations, pictures);
  const int saved = kit::screen::SavePng(screen, out.c_str());
  kit::draw::SetTarget(kit::kBackBuffer);
  files.RemoveAllLoaders();
  kit::win::Stop();
  if (saved != 0) {
    std::fprintf(stderr, "contact sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d x %d\n", out.c_str(), kWidth, height);
  return 0;
}
