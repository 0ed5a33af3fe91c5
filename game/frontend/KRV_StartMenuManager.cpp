/*
 * Runs the start menu: Start makes the music box match the global music flag and asks for the
 * large banner, and the button handlers play the click sound before they act. Leaving the menu is
 * handed to the game manager, which gets the scene index and the fade time.
 */
#include "game/frontend/KRV_StartMenuManager.h"

#include "engine/core/GameObject.h"
#include "game/core/AdsAndConsentSeam.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameManager.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/SetShown.h"
#include "game/frontend/KRV_CustomCheckBoxBehaviour.h"

namespace game {

KRV_StartMenuManager* KRV_StartMenuManager::instance = nullptr;

void KRV_StartMenuManager::Awake() { instance = this; }

void KRV_StartMenuManager::OnDestroy() {
  // Cleared only by the object it points to, so a newer instance that took over in Awake stays
  // registered.
  if (instance == this) instance = nullptr;
}

void KRV_StartMenuManager::Start() {
  if (musicCheckBox) KRV_VariablesGlobales::musicEnabled ? musicCheckBox->OnSelect() : musicCheckBox->OnDeselect();
  AdsAndConsentSeam::showBigBanner();
}

void KRV_StartMenuManager::ShowWindow() {
  KRV_AudioManager::Play("button");
  setShown(settingsWindow, true);
}

void KRV_StartMenuManager::HideWindow() {
  KRV_AudioManager::Play("button");
  setShown(settingsWindow, false);
}

void KRV_StartMenuManager::OnClickStart() {
  KRV_AudioManager::Play("button");
  // Hidden at once, so a second tap during the fade asks for nothing.
  setShown(startButton, false);
  if (KRV_GameManager::instance) KRV_GameManager::instance->OnLoadScene(kMainMenuIndex, kMainMenuFade);
}

}  // namespace game
