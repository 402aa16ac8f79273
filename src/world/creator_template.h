// Makes objects of one kind from an init id (a name in the kind's own list).
#pragma once

#include <memory>
#include <string>

template <typename T>
class CreatorTemplate {
 public:
  virtual ~CreatorTemplate() = default;
  virtual int Init() {
    initialized_ = true;
    return 0;
  }
  virtual std::shared_ptr<T> Create(const std::string& init_id) = 0;
  virtual bool Has(const std::string& /*init_id*/) { return true; }
  bool IsInitialized() const { return initialized_; }

 protected:
  bool initialized_ = false;
};
