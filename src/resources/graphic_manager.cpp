/*
 * Turns a two-column list into a table from text ID to kit picture handle, held by one shared
 * instance. Init reads the list and passes its rows to AddPicture, which loads the file and stores
 * the handle; GetGraphHandle then only looks the ID up, so Init has to come first.
 */
#include "resources/graphic_manager.h"

#include "base/log.h"
#include "kit/screen.h"
#include "resources/csv_data.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"

namespace {

constexpr size_t kListColumns = 2;

}  // namespace

GraphicManager& GraphicManager::GetInstance() {
  static GraphicManager instance;
  return instance;
}

GraphicManager::GraphicManager() { Log("GraphicManagerのインスタンスが作成されました。\n"); }

GraphicManager::~GraphicManager() { Log("GraphicManagerのインスタンスが破棄されました。\n"); }

int GraphicManager::Init() {
  CSVData rows;
  const int reason = FileLoadFuncs::LoadCSV(&rows, GraphicManager::kList);
  if (reason != 0) {
    Log("リストを読み込めませんでした。(reason:%d,name:%s)\n", reason, GraphicManager::kList);
    return -1;
  }
  const CSVList::Shape shape{GraphicManager::kList, kListColumns, 0, [](const CSVList::Row& row) {
                               Log("リストの項目数が不正です。(%d/2)\n",
                                   static_cast<int>(row.size()));
                             }};
  CSVList::ForEachRow(rows, shape, [this](const CSVList::Row& row) {
    AddPicture(row[0], row[1]);
    return true;
  });
  // Set even when single pictures failed to load: AddPicture logs such a row and adds nothing for
  // it.
  initialized_ = true;
  return 0;
}

void GraphicManager::AddPicture(const std::string& id, const std::string& file) {
  const int handle = FileLoadFuncs::CreateGraph(file);
  if (handle < 0) {
    Log("指定された画像が読み込めませんでした。(reason:%d ID:%s pass:%s)\n", handle, id.c_str(),
        file.c_str());
    return;
  }
  table_.emplace(id, handle);  // a repeated ID keeps its first picture
}

void GraphicManager::Reset() {
  // The table holds bare ints, so the pictures must be freed before clear drops their handles.
  for (const auto& [id, handle] : table_) kit::screen::Free(handle);
  table_.clear();
  initialized_ = false;
}

int GraphicManager::GetGraphHandle(const std::string& id) const {
  auto found = table_.find(id);
  if (found != table_.end()) return found->second;
  Log("GraphicManager::GetGraphHandle 存在しない画像が指定されました。(%s)\n", id.c_str());
  return -1;
}
