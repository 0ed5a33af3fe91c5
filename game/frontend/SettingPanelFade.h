#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// A menu panel that fades and grows in, then never quite rests: its opacity
// flickers and it jitters around its place.
class SettingPanelFade : public engine::Component {
 public:
  /// The fade starts this long after creation. [Units: s]
  static constexpr float kStartDelay = 0.7f;
  static constexpr float kStartScale = 0.95f;

  const char* typeName() const override { return "SettingPanelFade"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  /// Restarts the fade from transparent.
  void OnEnablePanel();

  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<engine::RectTransform> rt;
  /// [Units: s] [Limits: > 0]
  float fadeTime = 1.8f;
  /// Largest jitter on each axis. [Units: canvas units] [Limits: >= 0]
  float shakeAmount = 2;
  /// [Limits: 0..1]
  float flickerMin = 0.93f;
  float flickerMax = 1;
  /// Time between two glitches. [Units: s] [Limits: > 0]
  float glitchSpeed = 0.03f;
  engine::Vec2 startPos{0, 0};

 private:
  engine::Routine fade();
};

}  // namespace game
