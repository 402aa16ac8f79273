// A named condition of the trigger scripts and the events it starts when the condition holds.
// A trigger fires once and is retired; the event manager pools retired ones for reuse.
#pragma once

#include <string>
#include <utility>
#include <vector>

class EventManager;
class Game;

class Trigger {
 public:
  explicit Trigger(int id) : id_(id) {}
  virtual ~Trigger() = default;

  void AddEvent(const std::string& event, int param) { events_.emplace_back(event, param); }
  // Starts every event in the order added; their results are the events' own business.
  void Fire();

  int id() const { return id_; }
  const std::string& name() const { return name_; }
  Game* game() const { return game_; }
  bool in_use() const { return in_use_; }
  const std::vector<std::pair<std::string, int>>& events() const { return events_; }

 private:
  friend class EventManager;

  Game* game_ = nullptr;
  int id_;
  bool in_use_ = false;
  std::vector<std::pair<std::string, int>> events_;
  std::string name_;
  // The manager that made it, whose event state runs the events.
  EventManager* manager_ = nullptr;
};
