/*
 * Makes the run's progress reachable through a static pointer that its current holder clears on
 * destruction.
 */
#include "game/core/KRV_ProgressManager.h"

namespace game {

KRV_ProgressManager* KRV_ProgressManager::instance = nullptr;

void KRV_ProgressManager::Awake() {
  day = 1;
  instance = this;
}

void KRV_ProgressManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
