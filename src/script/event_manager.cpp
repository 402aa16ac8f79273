// Placeholder bodies until the event and trigger states are built.
#include "script/event_manager.h"

EventManager& EventManager::GetInstance() {
  static EventManager instance;
  return instance;
}

EventManager::EventManager()
    : event_holder_(std::make_unique<LuaStateHolder>()),
      trigger_holder_(std::make_unique<LuaStateHolder>()) {}
EventManager::~EventManager() = default;

int EventManager::Init() { return 0; }
void EventManager::SetGame(Game* game) { game_ = game; }
void EventManager::ClearTriggers() {}
void EventManager::Reset() {}
void EventManager::Update() {}
int EventManager::CreateEvent(const std::string&, int) { return 0; }
std::shared_ptr<Trigger> EventManager::CreateTrigger(const std::string&) { return nullptr; }
void EventManager::ExecuteTriggers() {}
void EventManager::AddPendingTriggers() {}
void EventManager::RemoveFinishedTriggers() {}
