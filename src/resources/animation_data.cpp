/*
 * Turns a parsed animation script into units of ready-cut frame pictures, in two stages.
 * ReadAnyLayout and the readers under it only collect names and numbers into a Parsed value, and
 * report a bad layout by throwing a LayoutError, which Load turns into its result code. Build then
 * resolves the listed pictures, works out each frame's cell and cuts it. Because reading finishes
 * before Build touches the members, a layout error leaves the earlier units and pictures in place.
 * Versions 2 and 3 have their own unit readers but share the one for sizes and pictures, and the
 * standard layout reuses the version 3 reader.
 */
#include "resources/animation_data.h"

#include <boost/lexical_cast.hpp>
#include <limits>
#include <stdexcept>

#include "kit/screen.h"
#include "resources/data_script.h"

namespace AnimLib {
namespace {

using Statement = std::vector<std::string>;

// Version 2 frames default to a one-update interval; version 3 ones hold still.
constexpr int kVersion2DefaultInterval = 1;
constexpr int kVersion3DefaultInterval = 0;
constexpr int kStandardMinimumVersion = 4;
constexpr const char* kStandardId = "ganim";

// Raised inside the layout readers; carries the file's result code out.
struct LayoutError {
  int code;
};

// Integers are a sign and digits, nothing else; a flag is such an integer of 0 or 1.
bool ToStrictInt(const std::string& text, int* out) {
  if (text.empty()) return false;
  size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  // Only digits with an optional sign get this far, so the cast can fail only on a number too
  // large for an int. The plus sign is cut off first: "+12" is cast as "12".
  try {
    *out = boost::lexical_cast<int>(text[0] == '+' ? text.substr(1) : text);
  } catch (const boost::bad_lexical_cast&) {
    return false;  // out of range
  }
  return true;
}

// Writes the result only on success, which lets the version 3 reader ignore a false answer and
// keep its default.
bool ToFlag(const std::string& text, bool* out) {
  int value = 0;
  if (!ToStrictInt(text, &value) || (value != 0 && value != 1)) return false;
  *out = value == 1;
  return true;
}

bool ToVersion(const std::string& text, double* out) {
  try {
    *out = boost::lexical_cast<double>(text);
  } catch (const boost::bad_lexical_cast&) {
    return false;
  }
  return true;
}

// Used where a bad number must end the whole load: the caller passes the result code that Load
// will return.
int IntOr(const std::string& text, int code) {
  int value = 0;
  if (!ToStrictInt(text, &value)) throw LayoutError{code};
  return value;
}

// A statement written as a bare ";" holds one empty field: it says nothing.
bool HasNoField(const Statement& statement) {
  return statement.empty() || (statement.size() == 1 && statement[0].empty());
}

// The result is never null, so callers dereference it at once; a missing child ends the load with
// the given code.
std::shared_ptr<DataBlock> Required(const DataBlock& block, const char* name, int code) {
  std::shared_ptr<DataBlock> child = block.FindChild(name);
  if (!child) throw LayoutError{code};
  return child;
}

// Turns a frame's cell column and row into the pixel position of its corner; false, with the
// frame left as it was, when that position is past what an int holds.
bool CellToPixels(int cell_width, int cell_height, AnimationFrame* frame) {
  // Both products are computed in 64 bits and checked before either field is written, so a failure
  // in y cannot leave x already converted.
  const long long x = static_cast<long long>(frame->x) * cell_width;
  const long long y = static_cast<long long>(frame->y) * cell_height;
  constexpr long long kLowest = std::numeric_limits<int>::min();
  constexpr long long kHighest = std::numeric_limits<int>::max();
  if (x < kLowest || x > kHighest || y < kLowest || y > kHighest) return false;
  frame->x = static_cast<int>(x);
  frame->y = static_cast<int>(y);
  return true;
}

}  // namespace

// What a file says, before any picture is touched.
struct AnimationData::Parsed {
  struct Unit {
    std::string name;
    int interval = 0;
    bool repeat = false;
    int cell_width = 0;
    int cell_height = 0;
    std::vector<AnimationFrame> frames;  // cell corners still in the unit's coordinates
    // This applies to the whole unit, not to single frames: Build consults it after all the frames
    // have been read.
    bool frames_in_cells = true;
    // A negative value means no generation. From 0 upwards it makes Build ignore the frames list.
    int generate_from = -1;  // AutomaticGeneration: the picture to cut into a strip
  };
  std::vector<std::string> graph_pass;
  std::vector<Unit> units;
};

namespace {

using Parsed = AnimationData::Parsed;

// The codes that ReadSizeAndPictures throws, one set per version, so that the shared reader still
// reports which layout failed.
struct Codes {
  int no_size, no_size_statement, size_field_count, bad_size;
  int no_graph_pass, no_graph_pass_statement, empty_graph_pass_statement;
};
// The values are matched to the fields by position. In this version the missing statement is -308
// and the wrong field count -307, the reverse of their numeric order, so sorting them would swap
// two errors.
constexpr Codes kVersion2Codes = {-306, -308, -307, -207, -310, -311, -312};
constexpr Codes kVersion3Codes = {-406, -407, -408, -209, -410, -411, -412};

void ReadSizeAndPictures(const DataBlock& block, const Codes& codes, int* width, int* height,
                         Parsed* parsed) {
  const auto size = Required(block, "size", codes.no_size);
  if (size->statements().empty()) throw LayoutError{codes.no_size_statement};
  const Statement& wh = size->statements().front();
  if (wh.size() != 2) throw LayoutError{codes.size_field_count};
  *width = IntOr(wh[0], codes.bad_size);
  *height = IntOr(wh[1], codes.bad_size);

  const auto pictures = Required(block, "graph_pass", codes.no_graph_pass);
  if (pictures->statements().empty()) throw LayoutError{codes.no_graph_pass_statement};
  for (const Statement& statement : pictures->statements()) {
    if (HasNoField(statement)) throw LayoutError{codes.empty_graph_pass_statement};
    // The place in this list is the number that frames use to name a picture, so the order must be
    // kept and repeated references must stay.
    parsed->graph_pass.push_back(statement[0]);
  }
}

// x,y on picture 0, x,y,i on picture i; a lone field is the cell (0, 0) of picture 0.
AnimationFrame FrameFrom(const Statement& statement, int bad_value) {
  // The fields start at zero, so a statement of two fields keeps picture 0. For example, 3,1 is
  // column 3, row 1 of picture 0, and 3,1,2 is the same cell of picture 2.
  AnimationFrame frame;
  if (statement.size() >= 2) {
    frame.x = IntOr(statement[0], bad_value);
    frame.y = IntOr(statement[1], bad_value);
  }
  if (statement.size() >= 3) frame.image = IntOr(statement[2], bad_value);
  return frame;
}

Parsed::Unit ReadVersion2Unit(const std::string& name, const DataBlock& block, int width,
                              int height) {
  Parsed::Unit unit;
  unit.name = name;
  unit.interval = kVersion2DefaultInterval;
  unit.cell_width = width;
  unit.cell_height = height;
  const auto& statements = block.statements();
  for (size_t i = 0; i < statements.size(); ++i) {
    const Statement& s = statements[i];
    if (s[0] == "interval" && s.size() >= 2) {
      unit.interval = IntOr(s[1], AnimationData::kBadValue);
    } else if (s[0] == "repeat" && s.size() >= 2) {
      if (!ToFlag(s[1], &unit.repeat)) throw LayoutError{AnimationData::kBadValue};
    } else if (s[0] == "FrameDefS") {
      // The inner loop moves the outer index, so frame statements are not read again as settings.
      // It stops on "FrameDefE", which the outer loop then steps over; without that mark, the rest
      // of the block is taken as frames.
      for (++i; i < statements.size() && statements[i][0] != "FrameDefE"; ++i) {
        unit.frames.push_back(FrameFrom(statements[i], AnimationData::kBadValue));
      }
    }
  }
  return unit;
}

Parsed ReadVersion2(const DataBlock& root) {
  Parsed parsed;
  int width = 0;
  int height = 0;
  ReadSizeAndPictures(root, kVersion2Codes, &width, &height, &parsed);
  for (const auto& [name, child] : root.children()) {
    // In this version the animations sit beside the settings at the root, so every child except
    // these three is read as a unit, and these names cannot be used for animations.
    if (name == "version" || name == "size" || name == "graph_pass") continue;
    parsed.units.push_back(ReadVersion2Unit(name, *child, width, height));
  }
  return parsed;
}

// The statements of a "frame" block, up to the one that ends the list.
void ReadVersion3Frames(const DataBlock& frame_block, Parsed::Unit* unit) {
  for (const Statement& s : frame_block.statements()) {
    if (s.size() == 2 && s[0] == "coordinates") {
      // The last "coordinates" statement read decides for every frame of the unit, including those
      // listed before it. An unknown word changes nothing.
      if (s[1] == "pixcel") unit->frames_in_cells = false;
      if (s[1] == "block") unit->frames_in_cells = true;
      continue;
    }
    if (s.size() == 2 && s[0] == "AutomaticGeneration") {
      unit->generate_from = IntOr(s[1], AnimationData::kV3BadFrameValue);
      // Frames after this statement are not read, and those before it count only if the picture
      // number is negative.
      return;
    }
    // A statement of one field, or of four or more, closes the list, so a lone field is not a
    // frame here as it is in version 2.
    if (s.size() == 1 || s.size() >= 4) return;
    unit->frames.push_back(FrameFrom(s, AnimationData::kV3BadFrameValue));
  }
}

Parsed::Unit ReadVersion3Unit(const std::string& name, const DataBlock& block, int width,
                              int height) {
  Parsed::Unit unit;
  unit.name = name;
  unit.interval = kVersion3DefaultInterval;
  unit.cell_width = width;
  unit.cell_height = height;
  for (const Statement& s : block.statements()) {
    int a = 0;
    int b = 0;
    // An interval that does not convert is skipped and the default stays, whereas version 2 fails
    // the whole file for it.
    if (s[0] == "interval" && s.size() == 2 && ToStrictInt(s[1], &a)) {
      unit.interval = a;
    } else if (s[0] == "repeat" && s.size() == 2) {
      ToFlag(s[1], &unit.repeat);  // a value that does not convert leaves the default
    } else if (s[0] == "size" && s.size() == 3 && ToStrictInt(s[1], &a) && ToStrictInt(s[2], &b)) {
      // Zero means the size given for the whole file, and each side is decided separately: with a
      // file size of 64 by 64, a unit size of 0,32 gives cells of 64 by 32.
      if (a != 0) unit.cell_width = a;
      if (b != 0) unit.cell_height = b;
    }
  }
  ReadVersion3Frames(*Required(block, "frame", AnimationData::kV3NoFrame), &unit);
  return unit;
}

Parsed ReadVersion3(const DataBlock& block) {
  Parsed parsed;
  int width = 0;
  int height = 0;
  ReadSizeAndPictures(block, kVersion3Codes, &width, &height, &parsed);
  const auto animations = Required(block, "animation", AnimationData::kV3NoAnimation);
  for (const auto& [name, child] : animations->children()) {
    parsed.units.push_back(ReadVersion3Unit(name, *child, width, height));
  }
  return parsed;
}

Parsed ReadStandard(const DataScript& script) {
  const auto block = script.GetStandardBlock(kStandardId);
  if (!block) throw LayoutError{AnimationData::kStdNoBlock};
  const auto version = Required(*block, "version", AnimationData::kStdNoVersion);
  if (version->statements().empty() || HasNoField(version->statements().front())) {
    throw LayoutError{AnimationData::kStdNoVersionValue};
  }
  double number = 0;
  if (!ToVersion(version->statements().front()[0], &number)) {
    throw LayoutError{AnimationData::kStdBadVersion};
  }
  // There is no upper limit here: any version from 4 up is read with the version 3 layout.
  if (number < kStandardMinimumVersion) throw LayoutError{AnimationData::kStdVersionTooOld};
  return ReadVersion3(*block);
}

Parsed ReadAnyLayout(const DataScript& script) {
  if (script.IsStandardDataStructure()) return ReadStandard(script);
  const DataBlock& root = *script.GetRoot();
  const auto version = Required(root, "version", AnimationData::kNoVersionBlock);
  if (version->statements().empty()) throw LayoutError{AnimationData::kNoVersionStatement};
  const Statement& first = version->statements().front();
  if (HasNoField(first)) throw LayoutError{AnimationData::kNoVersionValue};
  double number = 0;
  if (!ToVersion(first[0], &number)) throw LayoutError{AnimationData::kBadValue};
  if (number < 2) throw LayoutError{AnimationData::kVersionTooOld};
  // Versions are compared as real numbers, so 2.5 is read as version 2 and 3.9 as version 3, while
  // 4 is refused unless the file uses the standard structure.
  if (number < 3) return ReadVersion2(root);
  if (number < 4) return ReadVersion3(root);
  throw LayoutError{AnimationData::kVersionTooNew};
}

int ResolvePicture(const std::string& reference, const GraphicTable* graphics) {
  if (graphics != nullptr) {
    // The table goes first, so an ID in it hides a picture file of the same name. Its handle is
    // returned as it is, and Build turns a negative one into -1.
    auto found = graphics->find(reference);
    if (found != graphics->end()) return found->second;
  }
  return kit::screen::FromFile(reference.c_str());
}

}  // namespace

int AnimationData::Load(const DataScript& script, const GraphicTable* graphics) {
  // ReadAnyLayout dereferences the root without a check, so an absent one has to be caught here.
  if (!script.GetRoot()) return kNoVersionBlock;
  try {
    return Build(ReadAnyLayout(script), graphics);
  } catch (const LayoutError& error) {
    return error.code;
  } catch (const std::out_of_range&) {
    return kMissingValue;
  }
}

int AnimationData::Build(const Parsed& parsed, const GraphicTable* graphics) {
  // One picture per listed reference (-1 when it failed), so frames can still name pictures
  // by their place in the list; the set keeps only the ones that loaded.
  std::vector<int> by_reference;
  images_.clear();
  for (const std::string& reference : parsed.graph_pass) {
    const int picture = ResolvePicture(reference, graphics);
    by_reference.push_back(picture >= 0 ? picture : -1);
    if (picture >= 0) images_.push_back(picture);
  }
  units_.clear();
  const int listed = static_cast<int>(parsed.graph_pass.size());
  for (const Parsed::Unit& source : parsed.units) {
    auto unit = std::make_unique<AnimationUnit>();
    unit->name = source.name;
    unit->interval = source.interval;
    unit->repeat = source.repeat;
    unit->cell_width = source.cell_width;
    unit->cell_height = source.cell_height;
    // A generation number beyond the list matches neither branch, so the unit is kept under its
    // name but has no frames.
    if (source.generate_from >= 0 && source.generate_from < listed) {
      int width = 0;
      const int picture = by_reference[static_cast<size_t>(source.generate_from)];
      if (picture >= 0 && unit->cell_width > 0 &&
          kit::screen::Size(picture, &width, nullptr) == 0) {
        // The strip is cut from the top row only, and a remainder narrower than a cell is dropped:
        // a width of 200 with cells of 64 gives 3 frames, at x = 0, 64 and 128.
        for (int k = 0; k < width / unit->cell_width; ++k) {
          unit->frames.push_back({source.generate_from, k * unit->cell_width, 0});
        }
      }
    } else if (source.generate_from < 0) {
      // The frame is copied because the conversion changes it in place, while the parsed data is
      // const.
      for (AnimationFrame frame : source.frames) {
        if (source.frames_in_cells && !CellToPixels(unit->cell_width, unit->cell_height, &frame)) {
          frame.image = -1;  // a cell that far out lies in no picture
        }
        // After this an image is either -1 or a valid index into by_reference, which the lookup
        // further down relies on.
        if (frame.image < 0 || frame.image >= listed) frame.image = -1;
        unit->frames.push_back(frame);
      }
    }
    unit->frame_count = static_cast<int>(unit->frames.size());
    // Entry 0 is a filler that shifts the pictures to start at 1, the way Animation counts its
    // frames. The list is therefore one longer than frame_count.
    unit->frame_graphics.assign(1, -1);
    for (const AnimationFrame& frame : unit->frames) {
      const int picture = frame.image >= 0 ? by_reference[static_cast<size_t>(frame.image)] : -1;
      // A frame on a missing picture draws nothing.
      unit->frame_graphics.push_back(
          picture >= 0
              ? kit::screen::Sub(picture, frame.x, frame.y, unit->cell_width, unit->cell_height)
              : -1);
    }
    units_.push_back(std::move(unit));
  }
  return kOk;
}

}  // namespace AnimLib
