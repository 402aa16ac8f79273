// Enemy kinds by init id, from "EnemyData.csv": hit points, friction, invincibility after a
// hit, the energy they drop, the mover script that drives them and their action set.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "resources/csv_data.h"
#include "world/character_base.h"
#include "world/creator_template.h"

class EnemyCreator : public CreatorTemplate<CharacterBase> {
 public:
  static constexpr const char* kListName = "EnemyData.csv";

  struct InitRecord {
    int max_hp = 0;
    double friction = 0;
    int matchless_time = 0;
    int drop_value = 0;
    std::string mover_name;
    std::string action_set;
  };

  // Loads the list; 0, or -1 (logged) when it could not be read or a cell did not convert.
  int Init() override;
  // An enemy of that kind, not yet initialised; null for an unknown id.
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override;
  bool Has(const std::string& init_id) override { return table_.count(init_id) != 0; }

  // Reads the rows of a list (the first row is its header): rows of the wrong length are
  // skipped, a cell that does not convert ends the reading with -1. Rows read before stay.
  int LoadInitData(const CSVData& rows);

  const std::unordered_map<std::string, InitRecord>& table() const { return table_; }

 private:
  std::unordered_map<std::string, InitRecord> table_;
};
