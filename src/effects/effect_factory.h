// Effects by kind name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "world/creator_template.h"
#include "effects/effect.h"

class EffectFactory {
 public:
  static EffectFactory& GetInstance();
  EffectFactory();
  ~EffectFactory();

  // Registers the game's effect kinds and initialises their creators; 0.
  int Init();
  // Null for a kind that is not registered or an init id its creator does not know.
  std::shared_ptr<Effect> Create(const std::string& kind, const std::string& init_id);
  // Adds or replaces a kind (the game's kinds are added by Init).
  void Register(const std::string& kind, std::unique_ptr<CreatorTemplate<Effect>> creator);
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
  std::unordered_map<std::string, std::unique_ptr<CreatorTemplate<Effect>>> creators_;
};
