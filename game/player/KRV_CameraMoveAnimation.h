#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Transform;
}  // namespace engine

namespace game {

// The animated camera holder inside the rig: the step bob, the idle sway,
// the death and the fall into a hole, with the fall's sound events.
class KRV_CameraMoveAnimation : public engine::Component {
 public:
  static KRV_CameraMoveAnimation* instance;

  /// Cross-fade between rig clips. [Units: s]
  static constexpr float kFade = 0.25f;
  /// The new-day panel follows the end of the fall after this. [Units: s]
  static constexpr float kNewDayAfterFall = 3.0f;

  const char* typeName() const override { return "KRV_CameraMoveAnimation"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void CameraStepAnimation();
  void CameraIdleAnimation();
  void StopAllAnimations();
  void ResetAnimation();
  void PlayDiedAnimation();
  void PlayFallHoleAnimation();

  // Clip events.
  void PlayFallBody1();
  void PlayFallBody2();
  void PlayFallBody3();
  void OnFinishFall();
  void ThrowHat() {}

  /// The clip player of this object, taken at creation.
  engine::Ref<engine::Animation> anim;
  bool canAnimate = true;
  /// Where the rig is put for the fall into a hole.
  engine::Ref<engine::Transform> fallPosition;

 private:
  bool isPlaying(const std::string& clip) const;
  void crossFade(const std::string& clip, float fade);
  /// The look rig this holder sits in (its parent), else the holder itself.
  engine::Transform& rig() const;
};

}  // namespace game
