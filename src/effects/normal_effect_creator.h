// The effects of "efct_list.csv": each row names an effect and the animation it plays.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include "effects/effect.h"
#include "world/creator_template.h"

class NormalEffectCreator : public CreatorTemplate<Effect> {
 public:
  static constexpr int kAnimationEffect = 1;
  static constexpr const char* kList = "efct_list.csv";

  int Init() override;
  std::shared_ptr<Effect> Create(const std::string& name) override;
  bool Has(const std::string& name) override { return effects_.count(name) != 0; }

 private:
  int LoadList();

  // Effect name -> (effect type, parameter).
  std::unordered_map<std::string, std::pair<int, std::string>> effects_;
};
