/*
 * Loads the action sets named in a CSV list and hands them out by name from one shared instance.
 * Init turns a row into a set by loading the action file in its second column and storing it under
 * the first. SetGraphicTable has to come before Init, because a set receives its picture table
 * just before its file is read.
 */
#include "world/action_data_admin.h"

#include <stdexcept>

#include "base/log.h"
#include "resources/csv_data.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"

namespace {

constexpr size_t kListColumns = 2;

}  // namespace

ActionDataAdmin& ActionDataAdmin::GetInstance() {
  static ActionDataAdmin instance;
  return instance;
}

ActionDataAdmin::ActionDataAdmin() { Log("ActiondataAdminのインスタンスが作成されました。\n"); }

void ActionDataAdmin::SetGraphicTable(const ActionData::GraphicTable& table) {
  graphics_ = table;
  has_graphics_ = true;
}

int ActionDataAdmin::Init() {
  try {
    CSVData rows;
    if (FileLoadFuncs::LoadCSV(&rows, ActionDataAdmin::kList) != 0) {
      Log("ActionDataAdminの初期化に失敗しました。アクションファイルリストの読み込みに失敗しました"
          "。%s\n",
          ActionDataAdmin::kList);
      // Drops anything read before the failure, so no partial list reaches the loop.
      rows.clear();
    }
    // Rows of another length are skipped without a line.
    CSVList::ForEachRow(rows, {ActionDataAdmin::kList, kListColumns, 0, nullptr},
                        [this](const CSVList::Row& row) {
                          if (sets_.count(row[0]) != 0)
                            return true;  // a repeated name keeps its first set
                          auto set = std::make_unique<ActionData>();
                          // The set keeps a pointer to this member, not a copy.
                          set->SetGraphicTable(has_graphics_ ? &graphics_ : nullptr);
                          // A broken file still registers its set, with the actions read before the
                          // fault.
                          FileLoadFuncs::LoadActionFile(set.get(), row[1]);
                          sets_.emplace(row[0], std::move(set));
                          return true;
                        });
  } catch (const std::out_of_range& e) {
    Log("ActionDataAdminの初期化に失敗しました。初期データが不足しています。(%s)\n", e.what());
    return -1;
  }
  Log("ActiondataAdminが初期化されました。\n");
  return 0;
}

void ActionDataAdmin::Reset() {
  // Must precede the clear: ActionData declares no destructor that would free its pictures.
  for (auto& [name, set] : sets_) set->FreePictures();
  sets_.clear();
  graphics_.clear();
  has_graphics_ = false;
}

ActionData* ActionDataAdmin::GetActionData(const std::string& name) {
  auto found = sets_.find(name);
  if (found == sets_.end()) throw std::out_of_range("ActionDataAdmin::GetActionData()");
  // The set stays owned here; the pointer dangles after Reset.
  return found->second.get();
}
