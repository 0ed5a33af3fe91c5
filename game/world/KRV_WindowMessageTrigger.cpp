/*
 * Sends window_tip to the message manager on the player's first entry, with used as the latch that
 * blocks repeats.
 */
#include "game/world/KRV_WindowMessageTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/KRV_MessagesManager.h"

namespace game {

void KRV_WindowMessageTrigger::OnTriggerEnter(engine::Collider& other) {
  if (used || !other.gameObject().compareTag("Player")) return;
  // Set ahead of the manager check, so an entry made while no manager exists also uses up the tip.
  used = true;
  if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("window_tip");
}

}  // namespace game
