// A small named state machine: each state is entered, updated once a frame and exited. The
// player's behaviour (walking, shooting, barrier, squat, charging a clone) is one state each.
#pragma once

#include <map>
#include <memory>
#include <string>

class LowState {
 public:
  virtual ~LowState() = default;
  virtual void Enter() = 0;
  virtual void Update() = 0;
  virtual void Exit() = 0;
};

// A state made of up to three member functions of its owner; a missing one does nothing.
template <typename Owner>
class LowStateC : public LowState {
 public:
  using Step = void (Owner::*)();

  LowStateC(Owner& owner, Step enter, Step update, Step exit)
      : owner_(owner), enter_(enter), update_(update), exit_(exit) {}

  void Enter() override { Call(enter_); }
  void Update() override { Call(update_); }
  void Exit() override { Call(exit_); }

 private:
  void Call(Step step) {
    if (step != nullptr) (owner_.*step)();
  }

  Owner& owner_;
  Step enter_;
  Step update_;
  Step exit_;
};

class LowStateTable {
 public:
  // Adds or replaces the state of that name.
  void Add(const std::string& name, std::unique_ptr<LowState> state) {
    states_[name] = std::move(state);
  }
  // Leaves the current state, then enters the named one. An unknown name leaves the old state
  // current, already exited: the caller asked to leave it and nothing else was there to go to.
  void ChangeState(const std::string& name) {
    if (current_ != nullptr) current_->Exit();
    auto found = states_.find(name);
    if (found == states_.end()) return;
    current_ = found->second.get();
    current_name_ = name;
    current_->Enter();
  }
  void Update() {
    if (current_ != nullptr) current_->Update();
  }
  void Clear() {
    states_.clear();
    current_ = nullptr;
    current_name_.clear();
  }
  // Empty before the first state was entered.
  const std::string& current_name() const { return current_name_; }

 private:
  std::map<std::string, std::unique_ptr<LowState>> states_;
  LowState* current_ = nullptr;
  std::string current_name_;
};
