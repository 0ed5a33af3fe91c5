/*
 * Applies the difficulty mode once, at scene start: view and sight distances immediately, and the
 * torch values of mode 2 after a delay. A mode other than 2 gets the ordinary distances.
 */
#include "game/stalker/KRV_DifficultyManager.h"

#include "engine/render/Camera.h"
#include "engine/render/FogEffect.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_TorchLightDistance.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_DifficultyManager::Start() {
  const bool hard = KRV_VariablesGlobales::difficultyMode == 2;
  if (mainCamera) mainCamera->farClipPlane = hard ? kHardViewDistance : kViewDistance;
  // The sight range is set only if the Grell has already published its instance when this Start
  // runs; there is no later attempt.
  if (KRV_ZombieBehaviour::instance) {
    KRV_ZombieBehaviour::instance->distanceToSeePlayer = hard ? kHardSightRange : kSightRange;
  }
  if (hard) {
    Invoke("HardSetUp", kHardSetUpDelay, [this] { hardSetUp(); });
  } else if (fog) {
    fog->setEnabled(false);
  }
}

void KRV_DifficultyManager::hardSetUp() {
  if (fog) fog->setEnabled(false);
  if (KRV_TorchLightDistance* torch = lightdis.get()) {
    torch->maxDistance = 2;
    torch->minIntensity = 1;
    torch->maxIntensity = 2;
    torch->minRange = 8;
    torch->maxRange = 8;
  }
}

}  // namespace game
