#pragma once

#include <atomic>

namespace engine {

// Counts changing writes to every ColliderField in the process.
class ColliderFieldEdits {
 public:
  static unsigned long count() { return count_.load(std::memory_order_relaxed); }

 protected:
  static void note() { count_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<unsigned long> count_{0};
};

// A collider field that reads like a plain value and counts every write that
// changes it: the physics step compares the fields of its hundreds of
// colliders with what Bullet was built from only after some collider's field
// really changed, and otherwise looks at the moved colliders alone. There is
// no mutable access to the value, so every write is an assignment and counted.
template <typename T>
class ColliderField : private ColliderFieldEdits {
 public:
  ColliderField(const T& value = T()) : value_(value) {}  // NOLINT(google-explicit-constructor): reads as the value
  ColliderField(const ColliderField&) = default;
  ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
  ColliderField& operator=(const T& value) {
    if (!(value == value_)) {
      value_ = value;
      note();
    }
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
  const T& get() const { return value_; }

  friend bool operator==(const ColliderField& a, const T& b) { return a.value_ == b; }
  friend bool operator==(const ColliderField& a, const ColliderField& b) { return a.value_ == b.value_; }

 private:
  T value_;
};

}  // namespace engine
