// The Lua state in which every enemy's mover lives. Enemies reach it through their mover link:
// "CreateMover" when an enemy starts, "ExcuteMover" once per normal update, "DeleteMover"
// when it dies or blows up. Ids and coroutines are the scripts' business.
#pragma once

#include <lua.h>

#include <memory>
#include <mutex>
#include <string>

#include "script/lua_state_holder.h"
#include "world/enemy_mover_link.h"

class EnemyMoverManager : public EnemyMoverLink {
 public:
  static constexpr const char* kCoroutineFile = "coroutine_manager.lua";
  static constexpr const char* kMoverFile = "EnemyMover.lua";

  static EnemyMoverManager& GetInstance();
  EnemyMoverManager();
  ~EnemyMoverManager() override;
  EnemyMoverManager(const EnemyMoverManager&) = delete;
  EnemyMoverManager& operator=(const EnemyMoverManager&) = delete;

  // Builds the mover state, runs its scripts and becomes the enemies' mover link; 0, or -1
  // (logged) when a script could not be run.
  int Init();

  // A Lua error or a result that is not a number raises ScriptError.
  int CreateMover(const std::string& name, const std::shared_ptr<Enemy>& enemy) override;
  int ExcuteMover(int id) override;
  int DeleteMover(int id) override;
  // Between games: the scripts drop every mover and the state is collected.
  void Reset();
  long Generation() const override { return generation_; }

  lua_State* state() const { return holder_->state(); }
  bool initialized() const { return initialized_; }

 private:
  std::mutex lock_;
  bool initialized_ = false;
  long generation_ = 0;
  std::unique_ptr<LuaStateHolder> holder_;
};
