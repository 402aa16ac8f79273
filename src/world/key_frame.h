// Key-frame tracks and a cursor that walks them one step at a time, interpolating between the
// keys with an exchangeable strategy. The linear automatic mover is built on this.
#pragma once

#include <cstddef>
#include <vector>

namespace otd {

template <typename Value, typename Time, typename Weight>
struct Key {
  Weight weight;
  Time time;  // steps needed to travel from the previous key to this one; 0 for the first
  Value value;
};

template <typename Value, typename Time, typename Weight>
class Track {
 public:
  using KeyType = Key<Value, Time, Weight>;

  void Append(Time time, const Value& value, Weight weight = Weight(1)) {
    keys_.push_back(KeyType{weight, time, value});
  }
  std::size_t size() const { return keys_.size(); }
  const KeyType& operator[](std::size_t i) const { return keys_[i]; }

 private:
  std::vector<KeyType> keys_;
};

template <typename Value, typename Time, typename Weight>
class InterpoliteStrategy {
 public:
  using KeyType = Key<Value, Time, Weight>;

  explicit InterpoliteStrategy(std::size_t window_size) : window_(window_size, nullptr) {}
  virtual ~InterpoliteStrategy() = default;

  // How many consecutive keys an interpolation looks at.
  std::size_t WindowSize() const { return window_.size(); }
  // Writes the value at `progress` (0..1) between the keys of the window; true on success.
  virtual bool Interpolite(Value& out, Time progress) const = 0;
  // Filled by the cursor before each interpolation.
  std::vector<const KeyType*>& Window() { return window_; }
  const std::vector<const KeyType*>& Window() const { return window_; }

 private:
  std::vector<const KeyType*> window_;
};

template <typename Value, typename Time, typename Weight>
class LinearInterpolite : public InterpoliteStrategy<Value, Time, Weight> {
 public:
  LinearInterpolite() : InterpoliteStrategy<Value, Time, Weight>(2) {}

  bool Interpolite(Value& out, Time progress) const override {
    const auto& window = this->Window();
    out = window[0]->value * (Time(1) - progress) + window[1]->value * progress;
    return true;
  }
};

// Walks a track. The cursor reaches the last key's value exactly on the step that completes
// the last segment, and reports the end on the step after.
template <typename Value, typename Time, typename Weight>
class Cursor {
 public:
  using TrackType = Track<Value, Time, Weight>;
  using StrategyType = InterpoliteStrategy<Value, Time, Weight>;
  using KeyType = Key<Value, Time, Weight>;

  // At the first key of `track` (the end for an empty track). Both must outlive the cursor.
  Cursor(const TrackType& track, StrategyType& strategy) : track_(&track), strategy_(&strategy) {
    if (track.size() > 0) {
      current_ = &track[0];
      value_ = track[0].value;
    }
  }

  static Cursor End(const TrackType& track, StrategyType& strategy) {
    Cursor end(track, strategy);
    end.current_ = nullptr;
    end.last_key_reached_ = true;
    return end;
  }

  Cursor& Advance() {
    if (current_ == nullptr) return *this;
    if (last_key_reached_) {
      current_ = nullptr;  // the end; the value stays that of the last key
      return *this;
    }
    const std::size_t count = track_->size();
    Time progress = Time(1);
    if (count >= 2) {
      elapsed_ += step_;
      while (segment_ < count) {
        const KeyType& key = (*track_)[segment_];
        if (elapsed_ < key.time) {
          current_ = &key;
          progress = elapsed_ / key.time;
          break;
        }
        elapsed_ -= key.time;
        ++segment_;
      }
    }
    const std::size_t first = segment_ > 0 ? segment_ - 1 : 0;
    auto& window = strategy_->Window();
    if (count - first < window.size() || segment_ >= count) {
      last_key_reached_ = true;
      current_ = &(*track_)[count - 1];
      value_ = current_->value;
      return *this;
    }
    for (std::size_t i = 0; i < window.size(); ++i) window[i] = &(*track_)[first + i];
    strategy_->Interpolite(value_, progress);
    return *this;
  }

  const Value& value() const { return value_; }
  bool AtEnd() const { return current_ == nullptr; }

  friend bool operator==(const Cursor& a, const Cursor& b) {
    return a.track_ == b.track_ && a.current_ == b.current_ &&
           (a.current_ != nullptr || a.last_key_reached_ == b.last_key_reached_);
  }
  friend bool operator!=(const Cursor& a, const Cursor& b) { return !(a == b); }

 private:
  const TrackType* track_;
  StrategyType* strategy_;
  std::size_t segment_ = 0;  // index of the key that ends the current segment
  Time elapsed_ = Time(0);   // time spent inside the current segment
  Time step_ = Time(1);
  Value value_{};
  const KeyType* current_ = nullptr;
  bool last_key_reached_ = false;
};

}  // namespace otd
