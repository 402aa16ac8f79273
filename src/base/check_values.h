// Values that tell where a run stands: a recorded run keeps them, and playing it back compares
// them, so a playback that has parted from the recording is caught where it happened.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Named values as text, written the same way every time. Names and values are single words.
class CheckValues {
 public:
  void Add(const std::string& name, std::string value);
  void AddInteger(const std::string& name, long long value);
  void AddUnsigned(const std::string& name, uint64_t value);
  // Positions and other decimals, to three places, so that the last bits of a double never
  // decide a comparison.
  void AddDecimal(const std::string& name, double value);

  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  // The value of `name`, or null when there is none.
  const std::string* Find(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Something of the running game that gives check values: the game scene gives the score, the
// player's hit points, experience and position and the number of characters.
class CheckValueSource {
 public:
  virtual ~CheckValueSource() = default;
  virtual void AddCheckValues(CheckValues& out) const = 0;
};

// The sources of the moment. A source adds itself while it runs and removes itself when it
// stops, and at the latest when it goes away. The list itself is never destroyed, so that a
// source that goes away with the other process-wide objects at exit can still leave it.
class CheckValueSources {
 public:
  static CheckValueSources& GetInstance();

  void Add(const CheckValueSource* source);
  void Remove(const CheckValueSource* source);
  // Every source's values, in the order the sources were added.
  void Collect(CheckValues& out) const;

 private:
  std::vector<const CheckValueSource*> sources_;
};
