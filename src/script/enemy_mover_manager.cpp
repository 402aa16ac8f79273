/*
 * Passes each mover request to a global function in one Lua state. Init has to succeed before
 * enemies are linked here; while there is no state the calls answer -1 without touching Lua.
 */
#include "script/enemy_mover_manager.h"

#include "base/log.h"
#include "script/script_call.h"
#include "script/script_states.h"
#include "world/enemy.h"

EnemyMoverManager& EnemyMoverManager::GetInstance() {
  static EnemyMoverManager instance;
  return instance;
}

EnemyMoverManager::EnemyMoverManager() : holder_(std::make_unique<LuaStateHolder>()) {
  Log("EnemyMoverManagerのインスタンスが作成されました。\n");
}

EnemyMoverManager::~EnemyMoverManager() {
  // Another manager may have taken the link since; only its own is cleared.
  if (GetEnemyMoverLink() == this) SetEnemyMoverLink(nullptr);
  Log("EnemyMoverManagerのインスタンスが破棄されました。\n");
}

int EnemyMoverManager::Init() {
  std::lock_guard<std::mutex> guard(lock_);
  ++generation_;
  holder_->SetState(script_states::CreateMoverState());
  holder_->AddFile(kCoroutineFile);
  holder_->AddFile(kMoverFile);
  if (holder_->Init() != 0) {
    Log("EnemyMoverManagerの初期化に失敗しました。:LuaStateの作成に失敗しました。\n");
    return -1;
  }
  initialized_ = true;
  SetEnemyMoverLink(this);
  Log("EnemyMoverManagerのが初期化されました。\n");
  return 0;
}

int EnemyMoverManager::CreateMover(const std::string& name, const std::shared_ptr<Enemy>& enemy) {
  if (state() == nullptr) return -1;
  return script_call::CallGlobal<int>(state(), "CreateMover", name, enemy);
}

int EnemyMoverManager::ExcuteMover(int id) {
  // Without scripts a mover has nothing to run: it counts as ended.
  if (state() == nullptr) return -1;
  // std::mutex is not recursive, so a script running here must not lead back to ExcuteMover or
  // Init. CreateMover and DeleteMover take no lock.
  std::lock_guard<std::mutex> guard(lock_);
  return script_call::CallGlobal<int>(state(), "ExcuteMover", id);
}

int EnemyMoverManager::DeleteMover(int id) {
  if (state() == nullptr) return -1;
  return script_call::CallGlobal<int>(state(), "DeleteMover", id);
}

void EnemyMoverManager::Reset() {
  // Counted even without a state, so Generation() changes on every Reset as it does on every Init.
  ++generation_;
  if (state() == nullptr) return;
  script_call::CallGlobal(state(), "InitEneMvrMgr");
  // Collecting only helps after InitEneMvrMgr: until then the scripts still refer to the movers.
  lua_gc(state(), LUA_GCCOLLECT, 0);
}
