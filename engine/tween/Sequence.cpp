/*
 * Forwards timeline edits to a weakly held sequence, so they do nothing once it is gone. Append
 * and Join read the current end or last start at the moment of the call, which makes the order of
 * calls decide the layout.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/LambdaTween.h"
#include "engine/tween/SequenceTween.h"

namespace engine {

namespace {
// This tween has no duration and changes no value; fn runs as its completion callback when the
// playhead reaches it.
std::shared_ptr<TweenCore> callbackTween(std::function<void()> fn) {
  auto t = std::make_shared<LambdaTween>();
  t->onComplete = std::move(fn);
  return t;
}
}  // namespace

Sequence::Sequence(const std::shared_ptr<SequenceTween>& core) : Tween(core), sequence_(core) {}

Sequence& Sequence::Append(const Tween& tween) {
  auto s = sequence_.lock();
  if (s) s->insert(s->end(), tween.core());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  auto s = sequence_.lock();
  if (s) s->insert(s->lastStart(), tween.core());
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (auto s = sequence_.lock()) s->insert(at, tween.core());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto s = sequence_.lock()) s->extend(seconds > 0 ? seconds : 0);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto s = sequence_.lock()) s->insert(s->end(), callbackTween(std::move(fn)));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto s = sequence_.lock()) s->insert(at, callbackTween(std::move(fn)));
  return *this;
}

}  // namespace engine
