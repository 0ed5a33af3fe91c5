#include "game/world/KRV_GrellKeyBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_MessagesManager.h"

namespace game {

void KRV_GrellKeyBehaviour::Touched(bool byPlayer, bool trapPlayer) {
  if (hasGrell) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("cant_take_grell_key");
    return;
  }
  KRV_TakeableObject::Touched(byPlayer, trapPlayer);
  if (!taken) KRV_AnalyticsService::Send(world(), "grell_key_taken");
  taken = true;
}

void KRV_GrellKeyBehaviour::KeyReleased() { hasGrell = false; }

void KRV_GrellKeyBehaviour::DropFromGrell() {
  transform().setParent(nullptr);
  // On the Grell the key is a trigger, so that the Grell's own body does not stumble over it
  // while the player's ray still finds it; off the Grell it lands like any object.
  if (col) col->isTrigger = false;
  if (rb) rb->isKinematic = false;
  interactuable = true;
}

}  // namespace game
