/*
 * Runs a stage's events in one Lua state and decides its triggers in another. A trigger goes from
 * CreateTrigger into pending_, then into triggers_, and its id into finished_ once it fires or
 * fails; removal puts the object on pool_, where CreateTrigger picks it up again. Scripts get the
 * game through a pointer tied to binding_, which each SetGame replaces. ExecuteTriggers,
 * AddPendingTriggers and RemoveFinishedTriggers run in that order, so a new trigger is first
 * decided on the next pass.
 */
#include "script/event_manager.h"

#include <vector>

#include "base/log.h"
#include "script/script_call.h"
#include "script/script_states.h"

namespace {

// What "ExcuteTrigger" answers for a trigger whose condition holds.
constexpr int kTriggerFires = 1;
// What CreateEvent answers while the event scripts are not loaded.
constexpr int kNoScripts = -1;

}  // namespace

EventManager& EventManager::GetInstance() {
  static EventManager instance;
  return instance;
}

EventManager::EventManager()
    : event_holder_(std::make_unique<LuaStateHolder>()),
      trigger_holder_(std::make_unique<LuaStateHolder>()) {
  Log("EventManagerのインスタンスが作成されました。\n");
}

EventManager::~EventManager() { Log("EventManagerのインスタンスが破棄されました。\n"); }

int EventManager::Init() {
  // Stays false unless both states come up, also when an earlier Init had succeeded.
  initialized_ = false;
  // Fresh holders, so that a second Init runs each file once.
  trigger_holder_ = std::make_unique<LuaStateHolder>();
  trigger_holder_->SetState(script_states::CreateTriggerState());
  trigger_holder_->AddFile(kTriggerFile);
  if (trigger_holder_->Init() != 0) return -1;

  event_holder_ = std::make_unique<LuaStateHolder>();
  event_holder_->SetState(script_states::CreateEventState());
  event_holder_->AddFile(kCoroutineFile);
  event_holder_->AddFile(kEventFile);
  if (event_holder_->Init() != 0) return -2;
  initialized_ = true;
  return 0;
}

void EventManager::SetGame(Game* game) {
  game_ = game;
  // The number is never read; only the lifetime of this token counts. A new one is made even for
  // the same game, so pointers given out earlier expire with the old token.
  binding_ = game != nullptr ? std::make_shared<int>(0) : nullptr;
}

std::shared_ptr<Game> EventManager::GameForScripts() const {
  if (game_ == nullptr) return nullptr;
  // Shares ownership of the token while pointing at the game, so releasing it never deletes the
  // game.
  return std::shared_ptr<Game>(binding_, game_);
}

void EventManager::Retire(Trigger& trigger, const std::shared_ptr<Trigger>& held) {
  trigger.events_.clear();
  trigger.in_use_ = false;
  trigger.game_ = nullptr;
  // Copies the pointer, so the trigger outlives its entry in triggers_, which the callers drop
  // afterwards.
  pool_.push_back(held);
}

void EventManager::ClearTriggers() {
  pending_.clear();
  // A pooled trigger keeps its id, so an id left here would remove the trigger's next use.
  finished_.clear();
  for (auto& [id, trigger] : triggers_) {
    if (trigger->in_use_) Retire(*trigger, trigger);
  }
  triggers_.clear();
}

void EventManager::Reset() {
  pending_.clear();
  finished_.clear();
  triggers_.clear();
  if (event_state() != nullptr) script_call::CallGlobal(event_state(), "InitEveMgr");
  pool_.clear();
  if (event_state() != nullptr) lua_gc(event_state(), LUA_GCCOLLECT, 0);
  if (trigger_state() != nullptr) lua_gc(trigger_state(), LUA_GCCOLLECT, 0);
  // Ids can start over only because every container of triggers was emptied above; a trigger left
  // in triggers_ would be replaced by a new one with its id.
  next_trigger_id_ = 0;
}

