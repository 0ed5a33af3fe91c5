/*
 * Decides what a touch on the rope does: with the cutter in hand the rope disappears, the
 * mannequin is told to drop and the rope stops being selectable; otherwise a hint is shown.
 */
#include "game/world/KRV_ManequinActionBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_ManequinBehaviour.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

KRV_ManequinActionBehaviour* KRV_ManequinActionBehaviour::instance = nullptr;

void KRV_ManequinActionBehaviour::Initialize() { instance = this; }

void KRV_ManequinActionBehaviour::OnDestroy() {
  // Leaves the pointer alone if another rope has claimed it since.
  if (instance == this) instance = nullptr;
}

// Both arguments are ignored: whoever touches, the current child's hand is the one examined.
void KRV_ManequinActionBehaviour::Touched(bool, bool) {
  if (used) return;
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  const bool cutter = player && player->hasObjectOnHand && player->objectOnHand &&
                      player->objectOnHand->id == KRV_ItemIds::kRopeCutter;
  if (!cutter) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("mannequin");
    return;
  }
  if (rope) rope->SetActive(false);
  if (manequin) manequin->OnAction();
  interactuable = false;
}

}  // namespace game
