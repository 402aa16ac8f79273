/*
 * Keeps one shared copy of each animation set by name, so that a file is interpreted once and its
 * pictures are cut once. Both loading methods look in the store first, then pass a DataScript
 * through Interpret and keep only sets that loaded without error. A picture table has to be set
 * before a load to have any effect on it.
 */
#include "resources/animation_data_manager.h"

#include "base/log.h"
#include "kit/system.h"
#include "resources/data_script.h"

namespace AnimLib {

AnimationDataManager& AnimationDataManager::GetInstance() {
  static AnimationDataManager instance;
  return instance;
}

void AnimationDataManager::Clear() {
  // Only the store's references are dropped; an Animation still holding a set keeps it alive.
  sets_.clear();
  graphics_.clear();
  has_graphic_table_ = false;
}

void AnimationDataManager::SetGraphicTable(const GraphicTable& table) {
  graphics_ = table;
  has_graphic_table_ = true;
}

std::shared_ptr<AnimationData> AnimationDataManager::Interpret(const std::string& name,
                                                               const DataScript& script) {
  auto set = std::make_shared<AnimationData>();
  const int result = set->Load(script, has_graphic_table_ ? &graphics_ : nullptr);
  if (result == AnimationData::kOk) return set;
  char line[512];
  std::snprintf(
      line, sizeof line,
      "アニメーションファイルの読み込みでエラーが発生しました。ファイル:%s,エラー番号:%d\n",
      name.c_str(), result);
  Log("%s", line);
  kit::sys::DebugPrint(line);
  return nullptr;
}

std::shared_ptr<AnimationData> AnimationDataManager::LoadAnimationFromMemory(
    const std::string& name, const char* data, size_t size) {
  auto stored = sets_.find(name);
  // A stored set wins over the bytes passed in, so new data under a known name is ignored until
  // Clear.
  if (stored != sets_.end()) return stored->second;
  DataScript script;
  script.LoadFromMemory(data, size);  // an unbalanced brace raises and is not caught here
  auto set = Interpret(name, script);
  if (set) sets_.emplace(name, set);
  return set;
}

std::shared_ptr<AnimationData> AnimationDataManager::GetAnimationData(const std::string& name) {
  auto stored = sets_.find(name);
  if (stored != sets_.end()) return stored->second;
  DataScript script;
  script.LoadFromFile(name);
  auto set = Interpret(name, script);
  // A failed load answers an empty set, not null, so Animation::SetAnimationData still succeeds
  // and it is SetAnimation that returns -1. The empty set is not stored, so the next request tries
  // the file again.
  if (!set) return std::make_shared<AnimationData>();
  sets_.emplace(name, set);
  return set;
}

}  // namespace AnimLib