void EventManager::Update() {
  if (event_state() == nullptr) return;
  try {
    script_call::CallGlobal(event_state(), "Process");
  } catch (const ScriptError& e) {
    // The story must not stop the game: the same event fails again next frame, logged again.
    Log("EventManager::Update Lua関数\"Process\"の呼び出しでエラーが発生しました。(%s)\n",
        e.what());
  }
}

int EventManager::CreateEvent(const std::string& name, int param) {
  // Without its scripts (before Init) no event exists.
  int result = kNoScripts;
  if (event_state() != nullptr) {
    result =
        script_call::CallGlobal<int>(event_state(), "CreateEvent", name, GameForScripts(), param);
    script_call::CallGlobal<int>(event_state(), "GetCount");
  }
  if (result < 0) {
    Log("EventManager::CreateEvent 存在しないイベントが指定されました。(%d,%s)\n", result,
        name.c_str());
  }
  return result;
}

std::shared_ptr<Trigger> EventManager::CreateTrigger(const std::string& name) {
  if (trigger_state() == nullptr ||
      !script_call::CallGlobal<bool>(trigger_state(), "CheckTriggerNameExistence", name)) {
    Log("EventManager::CreateTrigger 存在しないトリガーが指定されました。(%s)\n", name.c_str());
    return nullptr;
  }
  std::shared_ptr<Trigger> trigger;
  // A pooled trigger comes back with its old id: after ids 0, 1 and 2, retiring 1 makes the next
  // trigger 1 again, not 3.
  if (pool_.empty()) {
    trigger = std::make_shared<Trigger>(next_trigger_id_++);
  } else {
    trigger = pool_.back();
    pool_.pop_back();
  }
  trigger->name_ = name;
  trigger->game_ = game_;
  trigger->manager_ = this;
  if (trigger->in_use_ || game_ == nullptr) {
    Log("In EventManager::CreateTrigger Triggerの作成に失敗しました。(name=%s)\n", name.c_str());
    return nullptr;
  }
  trigger->in_use_ = true;
  pending_.push_back(trigger);
  return trigger;
}

void EventManager::ExecuteTriggers() {
  if (trigger_state() == nullptr) return;
  // A fired event may create or clear triggers meanwhile: decide the ones active now.
  std::vector<std::shared_ptr<Trigger>> active;
  active.reserve(triggers_.size());
  for (const auto& [id, trigger] : triggers_) active.push_back(trigger);
  for (const auto& trigger : active) {
    const auto still = triggers_.find(trigger->id_);
    // An earlier trigger in this pass may have cleared this one, or its id may now belong to
    // another object, hence the test of the pointer as well as the id.
    if (still == triggers_.end() || still->second != trigger || !trigger->in_use_) continue;
    const int result = script_call::CallGlobal<int>(trigger_state(), "ExcuteTrigger",
                                                    trigger->name_, GameForScripts());
    // A failing trigger is finished too, so it does not fail again every frame. Results other than
    // a negative one or kTriggerFires, such as 0, leave it active for the next pass.
    if (result < 0) {
      Log("トリガーの実行でエラーが発生しました。(%d,%s)\n", result, trigger->name_.c_str());
      finished_.push_back(trigger->id_);
    } else if (result == kTriggerFires) {
      trigger->Fire();
      finished_.push_back(trigger->id_);
    }
  }
}

void EventManager::AddPendingTriggers() {
  for (auto& trigger : pending_) triggers_[trigger->id_] = trigger;
  pending_.clear();
}

void EventManager::RemoveFinishedTriggers() {
  for (const int id : finished_) {
    const auto found = triggers_.find(id);
    // The id may be gone already, when the fired event cleared the triggers before ExecuteTriggers
    // noted it.
    if (found == triggers_.end()) continue;
    if (found->second->in_use_) Retire(*found->second, found->second);
    triggers_.erase(found);
  }
  finished_.clear();
}
