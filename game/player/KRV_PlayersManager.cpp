/*
 * Tracks whether the player steers the own body or the doll, with isBaby as the switch, and brings
 * control back to the player. CurrentChild works through the static instance, so it gives null
 * before Awake and after OnDestroy.
 */
#include "game/player/KRV_PlayersManager.h"

#include "engine/core/Transform.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_BabyController.h"
#include "game/player/KRV_MyController.h"
#include "game/links/StalkerLink.h"

namespace game {

KRV_PlayersManager* KRV_PlayersManager::instance = nullptr;

namespace {
constexpr float kBackToChildDelay = 1.5f;  // [Units: s]
}

void KRV_PlayersManager::Awake() { instance = this; }

void KRV_PlayersManager::OnDestroy() {
  // Clears the pointer only if it is still this object, so a manager that has since replaced it
  // stays registered.
  if (instance == this) instance = nullptr;
}

KRV_MyController* KRV_PlayersManager::CurrentChild() { return instance ? instance->child.get() : nullptr; }

KRV_MyController* KRV_PlayersManager::GetCurrentController() const {
  if (isBaby && baby) return baby.get();
  return child.get();
}

void KRV_PlayersManager::StartChild() {
  // A new day ends a doll still walking: it would otherwise keep walking and blow up later.
  if (isBaby && baby) {
    baby->StopControlling();
    if (KRV_GameUIController::instance) KRV_GameUIController::instance->StopCountDown();
  }
  // A return still pending from a doll blast would otherwise fire BackToControlling in the middle
  // of the new day.
  CancelInvoke("BackToChild");
  isBaby = false;
  if (child) child->StartControlling();
}

void KRV_PlayersManager::BackToChild() {
  isBaby = false;
  if (child) child->BackToControlling();
}

void KRV_PlayersManager::WaitAndBackToChild() {
  Invoke("BackToChild", kBackToChildDelay, [this] { BackToChild(); });
}

void KRV_PlayersManager::ExplodeDoll() {
  if (StalkerLink::instance) StalkerLink::instance->StartRagDoll(transform().position());
  // isBaby stays set during the delay, so GetCurrentController keeps giving the doll until
  // BackToChild runs.
  if (isBaby && baby) {
    baby->OnExploded();
    WaitAndBackToChild();
  }
}

}  // namespace game
