/*
 * Links animation events to the Grell's speed: Start registers both handlers with this component
 * as owner, and each event writes maxSpeed on the KRV_ZombieBehaviour found through the parents.
 */
#include "game/stalker/KRV_ZombieAnimationController.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_ZombieAnimationController::Start() {
  if (auto* player = gameObject().GetComponent<engine::AnimationPlayer>()) {
    player->AddEventHandler("DoStop", [this] { DoStop(); }, this);
    player->AddEventHandler("DoContinue", [this] { DoContinue(); }, this);
  }
}

void KRV_ZombieAnimationController::OnDestroy() {
  // The handlers capture this component, so they have to go before it does; otherwise a later
  // event would call into a destroyed object.
  if (auto* player = gameObject().GetComponent<engine::AnimationPlayer>()) player->RemoveEventHandlers(this);
}

void KRV_ZombieAnimationController::DoStop() {
  if (auto* grell = gameObject().GetComponentInParent<KRV_ZombieBehaviour>()) grell->maxSpeed = kStopSpeed;
}

void KRV_ZombieAnimationController::DoContinue() {
  if (auto* grell = gameObject().GetComponentInParent<KRV_ZombieBehaviour>()) grell->maxSpeed = kContinueSpeed;
}

}  // namespace game
