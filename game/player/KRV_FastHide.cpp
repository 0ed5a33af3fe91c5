/*
 * Offers a hide button while the player stands in the trigger, then moves the player into and out
 * of the hidden state. OnHide and OnExitHide mirror each other: one switches off movement and the
 * controller and hands the view to HideIn, the other restores them around HideOut. isHiddenHere
 * marks this spot as the occupied one, while the player's own isHidden covers hiding anywhere.
 */
#include "game/player/KRV_FastHide.h"

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Selectable.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/SetShown.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

void KRV_FastHide::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player) return;
  // Recorded even during an attack; only the button is withheld then. With no Grell in the scene
  // the button is offered freely.
  player->currentHide.reset(this);
  StalkerLink* grell = StalkerLink::instance;
  if ((!grell || !grell->isAttacking()) && KRV_GameUIController::instance) {
    KRV_GameUIController::instance->ShowFastHiddingUI();
  }
}

void KRV_FastHide::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Both flags are needed: a player hidden in another place does not keep this spot's UI up. While
  // hidden here, leaving the volume keeps it, and OnExitHide takes it down.
  const bool hiddenHere = player && player->isHidden && isHiddenHere;
  if (!hiddenHere && KRV_GameUIController::instance) KRV_GameUIController::instance->HideFastHiddingUI();
}

void KRV_FastHide::OnHide() {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player) return;
  player->IsHidden();
  player->currentHide.reset(this);
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (ui) setShown(ui->standupButton, false);
  isHiddenHere = true;
  // Counts as seen only if the Grell's last tick saw the player and it faces him now; either one
  // alone leaves the hiding unnoticed.
  if (StalkerLink* grell = StalkerLink::instance) grell->setSawPlayerHiding(grell->canSeePlayer() && grell->IsInFOV());
  // Movement and the controller go off before the view is handed over, so steering cannot push the
  // body while it is hidden.
  if (player->movement) player->movement->setEnabled(false);
  if (player->controller) player->controller->setEnabled(false);
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->HideIn(this);
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->ResetAnimation();
  // Clears the stick, since the finger may still be on it when hiding begins.
  if (player->movement && player->movement->joystick) player->movement->joystick->Reset();
}

void KRV_FastHide::OnExitHide() {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Cleared ahead of the player test, so the spot and the Grell's memory are reset even with no
  // current player.
  isHiddenHere = false;
  if (StalkerLink::instance) StalkerLink::instance->setSawPlayerHiding(false);
  if (!player) return;
  player->isHidden = false;
  if (player->controller) player->controller->setEnabled(true);
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (ui) {
    setShown(ui->standupButton, true);
    if (player->hasObjectOnHand && player->objectOnHand) {
      const int carried = player->objectOnHand->id;
      // Outside a hiding place the doll bomb's button is shown without its usable marker, whereas
      // the gun's button is made pressable.
      if (carried == KRV_ItemIds::kDollBomb) showWithMarker(ui->startDollButton, false);
      if (carried == KRV_ItemIds::kGun && ui->ShootBtn) {
        ui->ShootBtn->SetActive(true);
        if (auto* button = ui->ShootBtn->GetComponent<engine::Selectable>()) button->interactable = true;
      }
    }
    setShown(ui->fastHiddingUI, false);
  }
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->HideOut(this);
  // Steering returns last, after HideOut has been told to release the view.
  if (player->movement) player->movement->setEnabled(true);
  engine::EventStream::Emit(world(), "player", {{"action", "unhidden"}});
}

}  // namespace game
