/*
 * Sets the animator's playback speed once, at Start, so a later change to speedMultiplier does
 * nothing by itself.
 */
#include "game/extras/KRV_AnimationSpeedController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

void KRV_AnimationSpeedController::Start() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
  if (animator) animator->speed = speedMultiplier;
}

}  // namespace game
