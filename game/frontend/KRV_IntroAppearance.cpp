/*
 * Shows the target once its delay after Start has passed, and plays the named sound if there is
 * one.
 */
#include "game/frontend/KRV_IntroAppearance.h"

#include "engine/core/GameObject.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/SetShown.h"

namespace game {

void KRV_IntroAppearance::Start() {
  Invoke("Appear", delay, [this] { Appear(); });
}

void KRV_IntroAppearance::Appear() {
  setShown(target, true);
  if (!sound.empty()) KRV_AudioManager::Play(sound);
}

}  // namespace game
