/*
 * Both handlers play the click and then switch the target's visibility through setShown; no open
 * state is kept here.
 */
#include "game/frontend/KRV_PanelSwitch.h"

#include "game/core/KRV_AudioManager.h"
#include "game/core/SetShown.h"

namespace game {

void KRV_PanelSwitch::Show() {
  KRV_AudioManager::Play("button");
  setShown(target, true);
}

void KRV_PanelSwitch::Hide() {
  KRV_AudioManager::Play("button");
  setShown(target, false);
}

}  // namespace game
