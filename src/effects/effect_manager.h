// Keeps the effects alive while they play. Effects made during a frame join at that frame's
// refresh; effects that finish leave at the refresh after they asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/effect.h"

class EffectRequests;
class Planet;

class EffectManager {
 public:
  static EffectManager& GetInstance();
  EffectManager();
  ~EffectManager();
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  // Marks the manager ready (done once by the start-up) and lets the world's requests for
  // sparks and bursts reach it.
  void Init();
  bool IsInitialized() const { return initialized_; }

  // A new effect of that kind, waiting for the next refresh; null (logged) when none was made.
  std::shared_ptr<Effect> Create(const std::string& kind, const std::string& init_id);
  // A "NormalEffect" (a row of "efct_list.csv") at planet coordinates (t, r), initialised; null
  // when it could not be made or its Init failed.
  std::shared_ptr<Effect> CreateNormal(const std::shared_ptr<Planet>& planet,
                                       const std::string& name, double t, double r);
  // 0, or -1 when the effect is not active.
  int Remove(const std::shared_ptr<Effect>& effect);
  // Called by Effect::Finish.
  void MarkFinished(const Effect* effect);
  // Lets new effects in and finished ones out; -1 before Init.
  int Refresh();
  // Drops every effect; -1 before Init.
  int Reset();

  void UpdateAll();
  void DrawAll();

  const std::vector<std::shared_ptr<Effect>>& active() const { return active_; }
  size_t pending_count() const { return pending_.size(); }

  // Takes an effect out of the pending list again (its Init failed).
  void Discard(const std::shared_ptr<Effect>& effect);

 private:
  bool IsActive(const Effect* effect) const;

  bool initialized_ = false;
  std::unique_ptr<EffectRequests> requests_;
  std::vector<std::shared_ptr<Effect>> active_;
  std::vector<std::shared_ptr<Effect>> pending_;
  std::vector<const Effect*> finished_;
};

// CreateNormal of the game's effect manager.
std::shared_ptr<Effect> CreateNormalEffect(const std::shared_ptr<Planet>& planet,
                                           const std::string& name, double t, double r);
// The effect of a character's death.
std::shared_ptr<Effect> CreateDieEffect(const std::shared_ptr<Planet>& planet, double t, double r);
