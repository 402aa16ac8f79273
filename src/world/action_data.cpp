/*
 * Reads the brace-and-equals text of an action file into action units and cuts each unit's picture
 * into square cells. The text is decoded, split into tokens and checked for balanced braces; then
 * one loop follows the nesting by depth and block name. Values gather in a pending unit and a hit
 * area, which are handed up a level when their block closes. LoadActionFile feeds this reader from
 * a file, and FreePictures releases what the units hold.
 */
#include "world/action_data.h"

#include <cstdlib>
#include <string_view>

#include "base/log.h"
#include "kit/screen.h"
#include "resources/file_load_funcs.h"
#include "resources/text_decode.h"

namespace {

constexpr char kEndOfText = '\xFF';

bool IsSeparator(char c) { return c == ';' || c == '=' || c == '{' || c == '}'; }
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Tokens: the text between separators (blanks dropped, even inside a word) and each
// separator on its own. Text after the last separator is dropped.
std::vector<std::string> Tokenize(std::string_view text) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : text) {
    if (IsSeparator(c)) {
      // Empty text is pushed too: "tag=;" keeps an empty value in its place, so the reader still
      // finds key, "=" and value in a row.
      tokens.push_back(current);
      tokens.emplace_back(1, c);
      current.clear();
    } else if (!IsBlank(c)) {
      current += c;
    }
  }
  return tokens;
}

// The C library's reading of a number: leading digits, 0 when there are none.
int ToInt(const std::string& text) { return std::atoi(text.c_str()); }

// A key that matches none of these names changes nothing.
void SetHitAreaValue(const std::string& key, int value, HitAreaData& area) {
  if (key == "attribute") area.attribute = value;
  if (key == "x") area.x = value;
  if (key == "y") area.y = value;
  if (key == "radius") area.radius = value;
  if (key == "start_frame") area.start_frame = value;
  if (key == "end_frame") area.end_frame = value;
  if (key == "additional_param") area.additional_param = value;
  if (key == "matchless_time") area.matchless_time = value;
}

}  // namespace

int ActionData::ReadActionFileFromSeparatedString(const char* text, size_t length) {
  std::string_view bytes(text, length);
  // The end mark is looked for in the raw bytes, before decoding can change them.
  const size_t end = bytes.find(kEndOfText);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> tokens = Tokenize(text::DecodeResourceText(bytes));

  // Only the totals are compared, so "}{" passes this test; the depth checks in the loop keep such
  // text inside the bounds of names.
  int balance = 0;
  for (const auto& token : tokens) {
    if (token == "{") ++balance;
    if (token == "}") --balance;
  }
  std::vector<std::string> kept;
  for (auto& token : tokens) {
    if (token != ";") kept.push_back(std::move(token));
  }
  // Returns before a unit has been made, so the set stays as it was.
  if (balance != 0) return kUnbalancedBraces;

  int result = kOk;
  int depth = 0;
  std::string names[4] = {"None", "None", "None", "None"};  // block name by depth
  int current_size = kDefaultCellSize;
  PendingUnit pending;
  HitAreaData area;

  for (size_t i = 0; i < kept.size(); ++i) {
    const std::string& token = kept[i];
    if (token == "{") {
      // The block's name is the token just before its brace, as in "ActionData{". Deeper blocks
      // than names has room for are counted but not named.
      if (depth + 1 < 4) names[depth + 1] = i > 0 ? kept[i - 1] : "";
      ++depth;
      continue;
    }
    if (token == "}") {
      const std::string block = depth >= 1 && depth < 4 ? names[depth] : "";
      if (depth == 1 && block == "Property") {
        names[1] = "None";
        depth = 0;
      } else if (depth == 1 && block == "ActionData") {
        // The set's size is stored only when the block closes, but MakeUnit already uses
        // current_size for each unit. A "size" line must therefore stand before the units it is
        // meant for.
        size_ = current_size;
        unit_count_ = static_cast<int>(units_.size());
        names[1] = "None";
        current_size = kDefaultCellSize;
        depth = 0;
      } else if (depth == 2 && block == "ActionDataUnit") {
        // A unit that fails does not stop the reading: later units are still added, and the result
        // code reports the failure at the end. The pending values are reset either way, so none
        // leak into the next unit.
        if (!MakeUnit(pending, current_size)) result = kBadFile;
        pending = PendingUnit{};
        depth = 1;
      } else if (depth == 3 && block == "HitAreaData") {
        pending.hit_areas.push_back(area);
        // Starts the next area from zeros, so keys it leaves out do not inherit this area's
        // values.
        area = HitAreaData{};
        depth = 2;
      }
      continue;
    }
    // Only a key followed by "=" and a value is taken; other tokens, such as block names, are
    // passed over one at a time.
    if (i + 2 >= kept.size() || kept[i + 1] != "=") continue;
    const std::string& value = kept[i + 2];
    const std::string block = depth >= 1 && depth < 4 ? names[depth] : "";
    if (depth == 1 && block == "Property") {
      if (token == "kind" && value != "ActionFile") result = kBadFile;
    } else if (depth == 1 && block == "ActionData") {
      if (token == "size") current_size = ToInt(value);
    } else if (depth == 2 && block == "ActionDataUnit") {
      if (token == "tag") pending.tag = value;
      if (token == "graphic_filename") pending.graphic_filename = value;
      if (token == "interval") pending.interval = ToInt(value);
      if (token == "repeat_flag") pending.repeat = ToInt(value) != 0;
    } else if (depth == 3 && block == "HitAreaData") {
      SetHitAreaValue(token, ToInt(value), area);
    }
    // Together with the loop's own step this skips all three tokens: a key at index 4 has its
    // value at 6, and reading goes on at 7.
    i += 2;  // the value is used up
  }
  return result;
}

