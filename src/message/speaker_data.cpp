/*
 * Builds a SpeakerData from one script block: the name, the face sheet and the expression cells
 * cut from it. Load checks the parts in order and gives up with a log line at the first one
 * missing, while a bad expression record is only logged and skipped by AddExpression. A speaker
 * can therefore load with no expression but the whole sheet, and its default expression then stays
 * -1.
 */
#include "message/speaker_data.h"

#include <charconv>
#include <limits>

#include "base/log.h"
#include "kit/screen.h"
#include "message/message_line.h"
#include "resources/data_script.h"
#include "resources/graphic_manager.h"

namespace {

constexpr const char* kIncomplete =
    "MessageWindowManager::LoadMessageFromFile:話者定義が不完全です。";

struct FaceSheet {
  std::string graphic_id;
  int cell_width = 0;
  int cell_height = 0;
  bool has_pass = false;
  bool has_size = false;
};

// Succeeds only when the number takes up the whole text, so "12a", "+3" and an empty field are
// refused. The value may already be overwritten when this answers false, as "12a" stores 12 first.
bool ParseWholeInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && stop == end;
}

std::string ReadName(const DataBlock& block) {
  for (const auto& record : block.statements()) {
    if (record.size() >= 2 && record[0] == "name") return record[1];
  }
  // Load compares against this same word to detect a missing name, so a speaker whose name is
  // literally "NULL" is refused too.
  return "NULL";
}

FaceSheet ReadFaceSheet(const DataBlock* graphic) {
  FaceSheet sheet;
  if (graphic == nullptr) return sheet;
  for (const auto& record : graphic->statements()) {
    if (record.size() >= 2 && record[0] == "pass" && !sheet.has_pass) {
      sheet.graphic_id = record[1];
      sheet.has_pass = true;
    } else if (record.size() >= 3 && record[0] == "size" && !sheet.has_size) {
      // The flag is set only by two positive numbers, so after a malformed size record a later one
      // still gets its chance; after a good one, further size records are ignored.
      sheet.has_size = ParseWholeInt(record[1], &sheet.cell_width) &&
                       ParseWholeInt(record[2], &sheet.cell_height) && sheet.cell_width > 0 &&
                       sheet.cell_height > 0;
    }
  }
  return sheet;
}

// One expression record: name, column, row of its cell on the sheet.
void AddExpression(SpeakerData& speaker, const std::string& id, const DataBlock::Statement& record,
                   int sheet, const FaceSheet& size) {
  if (record.size() < 3) {
    Log("MessageWindowManager::LoadMessageFromFile:表情定義の値が足りません。(%s,%s)\n", id.c_str(),
        record.empty() ? "" : record[0].c_str());
    return;
  }
  int column = 0;
  int row = 0;
  const bool numbers = ParseWholeInt(record[1], &column) && ParseWholeInt(record[2], &row);
  // A cell so far out that its corner is past what an int holds lies on no sheet.
  const long long x = static_cast<long long>(column) * size.cell_width;
  const long long y = static_cast<long long>(row) * size.cell_height;
  const bool on_sheet = x >= 0 && y >= 0 && x <= std::numeric_limits<int>::max() &&
                        y <= std::numeric_limits<int>::max();
  const int picture = numbers && on_sheet
                          ? kit::screen::Sub(sheet, static_cast<int>(x), static_cast<int>(y),
                                             size.cell_width, size.cell_height)
                          : -1;
  if (picture < 0) {
    Log("%s表情画像の読み込みに失敗しました。(%s,%d,%d)\n", kIncomplete, id.c_str(),
        MessageLine::ReadInt(record[1]), MessageLine::ReadInt(record[2]));
    return;
  }
  // emplace keeps the first entry of a name, so a repeated expression does not replace the earlier
  // picture, and a record called "original" cannot displace the whole sheet, which Load stores
  // first.
  speaker.expressions.emplace(record[0], picture);
  if (speaker.default_expression == -1) speaker.default_expression = picture;
}

}  // namespace

std::shared_ptr<SpeakerData> SpeakerData::Load(const std::string& id, const DataBlock& block) {
  auto speaker = std::make_shared<SpeakerData>();
  speaker->name = ReadName(block);
  if (speaker->name == "NULL") {
    Log("%s名前が定義されていません。(%s)\n", kIncomplete, id.c_str());
    return nullptr;
  }
  const std::shared_ptr<DataBlock> graphic = block.FindChild("graphic");
  const FaceSheet sheet = ReadFaceSheet(graphic.get());
  if (!sheet.has_pass) {
    Log("%s画像パスが定義されていません。(%s)\n", kIncomplete, id.c_str());
    return nullptr;
  }
  if (!sheet.has_size) {
    Log("%s画像サイズが定義されていません。(%s)\n", kIncomplete, id.c_str());
    return nullptr;
  }
  const int picture = GraphicManager::GetInstance().GetGraphHandle(sheet.graphic_id);
  if (picture < 0) {
    Log("%s画像の読み込みに失敗しました。(%s,%s)\n", kIncomplete, id.c_str(),
        sheet.graphic_id.c_str());
    return nullptr;
  }
  speaker->expressions.emplace(kOriginalExpression, picture);
  // The graphic block cannot be null here, because has_pass is set only from a record inside it.
  const std::shared_ptr<DataBlock> expressions = graphic->FindChild("expression");
  if (!expressions) {
    Log("%s表情定義が存在しません。(%s)\n", kIncomplete, id.c_str());
    return nullptr;
  }
  for (const auto& record : expressions->statements()) {
    AddExpression(*speaker, id, record, picture, sheet);
  }
  return speaker;
}
