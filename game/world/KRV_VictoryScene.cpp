/*
 * Starts both animations and the ending sound together in Start and lets Invoke bring up the panel
 * later, while Awake and OnDestroy publish and withdraw the shared Instance.
 */
#include "game/world/KRV_VictoryScene.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"

namespace game {

KRV_VictoryScene* KRV_VictoryScene::Instance = nullptr;

void KRV_VictoryScene::Awake() { Instance = this; }

void KRV_VictoryScene::OnDestroy() {
  // Another scene's Awake may have replaced Instance by now, so just the current holder clears it.
  if (Instance == this) Instance = nullptr;
}

void KRV_VictoryScene::Start() {
  // Stays 0 without a camera or a clip, so the panel is then invoked with no delay.
  float shotSeconds = 0;
  if (CameraAnimation) {
    CameraAnimation->Play();
    if (auto clip = CameraAnimation->clip()) shotSeconds = clip->length();
  }
  if (Lastaimation) Lastaimation->Play();
  KRV_AudioManager::Play("final_ending");
  Invoke("GameComplitePanel", shotSeconds, [this] { GameComplitePanel(); });
}

void KRV_VictoryScene::GameComplitePanel() {
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->ShowGameCompletePanel();
}

}  // namespace game
