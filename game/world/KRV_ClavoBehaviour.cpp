/*
 * Removes a nail when it is touched by a player holding the hammer, and otherwise shows a hint.
 * The nail tells whichever boards it is linked to, passing its own transform, and then deactivates
 * its object.
 */
#include "game/world/KRV_ClavoBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/links/NailedBoardLink.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TrapDoorBlockerBehaviour.h"

namespace game {

// Both arguments are ignored; the current player's hand alone decides.
void KRV_ClavoBehaviour::Touched(bool, bool) {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  const bool hammer = player && player->hasObjectOnHand && player->objectOnHand &&
                      player->objectOnHand->id == KRV_ItemIds::kHammer;
  if (!hammer) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("need_hammer");
    return;
  }
  KRV_AudioManager::Play("remove_nail");
  // The boards are told before the nail is deactivated. The two links are independent, so either,
  // both or neither may be set.
  if (blocker) blocker->OnRemovedClavo(&transform());
  if (persianaBlocker) {
    if (auto* board = persianaBlocker->GetComponent<NailedBoardLink>()) board->OnRemovedClavo(&transform());
  }
  gameObject().SetActive(false);
}

}  // namespace game
