#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class AnimationCurve;

// The time mapping of one tween: a named ease, an animation curve, or any
// function of normalised time. A curve is read over its own key range
// (normalised time 1 is its last key's time), so a curve drawn from 0 to 1
// over one second and one drawn over the door's real seconds both work.
class Easing {
 public:
  Easing(Ease ease = Ease::OutQuad) : ease_(ease) {}
  explicit Easing(const AnimationCurve& curve);
  explicit Easing(std::function<float(float)> function) : function_(std::move(function)) {}

  float operator()(float t) const;
  Ease ease() const { return ease_; }
  bool isCurve() const { return curve_ != nullptr; }

 private:
  Ease ease_ = Ease::OutQuad;
  std::shared_ptr<const AnimationCurve> curve_;
  std::function<float(float)> function_;
};

}  // namespace engine
