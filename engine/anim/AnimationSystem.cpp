/*
 * Keeps a list of live players without duplicates and steps it in the Animation stage, walking a
 * copy because a step may add or remove players.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/World.h"

namespace engine {

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::add(AnimationPlayer& player) {
  // A dead reference may still hold the address a new player now has, so only a live match counts.
  const bool known = std::any_of(players_.begin(), players_.end(),
                                 [&](const Ref<AnimationPlayer>& r) { return r.rawPointer() == &player && r; });
  if (!known) players_.emplace_back(&player);
}

void AnimationSystem::remove(AnimationPlayer& player) {
  std::erase_if(players_, [&](const Ref<AnimationPlayer>& r) { return r.rawPointer() == &player || !r; });
}

void AnimationSystem::tick(FrameStage stage) {
  if (stage != FrameStage::Animation) return;
  const Time& time = world_.time();
  // A player enabled by an event handler during this walk starts with the next frame.
  const std::vector<Ref<AnimationPlayer>> players = players_;
  for (const Ref<AnimationPlayer>& ref : players) {
    AnimationPlayer* p = ref.get();
    // Checked at each player's turn, since an earlier step may have disabled or destroyed it.
    if (p && p->isActiveAndEnabled()) p->step(time.deltaTime(), time.unscaledDeltaTime());
  }
  std::erase_if(players_, [](const Ref<AnimationPlayer>& r) { return !r; });
}

}  // namespace engine
