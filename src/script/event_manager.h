// The story of a stage: events run over many frames in the event state, and triggers decided
// every frame by the trigger state start them. The game scene binds itself when a game starts.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "script/lua_state_holder.h"
#include "script/trigger.h"

class Game;

class EventManager {
 public:
  static constexpr const char* kCoroutineFile = "coroutine_manager.lua";
  static constexpr const char* kEventFile = "event_def.lua";
  static constexpr const char* kTriggerFile = "trigger_def.lua";

  static EventManager& GetInstance();
  EventManager();
  ~EventManager();
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // 0, -1 (the trigger state failed) or -2 (the event state failed).
  int Init();
  // Each binding cuts the scripts off from the game bound before: a script that kept that one
  // gets a Lua error instead of reaching a scene that may be gone.
  void SetGame(Game* game);
  // Active triggers go back to the pool, pending ones are dropped.
  void ClearTriggers();
  // Between games: triggers and pool dropped, "InitEveMgr", both states collected, ids from 0.
  void Reset();
  // "Process" once a frame; a Lua error inside it is logged and play goes on.
  void Update();
  int CreateEvent(const std::string& name, int param);
  // Empty (and logged) when the trigger script has no such trigger or no game is bound.
  std::shared_ptr<Trigger> CreateTrigger(const std::string& name);
  // The end-of-frame steps, in this order.
  void ExecuteTriggers();
  void AddPendingTriggers();
  void RemoveFinishedTriggers();

  Game* game() const { return game_; }
  // The bound game as the scripts get it: valid while it stays bound, null when none is.
  std::shared_ptr<Game> GameForScripts() const;
  lua_State* event_state() const { return event_holder_->state(); }
  lua_State* trigger_state() const { return trigger_holder_->state(); }
  bool initialized() const { return initialized_; }
  std::size_t ActiveTriggerCount() const { return triggers_.size(); }
  std::size_t PendingTriggerCount() const { return pending_.size(); }
  std::size_t PooledTriggerCount() const { return pool_.size(); }
  int next_trigger_id() const { return next_trigger_id_; }

 private:
  // Empties a retired trigger and puts it on the pool.
  void Retire(Trigger& trigger, const std::shared_ptr<Trigger>& held);

  Game* game_ = nullptr;
  std::unique_ptr<LuaStateHolder> event_holder_;
  std::unique_ptr<LuaStateHolder> trigger_holder_;
  int next_trigger_id_ = 0;
  std::unordered_map<int, std::shared_ptr<Trigger>> triggers_;
  std::list<std::shared_ptr<Trigger>> pending_;
  std::list<int> finished_;
  std::list<std::shared_ptr<Trigger>> pool_;
  bool initialized_ = false;
  // Lives as long as the current binding; the scripts' view of the game shares it.
  std::shared_ptr<int> binding_;
};
