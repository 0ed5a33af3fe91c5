/*
 * Plays the running sound when the camera's Animation raises its StartRunning event, through a
 * handler added in Awake; without an Animation on the object, nothing is hooked up.
 */
#include "game/world/KRV_CinematicaCameraAnimationEvents.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "game/core/KRV_AudioManager.h"

namespace game {

void KRV_CinematicaCameraAnimationEvents::Awake() {
  if (auto* animation = gameObject().GetComponent<engine::Animation>()) {
    animation->AddEventHandler("StartRunning", [this] { StartRunning(); }, this);
  }
}

void KRV_CinematicaCameraAnimationEvents::StartRunning() { KRV_AudioManager::Play("running"); }

}  // namespace game