int ActionData::LoadPicture(const std::string& name) {
  if (graphics_ != nullptr) {
    auto found = graphics_->find(name);
    if (found != graphics_->end()) return found->second;
  }
  const int picture = kit::screen::FromFile(name.c_str());
  // Only pictures loaded here are noted, which is how FreePictures can leave those of the table
  // alone.
  if (picture >= 0) loaded_pictures_.push_back(picture);
  return picture;
}

void ActionData::FreePictures() {
  for (const auto& unit : units_) {
    // Starts at 1 because entry 0 is the whole picture: it belongs either to the table or to
    // loaded_pictures_, and the latter is freed below. Starting at 0 would free it twice.
    for (size_t i = 1; i < unit->graphics.size(); ++i) kit::screen::Free(unit->graphics[i]);
  }
  for (int picture : loaded_pictures_) kit::screen::Free(picture);
  units_.clear();
  loaded_pictures_.clear();
  unit_count_ = 0;
}

bool ActionData::MakeUnit(const PendingUnit& pending, int cell_size) {
  const int picture = LoadPicture(pending.graphic_filename);
  if (picture < 0) {
    Log("ActionData::ReadActionFileFromSeparatedString "
        "画像ファイルを読み込めませんでした。(%s,%s)\n",
        pending.tag.c_str(), pending.graphic_filename.c_str());
    return false;
  }
  auto unit = std::make_unique<ActionDataUnit>();
  unit->name = pending.tag;
  unit->interval = pending.interval;
  unit->repeat = pending.repeat;
  unit->hit_areas = pending.hit_areas;
  // The whole picture goes in first, so that the cells start at index 1 and match the 1-based
  // frame numbers.
  unit->graphics.push_back(picture);
  int width = 0;
  int height = 0;
  kit::screen::Size(picture, &width, &height);
  // A size of 0, which ToInt also gives for text without digits, would divide by zero; such a unit
  // keeps a frame count of 0.
  if (cell_size > 0) {
    // Cells row by row; a rest narrower than a cell at the right or bottom is not used.
    const int columns = width / cell_size;
    // A picture of 100 by 64 with cells of 32 gives 3 columns and 2 rows, so 6 frames; frame 4 is
    // the first cell of the second row.
    const int rows = height / cell_size;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        unit->graphics.push_back(
            kit::screen::Sub(picture, column * cell_size, row * cell_size, cell_size, cell_size));
      }
    }
    unit->frame_count = columns * rows;
  }
  units_.push_back(std::move(unit));
  return true;
}

namespace FileLoadFuncs {

int LoadActionFile(ActionData* action, const std::string& name) {
  if (action == nullptr) return kNoTarget;
  // The size is passed along with the text, so the buffer needs no closing zero.
  return WithFile(name, [action](const trevok::File& file) {
    const int result =
        action->ReadActionFileFromSeparatedString(file.data.get(), static_cast<size_t>(file.size));
    return result < 0 ? result : kOk;
  });
}

}  // namespace FileLoadFuncs
