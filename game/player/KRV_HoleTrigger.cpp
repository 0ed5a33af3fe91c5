/*
 * Starts the fall when an object tagged Player enters the volume, using that object's controller
 * or else the current child's, unless that player is already blocked.
 */
#include "game/player/KRV_HoleTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"

namespace game {

void KRV_HoleTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  KRV_MyController* player = other.gameObject().GetComponent<KRV_MyController>();
  if (!player) player = KRV_PlayersManager::CurrentChild();
  if (player && !player->blocked) player->FallHole();
}

}  // namespace game
