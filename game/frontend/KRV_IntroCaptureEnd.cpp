/*
 * Enabling the card starts a timer that ends in Revivelost; disabling it before then cancels the
 * call.
 */
#include "game/frontend/KRV_IntroCaptureEnd.h"

#include "game/core/KRV_GameUIController.h"

namespace game {

void KRV_IntroCaptureEnd::OnEnable() {
  Invoke("EndIntro", seconds, [this] { EndIntro(); });
}

void KRV_IntroCaptureEnd::OnDisable() { CancelInvoke("EndIntro"); }

void KRV_IntroCaptureEnd::EndIntro() {
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->Revivelost();
}

}  // namespace game
