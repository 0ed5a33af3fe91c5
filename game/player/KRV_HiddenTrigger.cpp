/*
 * Hides the player by the state of a door: standing in the trigger while it closes hides him, and
 * its opening reveals him. OnTriggerStay polls the door and uses isHiddenHere to act once per
 * change instead of on every call. Leaving the volume while hidden also ends the player's hiding
 * and the Grell's knowledge of it.
 */
#include "game/player/KRV_HiddenTrigger.h"

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/SetShown.h"
#include "game/links/DoorLink.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

namespace {

// The doll bomb or the gun, when carried, show their button; `marker` says whether it is usable from here.
void showCarriedButtons(const KRV_MyController& player, KRV_GameUIController& ui, bool marker) {
  // The flag and the reference are both tested because the id is read through the reference.
  if (!player.hasObjectOnHand || !player.objectOnHand) return;
  const int carried = player.objectOnHand->id;
  if (carried == KRV_ItemIds::kDollBomb) showWithMarker(ui.startDollButton, marker);
  if (carried == KRV_ItemIds::kGun) showWithMarker(ui.ShootBtn, marker);
}

}  // namespace

void KRV_HiddenTrigger::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Gives null for a missing door or one that is not a DoorLink, and the trigger then does
  // nothing.
  auto* link = dynamic_cast<DoorLink*>(door.get());
  if (!player || !link) return;
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (isHiddenHere) {
    // While hidden, a door that stays shut changes nothing; the first moment of opening is enough
    // to reveal the player.
    if (!link->isOpenedOrOpening()) return;
    isHiddenHere = false;
    player->isHidden = false;
    if (ui && player->hasObjectOnHand) {
      if (ui->releaseButton) ui->releaseButton->SetActive(true);
      showCarriedButtons(*player, *ui, false);
    }
    engine::EventStream::Emit(world(), "player", {{"action", "unhidden"}});
    return;
  }
  // A door that has merely begun to close already hides him, so he need not wait for it to shut.
  if (!link->isClosedOrClosing()) return;
  player->IsHidden();
  player->currentHide.reset(this);
  isHiddenHere = true;
  if (ui) {
    // The release button is withdrawn while hidden and comes back on opening, if something is
    // still carried.
    if (ui->releaseButton) ui->releaseButton->SetActive(false);
    showCarriedButtons(*player, *ui, true);
  }
  StalkerLink* grell = StalkerLink::instance;
  // Judged once, at the moment of hiding: the Grell must have seen the player on its last tick and
  // be facing him.
  if (grell) grell->setSawPlayerHiding(grell->canSeePlayer() && grell->IsInFOV());
}

void KRV_HiddenTrigger::OnTriggerExit(engine::Collider& other) {
  // Walking out without having hidden is ignored, so no "unhidden" event is sent for it.
  if (!other.gameObject().compareTag("Player") || !isHiddenHere) return;
  if (KRV_MyController* player = KRV_PlayersManager::CurrentChild()) player->isHidden = false;
  if (StalkerLink::instance) StalkerLink::instance->setSawPlayerHiding(false);
  engine::EventStream::Emit(world(), "player", {{"action", "unhidden"}});
}

}  // namespace game
