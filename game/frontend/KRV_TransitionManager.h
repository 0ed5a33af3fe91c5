#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/links/TransitionLink.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
struct SceneInfo;
}  // namespace engine

namespace game {

// Moves the game from scene to scene behind a full-screen black fade, and
// fades every arriving scene above the boot scene back in. A fade-out waits
// for the data-consent flag first, so the consent screen is what a first
// start shows until the player has answered.
class KRV_TransitionManager : public engine::Component, public TransitionLink {
 public:
  static KRV_TransitionManager* instance;
  /// Fade-in of every arriving scene. [Units: s]
  static constexpr float kFadeInSeconds = 1.0f;
  /// The content panel's own fade, both ways. [Units: s]
  static constexpr float kContentFadeSeconds = 0.5f;
  /// The boot clip is switched off this long after the first load. [Units: s]
  static constexpr float kVideoOffDelay = 1.0f;
  /// The intro: its fade-out shows the information texts and hides the big banner at its end.
  static constexpr int kIntroIndex = 3;

  const char* typeName() const override { return "KRV_TransitionManager"; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Waits for consent, fades to black over `duration` seconds, then loads build index `sceneIndex`.
  void FadeOut(int sceneIndex, float duration) override;
  void FadeIn(float duration);
  /// Moves the canvas-group alpha of `content` to `targetAlpha` over `duration` scaled seconds.
  void DOAlpha(float targetAlpha, float duration);
  void FadeOutFinished();
  void FadeInFinished();
  void VideoOffDelay();
  void OnLevelFinishedLoading(const engine::SceneInfo& scene);

  /// Full-screen black image; while it blocks input its raycast-target flag is on.
  engine::Ref<engine::Image> fadeBackground;
  /// Extra cover from the start of a fade-out until the new scene has loaded.
  engine::Ref<engine::GameObject> fiximage;
  /// The transition's own canvas, enabled only while a fade runs.
  engine::Ref<engine::Canvas> mCanvas;
  /// Build index of the scene being entered; kept after the load for the fade-in.
  int targetScene = 0;
  /// Panel with a canvas group whose alpha DOAlpha moves.
  engine::Ref<engine::GameObject> content;
  /// Hints shown only on the way into the intro.
  engine::Ref<engine::GameObject> informationTexts;
  /// The boot clip, with a KRV_VideoPlayer.
  engine::Ref<engine::GameObject> videointro;
  /// A fade-out to the intro is running: its end hides the big banner.
  bool isbannershow = false;

 private:
  engine::Routine IsLoad(int sceneIndex, float duration);
  engine::Routine alphaRoutine(float targetAlpha, float duration);
  void showInformationTexts();

  int sceneListener_ = 0;
};

}  // namespace game
