#pragma once

#include <functional>

#include "engine/tween/TweenCore.h"

namespace engine {

// A tween whose start capture and value update are functions; every kind of
// value tween (floats, vectors, rotations, shakes, calls) is one of these
// with the right pair of lambdas.
class LambdaTween : public TweenCore {
 public:
  std::function<void()> onStartup;
  std::function<void(float eased, float raw)> onApply;

 protected:
  void startup() override {
    if (onStartup) onStartup();
  }
  void apply(float eased, float raw) override {
    if (onApply) onApply(eased, raw);
  }
};

}  // namespace engine
