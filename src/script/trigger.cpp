#include "script/trigger.h"

#include "script/event_manager.h"

void Trigger::Fire() {
  EventManager& manager = manager_ != nullptr ? *manager_ : EventManager::GetInstance();
  // A started event may run at once and end the game, which empties this trigger: walk a copy.
  const auto events = events_;
  for (const auto& [event, param] : events) manager.CreateEvent(event, param);
}
