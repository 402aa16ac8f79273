#include "world/enemy_creator.h"

#include <boost/lexical_cast.hpp>

#include "base/log.h"
#include "resources/file_load_funcs.h"
#include "world/enemy.h"

namespace {

constexpr size_t kCellCount = 7;
// A defeated enemy's energy falls as up to a hundred balls that grow with their worth; past
// this (twenty bosses' worth) the balls would only grow past the screen, every one of them
// drawn every frame, so a larger drop counts as this much.
constexpr int kLargestDropValue = 100000;

}  // namespace

int EnemyCreator::Init() {
  CSVData rows;
  if (FileLoadFuncs::LoadCSV(&rows, kListName) != 0 || LoadInitData(rows) != 0) {
    Log("EnemyCreatorの初期化に失敗しました。\n");
    return -1;
  }
  initialized_ = true;
  Log("EnemyCreatorを初期化しました。\n");
  return 0;
}

int EnemyCreator::LoadInitData(const CSVData& rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.size() != kCellCount) {
      Log("EnemyCreator::LoadInitData()でエラーが発生しました。: "
          "ファイルから読み込んだデータのパラメータ数が一致しません。スキップして次のデータを読み込"
          "みます。(%s:%d/%d)\n",
          row.empty() ? "NULL" : row[0].c_str(), static_cast<int>(row.size()),
          static_cast<int>(kCellCount));
      continue;
    }
    InitRecord record;
    try {
      record.max_hp = boost::lexical_cast<int>(row[1]);
      record.friction = boost::lexical_cast<double>(row[2]);
      record.matchless_time = boost::lexical_cast<int>(row[3]);
      record.drop_value = boost::lexical_cast<int>(row[4]);
    } catch (const boost::bad_lexical_cast&) {
      Log("EnemyCreator::LoadInitData()でエラーが発生しました。: "
          "初期化データの変換に失敗しました。\n");
      return -1;
    }
    if (record.drop_value > kLargestDropValue) {
      Log("EnemyCreator::LoadInitData() \"%s\"の%sのドロップ値%dは大きすぎます。%dとします。\n",
          kListName, row[0].c_str(), record.drop_value, kLargestDropValue);
      record.drop_value = kLargestDropValue;
    }
    record.mover_name = row[5];
    record.action_set = row[6];
    table_.emplace(row[0], record);  // a repeated id keeps its first row
  }
  return 0;
}

std::shared_ptr<CharacterBase> EnemyCreator::Create(const std::string& init_id) {
  const auto found = table_.find(init_id);
  if (found == table_.end()) return nullptr;
  const InitRecord& record = found->second;
  // Enemy::Init needs shared ownership, hence make_shared. Friction is the third cell but the last
  // argument.
  return std::make_shared<Enemy>(record.max_hp, record.matchless_time, record.drop_value,
                                 record.mover_name, record.action_set, record.friction);
}
