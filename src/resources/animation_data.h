// Frame animations (explosions, sparks, spawn flashes) read from animation files: every frame
// is a cell cut from one of the file's pictures.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DataBlock;
class DataScript;

namespace AnimLib {

using GraphicTable = std::unordered_map<std::string, int>;

struct AnimationFrame {
  int image = 0;  // index into the file's picture list; -1 when it names no listed picture
  int x = 0;      // top-left corner of the cell, in pixels
  int y = 0;
};

struct AnimationUnit {
  std::string name;
  std::vector<int> frame_graphics{-1};  // entry i is frame i's picture; entry 0 is always -1
  int frame_count = 0;
  int cell_width = 0;
  int cell_height = 0;
  int interval = 0;  // updates per frame; 0 holds the first frame for ever
  bool repeat = false;
  std::vector<AnimationFrame> frames;
};

class AnimationData {
 public:
  // Result codes of Load.
  enum : int {
    kOk = 0,
    kNoVersionBlock = -201,
    kNoVersionStatement = -202,
    kNoVersionValue = -203,
    kVersionTooOld = -204,
    kVersionTooNew = -205,
    kMissingValue = -206,
    kBadValue = -207,
    kV3BadSize = -209,
    kV2NoSize = -306,
    kV2SizeFieldCount = -307,
    kV2NoSizeStatement = -308,
    kV2NoGraphPass = -310,
    kV2NoGraphPassStatement = -311,
    kV2EmptyGraphPassStatement = -312,
    kV3NoSize = -406,
    kV3NoSizeStatement = -407,
    kV3SizeFieldCount = -408,
    kV3NoGraphPass = -410,
    kV3NoGraphPassStatement = -411,
    kV3EmptyGraphPassStatement = -412,
    kV3NoAnimation = -420,
    kV3NoFrame = -430,
    kV3BadFrameValue = -431,
    kStdNoBlock = -500,
    kStdNoVersion = -501,
    kStdNoVersionValue = -502,
    kStdVersionTooOld = -503,
    kStdBadVersion = -504,
  };

  // Reads a parsed animation file. `graphics` (may be null) resolves picture IDs; other
  // references are loaded as picture files. On failure the set keeps what it had.
  int Load(const DataScript& script, const GraphicTable* graphics);

  const std::vector<std::unique_ptr<AnimationUnit>>& units() const { return units_; }
  int unit_count() const { return static_cast<int>(units_.size()); }
  const std::vector<int>& images() const { return images_; }

  // What a file says, read before any picture is touched.
  struct Parsed;

 private:
  int Build(const Parsed& parsed, const GraphicTable* graphics);

  std::vector<std::unique_ptr<AnimationUnit>> units_;
  std::vector<int> images_;
};

}  // namespace AnimLib
