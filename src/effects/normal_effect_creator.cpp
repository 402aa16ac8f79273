/*
 * Builds effects by name from a list. Init has LoadList fill effects_ with a type and a parameter
 * for each accepted row, and Create looks a name up there and gives the parameter to a new
 * AnimationEffect. Until Init has run, no name is found.
 */
#include "effects/normal_effect_creator.h"

#include <stdexcept>

#include "base/log.h"
#include "effects/animation_effect.h"
#include "resources/csv_data.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"

namespace {

constexpr size_t kColumns = 3;

}  // namespace

int NormalEffectCreator::Init() {
  if (LoadList() != 0) {
    Log("NormalEffectCreatorの初期化に失敗しました。NormalEffectリストの読み込みに失敗しました。"
        "\n");
    return -1;
  }
  initialized_ = true;
  Log("NormalEffectCreatorが初期化されました。\n");
  return 0;
}

int NormalEffectCreator::LoadList() {
  try {
    CSVData rows;
    if (FileLoadFuncs::LoadCSV(&rows, NormalEffectCreator::kList) != 0) return -2;
    const CSVList::Shape shape{NormalEffectCreator::kList, kColumns, 0,
                               [](const CSVList::Row& row) {
                                 Log("リストの項目数が不正です。(%d/%d)\n",
                                     static_cast<int>(row.size()), static_cast<int>(kColumns));
                               }};
    CSVList::ForEachRow(rows, shape, [this](const CSVList::Row& row) {
      if (row[1] != "AnimationEffect") {
        Log("NormalEffectの種類が不正です。(%s)\n", row[1].c_str());
        return true;
      }
      // emplace keeps the first entry when a name appears twice, so a later row with the same name
      // changes nothing.
      effects_.emplace(row[0], std::make_pair(kAnimationEffect, row[2]));
      return true;
    });
  } catch (const std::out_of_range& e) {
    Log("初期データが不足しています。(%s)\n", e.what());
    return -1;
  }
  return 0;
}

// An unknown name gives null, which callers must expect. Each successful call makes a new object,
// so two effects of one name share no state.
std::shared_ptr<Effect> NormalEffectCreator::Create(const std::string& name) {
  auto found = effects_.find(name);
  if (found == effects_.end() || found->second.first != kAnimationEffect) return nullptr;
  return std::make_shared<AnimationEffect>(found->second.second);
}
