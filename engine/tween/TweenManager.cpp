/*
 * Holds a world's tweens in one list, advances them in the tween stage and drops the ended ones.
 * Callbacks can add or kill tweens while tick is still indexing that list. So additions only
 * append, kills only mark, and compact removes entries once no tick is in progress.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenManager::~TweenManager() = default;

Tween TweenManager::add(std::shared_ptr<TweenCore> tween) {
  if (!tween) return Tween();
  // The stamp lets tick pass over the tween for the rest of this frame.
  tween->createdFrame = world_.time().frameCount();
  tweens_.push_back(tween);
  return Tween(tween);
}

void TweenManager::tick(FrameStage stage) {
  if (stage != FrameStage::Tweens) return;
  const Time& time = world_.time();
  const long frame = time.frameCount();
  const double scaled = time.deltaTime();
  const double unscaled = time.unscaledDeltaTime();
  // Above zero, compact returns at once, so a kill made from a callback cannot shift entries under
  // the index below.
  ++ticking_;
  // Tweens made by callbacks during this walk are appended and wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copies the pointer, since a callback that appends may reallocate the vector and leave a
    // reference dangling.
    std::shared_ptr<TweenCore> t = tweens_[i];
    if (t->killed() || t->inSequence || !t->active()) continue;
    if (!t->targetAlive()) {
      t->kill();
      continue;
    }
    if (t->paused || t->createdFrame == frame) continue;
    const double dt = t->unscaled ? unscaled : scaled;
    if (dt <= 0) continue;
    t->advance(dt);
  }
  --ticking_;
  compact();
}

void TweenManager::compact() {
  if (ticking_ > 0) return;
  // erase_if keeps the order of what remains, so tweens still run in creation order.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return t->killed() || t->inSequence || !t->active(); });
}

template <class Match>
int TweenManager::killWhere(Match match, bool complete) {
  // Completion callbacks may start or kill tweens; walk a snapshot.
  std::vector<std::shared_ptr<TweenCore>> hits;
  for (const auto& t : tweens_) {
    if (!t->killed() && !t->inSequence && t->active() && match(*t)) hits.push_back(t);
  }
  for (const auto& t : hits) {
    if (t->killed()) continue;
    if (complete) t->complete();
    t->kill();
  }
  compact();
  // Counts the matches at snapshot time, including those a callback killed before their turn.
  return static_cast<int>(hits.size());
}

int TweenManager::Kill(const Object& target, bool complete) {
  return killWhere([&](const TweenCore& t) { return t.target() == &target; }, complete);
}

int TweenManager::KillById(const std::string& id, bool complete) {
  if (id.empty()) return 0;
  return killWhere([&](const TweenCore& t) { return t.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return killWhere([](const TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(const Object& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const std::shared_ptr<TweenCore>& t) {
    return !t->killed() && !t->inSequence && t->active() && t->target() == &target && t->targetAlive();
  });
}

int TweenManager::activeCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<TweenCore>& t) {
    return !t->killed() && !t->inSequence && t->active() && t->targetAlive();
  }));
}

}  // namespace engine
