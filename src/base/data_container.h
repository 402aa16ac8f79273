// The values scenes hand to each other. Each key keeps the type of its first value.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

class DataContainer {
 public:
  // 1 when the key is new, 0 when its value was replaced, -1 when it holds another type
  // (the stored value stays).
  int Set(const std::string& key, const std::string& value) { return Put(key, value); }
  int Set(const std::string& key, const char* value) { return Put(key, std::string(value)); }
  int Set(const std::string& key, int32_t value) { return Put(key, value); }
  int Set(const std::string& key, bool value) { return Put(key, value); }
  int Set(const std::string& key, uint32_t value) { return Put(key, value); }

  // 0 and the value; -1 when the key is absent; -2 when it holds another type (`out` is
  // left alone).
  int Get(const std::string& key, std::string& out) const { return Take(key, out); }
  int Get(const std::string& key, int32_t& out) const { return Take(key, out); }
  int Get(const std::string& key, bool& out) const { return Take(key, out); }
  int Get(const std::string& key, uint32_t& out) const { return Take(key, out); }

 private:
  using Value = std::variant<std::string, int32_t, bool, uint32_t>;

  template <typename T>
  int Put(const std::string& key, T value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
      values_.emplace(key, Value(std::move(value)));
      return 1;
    }
    if (!std::holds_alternative<T>(found->second)) return -1;
    found->second = std::move(value);
    return 0;
  }

  template <typename T>
  int Take(const std::string& key, T& out) const {
    auto found = values_.find(key);
    if (found == values_.end()) return -1;
    const T* value = std::get_if<T>(&found->second);
    if (value == nullptr) return -2;
    out = *value;
    return 0;
  }

  std::unordered_map<std::string, Value> values_;
};
