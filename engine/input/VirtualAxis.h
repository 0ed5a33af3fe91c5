#pragma once

#include <string>

namespace engine {

// A named axis that an on-screen control writes and movement code reads.
// Held by shared pointer: a control that keeps its axis after the axis was
// unregistered writes into an orphan and disturbs nobody.
class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  float GetValue() const { return value_; }
  void Update(float value) { value_ = value; }

 private:
  std::string name_;
  float value_ = 0;
};

}  // namespace engine
