/*
 * Carries a scene change through a chain of callbacks. FadeOut starts the IsLoad routine, the end
 * of its tween calls FadeOutFinished to load the scene, and the scene-loaded listener then starts
 * the fade-in, whose end switches the canvas off. The object persists across loads, so one image
 * and one canvas serve both halves, and targetScene carries the index from the routine to the
 * load.
 */
#include "game/core/KRV_TransitionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/KRV_GameManager.h"
#include "game/services/KRV_Vestrainit.h"

namespace game {

KRV_TransitionManager* KRV_TransitionManager::instance = nullptr;

void KRV_TransitionManager::Awake() {
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
  mCanvas = gameObject().GetComponent<engine::Canvas>();
}

void KRV_TransitionManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_TransitionManager::OnEnable() {
  // The callback captures this, so OnDisable uses the stored id to remove it before the component
  // goes away.
  sceneListener_ = world().AddSceneLoadedListener([this](const engine::SceneInfo& scene) { OnLevelFinishedLoading(scene); });
}

void KRV_TransitionManager::OnDisable() {
  world().RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

void KRV_TransitionManager::FadeOut(int sceneIndex, float duration) { StartRoutine("IsLoad", IsLoad(sceneIndex, duration)); }

engine::Routine KRV_TransitionManager::IsLoad(int sceneIndex, float duration) {
  // No fade-out before the player's data consent is settled; the consent and
  // network panels are what shows meanwhile.
  if (!Mavo::KRV_Vestrainit::Accepted) co_await engine::WaitUntil{[] { return Mavo::KRV_Vestrainit::Accepted; }};
  // Written only after the consent wait, so a request that is still waiting does not change the
  // scene a running fade will load.
  targetScene = sceneIndex;
  if (mCanvas) mCanvas->setEnabled(true);
  if (fiximage) fiximage->SetActive(true);
  if (fadeBackground) {
    // Input is blocked from the start of the fade-out until FadeIn clears the flag.
    fadeBackground->raycastTarget = true;
    // A fade-out still running is dropped, so only the last requested scene loads.
    engine::Tweens::Kill(*fadeBackground);
    engine::Tweens::Fade(*fadeBackground, 1.0f, duration).OnComplete([this] { FadeOutFinished(); });
  } else {
    // With no image there is nothing to animate, so the load follows at once.
    FadeOutFinished();
  }
  co_return;
}

void KRV_TransitionManager::FadeOutFinished() {
  world().LoadScene(targetScene);
  if (fiximage) fiximage->SetActive(false);
}

void KRV_TransitionManager::OnLevelFinishedLoading(const engine::SceneInfo& scene) {
  // The boot scene at index 0, and a scene that arrives without a game manager, get neither the
  // fade-in nor the OnSceneLoaded call.
  if (scene.index <= 0 || !KRV_GameManager::instance) return;
  FadeIn(kFadeInSeconds);
  KRV_GameManager::instance->OnSceneLoaded(scene);
}

void KRV_TransitionManager::FadeIn(float duration) {
  if (mCanvas) mCanvas->setEnabled(true);
  if (!fadeBackground) {
    FadeInFinished();
    return;
  }
  // A fade-out still running on this image would otherwise finish later and load targetScene over
  // the scene that has just arrived.
  engine::Tweens::Kill(*fadeBackground);
  // Cleared before the tween starts, so the new scene can take input while it is still fading in.
  fadeBackground->raycastTarget = false;
  engine::Tweens::Fade(*fadeBackground, 0.0f, duration).OnComplete([this] { FadeInFinished(); });
}

void KRV_TransitionManager::FadeInFinished() {
  if (mCanvas) mCanvas->setEnabled(false);
}

}  // namespace game
