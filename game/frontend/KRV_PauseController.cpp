/*
 * Switches between playing and paused, with `paused` as the state that decides what the pause key
 * does. OnPaused and resume mirror each other: panel, cursor and look, banner and time scale are
 * set by one and put back by the other, so a step added to one needs its counterpart. Both ways
 * out of the screen go through resume.
 */
#include "game/frontend/KRV_PauseController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/AdsAndConsentSeam.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/SetShown.h"
#include "game/player/CurrentControl.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace game {

KRV_PauseController* KRV_PauseController::instance = nullptr;

void KRV_PauseController::Awake() { instance = this; }

void KRV_PauseController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_PauseController::Start() {
  // A walker set beforehand is kept; otherwise one is searched for.
  if (!movement) movement = world().FindObjectOfType<KRV_PlayerMovement>(true);
}

void KRV_PauseController::Update() {
  // Escape, or the controller's pause button.
  if (!world().service<KRV_ControlBindings>().Released(KRV_ControlAction::Pause)) return;
  // Escape opens the screen only where its button could: a blocked player (a capture, a fall, the
  // ending) has no pause button, and resuming would hand the look back in the middle of it.
  const KRV_GameUIController* ui = KRV_GameUIController::instance;
  // Asked only while not paused, so the key can still close the screen when the pause button is
  // hidden.
  if (!paused && ui && ui->pauseButton && !ui->pauseButton->activeInHierarchy()) return;
  paused ? OnContinue() : OnPaused();
}

bool KRV_PauseController::desktopControls() const { return movement && movement->currentControl == CurrentControl::Ispc; }

void KRV_PauseController::setDesktopLook(bool playing) {
  // Without desktop controls the cursor and the look are left untouched, both on pausing and on
  // resuming.
  if (!desktopControls()) return;
  auto& input = world().service<engine::Input>();
  input.setCursorLockState(playing ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
  input.setCursorVisible(!playing);
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->canLook = playing;
}

void KRV_PauseController::OnPaused() {
  KRV_AudioManager::Play("button");
  paused = true;
  setShown(panel, true);
  setDesktopLook(false);
  AdsAndConsentSeam::showBigBanner();
  world().time().setTimeScale(0);
}

void KRV_PauseController::resume(bool offerInterstitial) {
  KRV_AudioManager::Play("button");
  paused = false;
  setShown(panel, false);
  setDesktopLook(true);
  AdsAndConsentSeam::hideBigBanner();
  if (offerInterstitial) AdsAndConsentSeam::showInterstitial();
  world().time().setTimeScale(1);
}

void KRV_PauseController::OnContinue() { resume(true); }

void KRV_PauseController::BackToMenu() {
  // Resuming first clears the pause and sets the time scale back to 1 before the menu is asked
  // for; false leaves out the interstitial that OnContinue offers.
  resume(false);
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->OnClickMenu();
}

}  // namespace game
