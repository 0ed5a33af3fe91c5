/*
 * Carries a scene change from request to arrival on one object that outlives the scenes. FadeOut
 * starts IsLoad, which waits for consent, records the target, turns on the cover and fades to
 * black; FadeOutFinished then loads the scene. The load listener set in OnEnable answers with
 * FadeIn, and FadeInFinished turns the canvas off. The content panel fades alongside in a routine
 * of its own, while targetScene and isbannershow carry state from one stage to the next.
 */
#include "game/frontend/KRV_TransitionManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/AdsAndConsentSeam.h"
#include "game/core/KRV_GameManager.h"
#include "game/frontend/KRV_VideoPlayer.h"

namespace game {

KRV_TransitionManager* KRV_TransitionManager::instance = nullptr;

void KRV_TransitionManager::Awake() {
  instance = this;
  TransitionLink::instance = this;
  // The object must outlive the load it starts, since the fade-in and the delayed clip switch-off
  // come after it.
  world().DontDestroyOnLoad(&gameObject());
  mCanvas = gameObject().GetComponent<engine::Canvas>();
}

void KRV_TransitionManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (TransitionLink::instance == this) TransitionLink::instance = nullptr;
}

void KRV_TransitionManager::OnEnable() {
  sceneListener_ = world().AddSceneLoadedListener([this](const engine::SceneInfo& scene) { OnLevelFinishedLoading(scene); });
}

void KRV_TransitionManager::OnDisable() {
  world().RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

void KRV_TransitionManager::FadeOut(int sceneIndex, float duration) { StartRoutine("IsLoad", IsLoad(sceneIndex, duration)); }

engine::Routine KRV_TransitionManager::IsLoad(int sceneIndex, float duration) {
  // Routines poll once per frame whatever the time scale, so an offline
  // freeze does not keep a consent that arrives meanwhile from being seen.
  if (!AdsAndConsentSeam::consentAccepted()) co_await engine::WaitUntil{[] { return AdsAndConsentSeam::consentAccepted(); }};
  if (videointro) {
    if (auto* video = videointro->GetComponent<KRV_VideoPlayer>()) video->Play();
  }
  // Set before showInformationTexts, which compares it with the intro index.
  targetScene = sceneIndex;
  if (mCanvas) mCanvas->setEnabled(true);
  if (fadeBackground) fadeBackground->raycastTarget = true;
  showInformationTexts();
  // Only noted here; the banner stays until FadeOutFinished runs.
  if (sceneIndex == kIntroIndex) isbannershow = true;
  if (fiximage) fiximage->SetActive(true);
  DOAlpha(1, kContentFadeSeconds);
  if (fadeBackground) {
    // A fade-out still running is dropped, so only the last requested scene loads.
    engine::Tweens::Kill(*fadeBackground);
    engine::Tweens::Fade(*fadeBackground, 1.0f, duration).OnComplete([this] { FadeOutFinished(); });
  } else {
    FadeOutFinished();
  }
}

void KRV_TransitionManager::FadeOutFinished() {
  if (isbannershow) {
    AdsAndConsentSeam::hideBigBanner();
    isbannershow = false;
  }
  world().LoadScene(targetScene);
  Invoke("VideoOffDelay", kVideoOffDelay, [this] { VideoOffDelay(); });
  if (fiximage) fiximage->SetActive(false);
}

void KRV_TransitionManager::VideoOffDelay() {
  if (videointro) videointro->SetActive(false);
}

void KRV_TransitionManager::OnLevelFinishedLoading(const engine::SceneInfo& scene) {
  // The boot scene, index 0, gets no fade-in, nor does a scene that arrives while there is no game
  // manager.
  if (scene.index <= 0 || !KRV_GameManager::instance) return;
  FadeIn(kFadeInSeconds);
  KRV_GameManager::instance->OnSceneLoaded(scene);
  // The engine makes a single-mode load the active scene by itself.
}

void KRV_TransitionManager::FadeIn(float duration) {
  if (fadeBackground) {
    // A fade-out cut short here must not reach its completion, which would load a scene.
    engine::Tweens::Kill(*fadeBackground);
    // Input gets through from the start of the fade-in, not from its end.
    fadeBackground->raycastTarget = false;
  }
  if (mCanvas) mCanvas->setEnabled(true);
  showInformationTexts();
  DOAlpha(0, kContentFadeSeconds);
  if (!fadeBackground) {
    FadeInFinished();
    return;
  }
  engine::Tweens::Fade(*fadeBackground, 0.0f, duration).OnComplete([this] { FadeInFinished(); });
}

void KRV_TransitionManager::FadeInFinished() {
  if (mCanvas) mCanvas->setEnabled(false);
}

void KRV_TransitionManager::showInformationTexts() {
  if (informationTexts) informationTexts->SetActive(targetScene == kIntroIndex);
}

void KRV_TransitionManager::DOAlpha(float targetAlpha, float duration) {
  // One content fade at a time: a fade-in arriving while a fade-out's is
  // still running would otherwise fight it frame by frame.
  StopRoutine("DOAlpha");
  StartRoutine("DOAlpha", alphaRoutine(targetAlpha, duration));
}

engine::Routine KRV_TransitionManager::alphaRoutine(float targetAlpha, float duration) {
  // Looked up afresh on each use, as the panel may be gone after a frame's wait.
  auto group = [this]() -> engine::CanvasGroup* {
    return content ? content->GetComponent<engine::CanvasGroup>() : nullptr;
  };
  if (!group()) co_return;
  const float start = group()->alpha;
  // A zero duration would divide by zero in the loop below, so it jumps to the target.
  if (duration <= 0) {
    group()->setAlpha(targetAlpha);
    co_return;
  }
  float timer = 0;
  while (timer / duration < 1) {
    timer += world().time().deltaTime();
    const float t = std::clamp(timer / duration, 0.0f, 1.0f);
    // Blending from the alpha found at the start lets an interrupted fade go on without a jump:
    // from 0.4 to 0 over 0.5 s, 0.25 s in gives 0.2.
    if (engine::CanvasGroup* g = group()) g->setAlpha(start + (targetAlpha - start) * t);
    co_await engine::NextFrame{};
  }
}

}  // namespace game
