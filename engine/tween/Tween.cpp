/*
 * Implements the chainable tween handle. Each setter locks the weak pointer, writes into the
 * TweenCore if it still exists and returns the handle, so a chain carries on harmlessly after the
 * tween is gone. The activity queries also ask whether the target is alive, because the core marks
 * itself killed only when it is next moved.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/AnimationCurve.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (auto c = core_.lock()) c->easing = Easing(ease);
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto c = core_.lock()) c->easing = Easing(curve);
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
  if (auto c = core_.lock()) c->easing = Easing(std::move(ease));
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto c = core_.lock()) {
    // Any negative count is stored as -1, for endless; 0 becomes 1.
    c->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto c = core_.lock()) c->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
  if (auto c = core_.lock()) c->unscaled = independentOfTimeScale;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (auto c = core_.lock()) c->setTarget(&target);
  return *this;
}

Tween& Tween::SetId(std::string id) {
  if (auto c = core_.lock()) c->id = std::move(id);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto c = core_.lock()) c->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto c = core_.lock()) c->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (auto c = core_.lock()) c->onStepComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  auto c = core_.lock();
  if (!c || c->killed()) return;
  // Comes before kill because a killed core ignores complete. The local c keeps the core alive
  // while its callbacks run.
  if (complete) c->complete();
  c->kill();
}

void Tween::Complete() { Kill(true); }

void Tween::Pause() {
  if (auto c = core_.lock()) c->paused = true;
}

void Tween::Play() {
  if (auto c = core_.lock()) c->paused = false;
}

bool Tween::IsActive() const {
  auto c = core_.lock();
  return c && c->active() && c->targetAlive();
}

bool Tween::IsPlaying() const {
  auto c = core_.lock();
  return c && c->active() && c->targetAlive() && !c->paused;
}

float Tween::Elapsed() const {
  auto c = core_.lock();
  return c ? static_cast<float>(c->position()) : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
  auto c = core_.lock();
  if (!c) return 0;
  // With delay 1, duration 2 and 3 loops this gives 7 with loops included and 2 without, as one
  // loop leaves out the delay.
  return static_cast<float>(includeLoops ? c->fullDuration() : c->loopLength());
}

WaitUntil Tween::WaitForCompletion() const {
  // The condition captures a weak pointer, not this, so waiting neither keeps the tween alive nor
  // needs the handle to outlive the call.
  std::weak_ptr<TweenCore> weak = core_;
  return WaitUntil{[weak] {
    auto c = weak.lock();
    return !c || !c->active() || !c->targetAlive();
  }};
}

}  // namespace engine
