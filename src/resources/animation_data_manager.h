// The loaded animation sets by name, shared by every effect that plays them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "resources/animation_data.h"

namespace AnimLib {

class AnimationDataManager {
 public:
  // The list of animation sets the start-up loads: name and file of each.
  static constexpr const char* kList = "animation_list.csv";
  static AnimationDataManager& GetInstance();

  void Clear();
  // A copy of the graphic manager's table, through which files name their pictures.
  void SetGraphicTable(const GraphicTable& table);
  bool HasGraphicTable() const { return has_graphic_table_; }

  // The stored set of that name; otherwise the bytes are read, and the set is stored and
  // returned when they were a good animation file (null when not).
  std::shared_ptr<AnimationData> LoadAnimationFromMemory(const std::string& name, const char* data,
                                                         size_t size);
  // The stored set; otherwise `name` is read as a file path. A file that fails gives an empty
  // set that is not stored, so the next call tries again.
  std::shared_ptr<AnimationData> GetAnimationData(const std::string& name);

 private:
  // Reads the script into a new set; null (after the log line) when the file is bad.
  std::shared_ptr<AnimationData> Interpret(const std::string& name, const DataScript& script);

  std::unordered_map<std::string, std::shared_ptr<AnimationData>> sets_;
  GraphicTable graphics_;
  bool has_graphic_table_ = false;
};

}  // namespace AnimLib
