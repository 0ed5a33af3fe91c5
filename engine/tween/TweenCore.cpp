#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Frame times summed in float and double disagree in the last bits; a tween
// that has run its full length by a microsecond's tolerance is complete, so
// it ends in the same frame as a timer or wait of the same length.
constexpr double kEpsilon = 1e-6;
}  // namespace

void TweenCore::setTarget(const Object* target) {
  target_ = target;
  targetLife_ = target ? std::weak_ptr<ObjectLife>(target->life()) : std::weak_ptr<ObjectLife>();
}

bool TweenCore::targetAlive() const {
  if (!target_) return true;
  auto life = targetLife_.lock();
  return life && life->alive;
}

double TweenCore::fullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return delay + loopDuration() * std::max(1, loops);
}

void TweenCore::goTo(double position, bool fireCallbacks) {
  if (killed_) return;
  if (!targetAlive()) {
    killed_ = true;
    return;
  }
  position_ = std::max(0.0, position);
  if (position_ + kEpsilon < delay) {
    if (started_) rewind();
    return;
  }
  if (!started_) {
    started_ = true;
    startup();
    if (killed_) return;
  }

  const double t = position_ - delay;
  const double d = loopDuration();
  const int loopCount = loops < 0 ? -1 : std::max(1, loops);
  bool finished = false;
  int loopIndex = 0;
  double fraction = 0;
  if (d <= 0) {
    finished = loopCount > 0;
    loopIndex = finished ? loopCount - 1 : 0;
    fraction = 1;
  } else if (loopCount > 0 && t + kEpsilon >= d * loopCount) {
    finished = true;
    loopIndex = loopCount - 1;
    fraction = 1;
  } else {
    loopIndex = static_cast<int>(std::floor(t / d));
    fraction = std::clamp((t - loopIndex * d) / d, 0.0, 1.0);
  }
  const bool backward = loopType == LoopType::Yoyo && (loopIndex % 2) == 1;
  const float raw = static_cast<float>(backward ? 1.0 - fraction : fraction);
  apply(easing(raw), raw);

  const int done = finished ? loopCount : loopIndex;
  const int previouslyDone = loopsDone_;
  loopsDone_ = done;
  if (!finished) completed_ = false;
  if (!fireCallbacks) {
    if (finished) completed_ = true;
    return;
  }
  if (onUpdate && !killed_) onUpdate();
  for (int i = previouslyDone; i < done && !killed_; ++i) {
    if (onStepComplete) onStepComplete();
  }
  if (finished && !completed_ && !killed_) {
    completed_ = true;
    if (onComplete) onComplete();
  }
}

void TweenCore::complete() {
  if (killed_ || completed_) return;
  if (loops < 0) {
    // An endless tween has no last loop: finish it at the end of a forward pass.
    if (!targetAlive()) {
      killed_ = true;
      return;
    }
    if (!started_) {
      started_ = true;
      startup();
    }
    if (!killed_) apply(easing(1), 1);
    completed_ = true;
    if (onComplete && !killed_) onComplete();
    return;
  }
  goTo(fullDuration());
}

void TweenCore::resetPlayhead() {
  position_ = 0;
  loopsDone_ = 0;
  completed_ = false;
}

void TweenCore::rewind() {
  resetPlayhead();
  if (started_ && loopDuration() > 0 && targetAlive()) apply(easing(0), 0);
}

}  // namespace engine
