/*
 * Adds an animator state to the waypoint walk: the base calls beginPath on every enable, before it
 * jumps to the start point. A missing animator or an empty state name leaves the walk itself
 * unchanged.
 */
#include "game/extras/KRV_MoveOnEnableAnimated.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

void KRV_MoveOnEnableAnimated::Awake() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void KRV_MoveOnEnableAnimated::beginPath() {
  if (animator && !animname.empty()) animator->Play(animname);
}

}  // namespace game
