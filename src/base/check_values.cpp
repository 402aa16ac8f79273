/*
 * Writes numbers as text into an ordered list of name and value pairs, and keeps a process-wide
 * list of source pointers from which Collect fills such a list.
 */
#include "base/check_values.h"

#include <algorithm>
#include <cstdio>

void CheckValues::Add(const std::string& name, std::string value) {
  entries_.emplace_back(name, std::move(value));
}

void CheckValues::AddInteger(const std::string& name, long long value) {
  Add(name, std::to_string(value));
}

void CheckValues::AddUnsigned(const std::string& name, uint64_t value) {
  Add(name, std::to_string(value));
}

// Rounds by way of the text: 1.23456 becomes "1.235", while -0.0004 prints as "-0.000" and is
// stored as "0.000", just as 0.0004 is.
void CheckValues::AddDecimal(const std::string& name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  // -0.000 and 0.000 are the same place.
  const std::string written = text;
  Add(name, written == "-0.000" ? "0.000" : written);
}

// Of a repeated name the first value is found. The pointer leads into entries_, so it must not be
// kept across a later Add.
const std::string* CheckValues::Find(const std::string& name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return &value;
  }
  return nullptr;
}

CheckValueSources& CheckValueSources::GetInstance() {
  static auto* instance = new CheckValueSources;
  return *instance;
}

void CheckValueSources::Add(const CheckValueSource* source) {
  if (source == nullptr) return;
  // A source added twice is held once, so Collect asks it once.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void CheckValueSources::Remove(const CheckValueSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void CheckValueSources::Collect(CheckValues& out) const {
  for (const CheckValueSource* source : sources_) source->AddCheckValues(out);
}
