/*
 * Drives child tweens along one timeline. apply turns eased progress into a target time, and sweep
 * moves the children touched between local_ and that target, so local_ may change only after the
 * sweep. Children stay sorted by start, and the length is worked out anew from their spans.
 */
#include "engine/tween/SequenceTween.h"

#include <algorithm>
#include <cmath>

namespace engine {

double SequenceTween::Child::span() const {
  // fullDuration is infinite here and would make the whole timeline infinite.
  if (tween->loops < 0) return tween->delay + tween->duration;
  return tween->fullDuration();
}

void SequenceTween::insert(double at, std::shared_ptr<TweenCore> child) {
  if (!child) return;
  child->inSequence = true;
  lastStart_ = std::max(0.0, at);
  children_.push_back({lastStart_, std::move(child)});
  std::stable_sort(children_.begin(), children_.end(), [](const Child& a, const Child& b) { return a.start < b.start; });
}

double SequenceTween::end() const {
  double e = padding_;
  for (const Child& c : children_) e = std::max(e, c.start + c.span());
  return e;
}

void SequenceTween::sweep(double from, double to) {
  if (to >= from) {
    for (Child& c : children_) {
      // The cap lets a child passed over in one long frame still reach its end: start 1, span 0.5,
      // sweep 0 to 3 gives 0.5.
      if (c.start <= to && c.start + c.span() >= from) c.tween->goTo(std::min(to - c.start, c.span()));
    }
  } else {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if (it->start <= from && it->start + it->span() >= to) it->tween->goTo(std::max(0.0, to - it->start));
    }
  }
}

void SequenceTween::rewind() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->rewind();
  local_ = 0;
  lastLoop_ = 0;
  resetPlayhead();
}

void SequenceTween::apply(float eased, float raw) {
  const double length = end();
  const double target = static_cast<double>(eased) * length;
  int loop = 0;
  if (length > 0) {
    loop = static_cast<int>(std::floor((position() - delay) / length));
    // At time 6 with length 2 and 3 loops the division gives 3; the cap to 2 stops a fourth pass
    // from starting.
    if (loops > 0) loop = std::min(loop, loops - 1);
  }
  if (loopType == LoopType::Restart && loop != lastLoop_) {
    // Finish the pass that ended, then start the new one from the top.
    sweep(local_, length);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->rewind();
    local_ = 0;
  }
  lastLoop_ = loop;
  sweep(local_, target);
  local_ = target;
}

}  // namespace engine
