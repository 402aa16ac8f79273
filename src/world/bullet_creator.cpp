/*
 * Builds bullets by id from a CSV table. Init loads the list, AddRecord checks a row and stores it
 * as a record, and Create looks the id up and runs the maker registered for the record's motion.
 * The constructor registers the motions first, because a row naming an unknown one is refused.
 */
#include "world/bullet_creator.h"

#include <boost/lexical_cast.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"

namespace {

constexpr size_t kCellCount = 6;
constexpr size_t kHeaderRows = 1;

// C integer syntax (a 0x prefix reads hexadecimal, a leading 0 octal); the whole cell must be
// the number.
int ParseColor(const std::string& cell) {
  // strtol reads an empty cell as 0 and stops at its start, which is also its end, so the test
  // below would accept it.
  if (cell.empty()) throw boost::bad_lexical_cast();
  // strtol sets errno on overflow but does not clear it; an old ERANGE would make a good cell
  // fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(cell.c_str(), &end, 0);
  // "0x10" gives 16 and "010" gives 8, while "12a" is refused because reading stops at the "a".
  // The range test matters where long is wider than 32 bits.
  if (end != cell.c_str() + cell.size() || errno == ERANGE || value < INT32_MIN ||
      value > INT32_MAX) {
    throw boost::bad_lexical_cast();
  }
  return static_cast<int>(value);
}

// One template serves each motion class, as they all inherit Bullet's constructor.
template <typename T>
BulletCreator::Maker MakerOf() {
  return [](const BulletCreator::InitRecord& record) {
    return std::make_shared<T>(record.blend_mode, record.blend_param, record.color,
                               record.action_set);
  };
}

}  // namespace

BulletCreator::BulletCreator() {
  motions_["Straight"] = MakerOf<StraightBullet>();
  motions_["Guided"] = MakerOf<GuidedBullet>();
  motions_["Boomerang"] = MakerOf<Boomerang>();
}

int BulletCreator::Init() {
  CSVData rows;
  if (FileLoadFuncs::LoadCSV(&rows, kListName) != 0 || LoadInitData(rows) != 0) {
    Log("BulletCreatorの初期化に失敗しました。:初期化データの読み込みに失敗しました。\n");
    return -1;
  }
  initialized_ = true;
  Log("BulletCreatorを初期化しました。\n");
  return 0;
}

int BulletCreator::LoadInitData(const CSVData& rows) {
  const CSVList::Shape shape{
      kListName, kCellCount, kHeaderRows, [](const CSVList::Row& row) {
        Log("BulletCreator::LoadInitData()でエラーが発生しました。: "
            "ファイルから読み込んだデータのパラメータ数が一致しません。スキッ"
            "プして次のデータを読み込みます。(%s:%d/%d)\n",
            row.empty() ? "NULL" : row[0].c_str(), static_cast<int>(row.size()),
            static_cast<int>(kCellCount));
      }};
  int result = 0;
  CSVList::ForEachRow(rows, shape, [this, &result](const CSVList::Row& row) {
    // A row that cannot be converted ends the walk and fails the load, while a row of the wrong
    // length is only logged and skipped.
    result = AddRecord(row);
    return result == 0;
  });
  return result;
}

int BulletCreator::AddRecord(const std::vector<std::string>& row) {
  // Checked before storing, so that the motion lookup in Create finds its maker.
  if (motions_.count(row[1]) == 0) {
    Log("BulletCreator::LoadInitData()でエラーが発生しました。: "
        "初期化データの変換に失敗しました。指定された動作は存在しません。\n");
    return -1;
  }
  InitRecord record;
  try {
    record.motion = row[1];
    record.action_set = row[2];
    record.blend_mode = boost::lexical_cast<int>(row[3]);
    record.blend_param = boost::lexical_cast<int>(row[4]);
    record.color = ParseColor(row[5]);
  } catch (const boost::bad_lexical_cast&) {
    Log("BulletCreator::LoadInitData()でエラーが発生しました。: "
        "初期化データの変換に失敗しました。\n");
    return -1;
  }
  table_.emplace(row[0], record);  // a repeated id keeps its first row
  return 0;
}

std::shared_ptr<CharacterBase> BulletCreator::Create(const std::string& init_id) {
  const auto found = table_.find(init_id);
  // An unknown id gives null, not an exception.
  if (found == table_.end()) return nullptr;
  return motions_.at(found->second.motion)(found->second);
}
