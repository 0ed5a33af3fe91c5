/*
 * Maps clamped time through a curve, else a function, else the named ease; the curve is copied
 * once and shared between Easing copies.
 */
#include "engine/tween/Easing.h"

#include "engine/tween/AnimationCurve.h"

namespace engine {

Easing::Easing(const AnimationCurve& curve) : curve_(std::make_shared<AnimationCurve>(curve)) {}

float Easing::operator()(float t) const {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  if (curve_) {
    const float span = curve_->lastTime();
    return curve_->evaluate(span > 0 ? t * span : t);
  }
  if (function_) return function_(t);
  return evaluateEase(ease_, t);
}

}  // namespace engine
