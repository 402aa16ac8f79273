// Actions: named animations cut from one picture into square cells, each frame with the
// circles that touch, hurt and get hurt. One action file holds the actions of one kind of
// character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct HitAreaData {
  // Attribute bits.
  static constexpr int32_t kGround = 1;  // feet: stands on the planet's rim
  static constexpr int32_t kAttack = 2;  // deals damage
  static constexpr int32_t kBody = 4;    // can be hurt
  static constexpr int32_t kSolid = 8;   // pushes other solid bodies away

  int32_t attribute = 0;
  int32_t x = 0;  // centre, relative to the character, in its own frame
  int32_t y = 0;
  int32_t radius = 0;
  int32_t start_frame = 0;  // active from start_frame to end_frame; both 0: always
  int32_t end_frame = 0;
  int32_t additional_param = 0;  // damage dealt by an attack area
  int32_t matchless_time = 0;    // frames of invincibility a hit by this area gives

  bool IsActiveAt(int frame) const {
    return (start_frame == 0 && end_frame == 0) || (start_frame <= frame && frame <= end_frame);
  }
};

struct ActionDataUnit {
  std::string name;
  std::vector<int> graphics;  // 0: the whole picture; 1 ... frame_count: the cells
  int frame_count = 0;
  int interval = 0;  // updates per frame; 0 holds the first frame for ever
  bool repeat = false;
  std::vector<HitAreaData> hit_areas;
};

class ActionData {
 public:
  using GraphicTable = std::unordered_map<std::string, int>;
  static constexpr int kDefaultCellSize = 32;

  // Result codes of ReadActionFileFromSeparatedString.
  enum : int { kOk = 0, kUnbalancedBraces = -2, kBadFile = -3 };

  // Pictures are looked up here first (by their ID), then loaded as files.
  void SetGraphicTable(const GraphicTable* table) { graphics_ = table; }

  // Reads one action file's text (up to `length` bytes or a 0xFF byte).
  int ReadActionFileFromSeparatedString(const char* text, size_t length);

  int size() const { return size_; }
  int unit_count() const { return unit_count_; }
  const std::vector<std::unique_ptr<ActionDataUnit>>& units() const { return units_; }
  // Frees the cells and the pictures this set loaded itself (not those of the graphic table)
  // and forgets its actions.
  void FreePictures();

 private:
  struct PendingUnit {
    std::string tag;
    std::string graphic_filename;
    int interval = 0;
    bool repeat = false;
    std::vector<HitAreaData> hit_areas;
  };
  // Cuts the unit's picture into cells and appends it; false (logged) when the picture fails.
  bool MakeUnit(const PendingUnit& pending, int cell_size);
  // The picture of the table's ID, else the file of that name loaded (and owned by the set).
  int LoadPicture(const std::string& name);

  int size_ = kDefaultCellSize;
  int unit_count_ = 0;
  std::vector<std::unique_ptr<ActionDataUnit>> units_;
  std::vector<int> loaded_pictures_;
  const GraphicTable* graphics_ = nullptr;
};

namespace FileLoadFuncs {
// Fills `action` from the action file `name`: 0, the reader's negative code, -1 without a
// target, or a file code.
int LoadActionFile(ActionData* action, const std::string& name);
}  // namespace FileLoadFuncs
