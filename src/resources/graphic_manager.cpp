#include "resources/graphic_manager.h"

#include "base/log.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"

namespace {

constexpr const char* kList = "graph_list.csv";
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
  const int reason = FileLoadFuncs::LoadCSV(&rows, kList);
  if (reason != 0) {
    Log("リストを読み込めませんでした。(reason:%d,name:%s)\n", reason, kList);
    return -1;
  }
  for (const auto& row : rows) {
    if (row.size() != kListColumns) {
      Log("リストの項目数が不正です。(%d/2)\n", static_cast<int>(row.size()));
      continue;
    }
    const std::string& id = row[0];
    const std::string& file = row[1];
    const int handle = FileLoadFuncs::CreateGraph(file);
    if (handle < 0) {
      Log("指定された画像が読み込めませんでした。(reason:%d ID:%s pass:%s)\n", handle, id.c_str(),
          file.c_str());
      continue;
    }
    table_.emplace(id, handle);  // a repeated ID keeps its first picture
  }
  initialized_ = true;
  return 0;
}

int GraphicManager::GetGraphHandle(const std::string& id) const {
  auto found = table_.find(id);
  if (found != table_.end()) return found->second;
  Log("GraphicManager::GetGraphHandle 存在しない画像が指定されました。(%s)\n", id.c_str());
  return -1;
}
