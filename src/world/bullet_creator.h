// Bullet kinds by init id, from "BulletInitData.csv": motion, action set, blend and colour.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/csv_data.h"
#include "world/bullet.h"
#include "world/creator_template.h"

class BulletCreator : public CreatorTemplate<CharacterBase> {
 public:
  static constexpr const char* kListName = "BulletInitData.csv";

  struct InitRecord {
    std::string motion;
    std::string action_set;
    int blend_mode = 0;
    int blend_param = 0;
    int color = 0;
  };
  using Maker = std::function<std::shared_ptr<Bullet>(const InitRecord&)>;

  BulletCreator();

  // Registers the motions and loads the list; 0, or -1 (logged) when the list could not be read
  // or a row could not be used.
  int Init() override;
  // A bullet of that kind; null for an unknown id.
  std::shared_ptr<CharacterBase> Create(const std::string& init_id) override;
  bool Has(const std::string& init_id) override { return table_.count(init_id) != 0; }

  // Reads the rows of a list (the first row is its header): 0, or -1 at the first row that
  // cannot be used. Rows read before it stay.
  int LoadInitData(const CSVData& rows);

  const std::unordered_map<std::string, InitRecord>& table() const { return table_; }

 private:
  // One data row into the table; -1 (logged) when its motion is unknown or a cell is no number.
  int AddRecord(const std::vector<std::string>& row);

  std::map<std::string, Maker> motions_;
  std::unordered_map<std::string, InitRecord> table_;
};
