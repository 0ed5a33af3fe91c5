#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
struct SceneInfo;
}  // namespace engine

namespace game {

// Moves the game from scene to scene behind a full-screen black fade, and
// fades every arriving scene above the boot scene back in.
class KRV_TransitionManager : public engine::Component {
 public:
  static KRV_TransitionManager* instance;
  /// Fade-in of every arriving scene. [Units: s]
  static constexpr float kFadeInSeconds = 1.0f;

  const char* typeName() const override { return "KRV_TransitionManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Fades to black over `duration` seconds, then loads build index `sceneIndex`.
  void FadeOut(int sceneIndex, float duration);
  void FadeIn(float duration);
  void FadeOutFinished();
  void FadeInFinished();
  void OnLevelFinishedLoading(const engine::SceneInfo& scene);

  /// Full-screen black image; while it blocks input its raycast-target flag is on.
  engine::Ref<engine::Image> fadeBackground;
  /// Extra cover from the start of a fade-out until the new scene has loaded.
  engine::Ref<engine::GameObject> fiximage;
  /// The transition's own canvas, enabled only while a fade runs.
  engine::Ref<engine::Canvas> mCanvas;
  /// Build index of the scene being entered.
  int targetScene = 0;

 private:
  engine::Routine IsLoad(int sceneIndex, float duration);

  int sceneListener_ = 0;
};

}  // namespace game
