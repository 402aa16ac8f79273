#include "script/trigger.h"

#include "script/event_manager.h"

void Trigger::Fire() {
  for (const auto& [event, param] : events_) EventManager::GetInstance().CreateEvent(event, param);
}
