#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "world/action_data.h"

// Every action set by name, loaded at start-up from "action_list.csv".
class ActionDataAdmin {
 public:
  static constexpr const char* kList = "action_list.csv";
  static ActionDataAdmin& GetInstance();
  ActionDataAdmin();

  // A copy of the graphic manager's table, through which action files name their pictures.
  void SetGraphicTable(const ActionData::GraphicTable& table);
  int Init();
  // Frees every set's pictures and forgets the sets and the graphic table.
  void Reset();
  // Raises std::out_of_range for a name that is not registered.
  ActionData* GetActionData(const std::string& name);
  bool Has(const std::string& name) const { return sets_.count(name) != 0; }
  // Registers a set made elsewhere (tests build theirs in memory); a name already taken keeps
  // its first set.
  void Add(const std::string& name, std::unique_ptr<ActionData> set) {
    sets_.emplace(name, std::move(set));
  }

 private:
  std::unordered_map<std::string, std::unique_ptr<ActionData>> sets_;
  ActionData::GraphicTable graphics_;
  bool has_graphics_ = false;
};
