// Named shared objects whose additions and removals wait until the owner applies them, so
// that a frame sees one stable set of objects from start to end.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

template <typename T>
class NamedObjectTable {
 public:
  using Map = std::unordered_map<std::string, std::shared_ptr<T>>;

  // 0, or -1 when the name is already active. A name already waiting keeps its first element.
  int Add(const std::string& name, std::shared_ptr<T> element) {
    if (active_.count(name) != 0) return -1;
    pending_add_.emplace(name, std::move(element));
    return 0;
  }

  // 0, or -1 when the name is not active.
  int Remove(const std::string& name) {
    if (active_.count(name) == 0) return -1;
    pending_remove_.push_back(name);
    return 0;
  }

  // The active element under `name`; pending additions are not visible yet.
  std::shared_ptr<T> Get(const std::string& name) const {
    auto found = active_.find(name);
    return found == active_.end() ? nullptr : found->second;
  }

  void ApplyAdds() {
    for (auto& [name, element] : pending_add_) active_.emplace(name, std::move(element));
    pending_add_.clear();
  }

  void ApplyRemoves() {
    for (const auto& name : pending_remove_) active_.erase(name);
    pending_remove_.clear();
  }

  void Clear() {
    active_.clear();
    pending_add_.clear();
    pending_remove_.clear();
  }

  bool IsActive(const std::string& name) const { return active_.count(name) != 0; }
  bool IsPendingAdd(const std::string& name) const { return pending_add_.count(name) != 0; }
  const Map& Active() const { return active_; }
  std::size_t PendingRemoveCount() const { return pending_remove_.size(); }

 private:
  Map active_;
  Map pending_add_;
  std::list<std::string> pending_remove_;
};
