#pragma once

#include "engine/core/Component.h"

namespace game {

// A drag-to-rotate viewer: hold the left button to turn the object freely;
// without it the mouse's sideways movement spins it gently about its vertical axis.
class KRV_SmoothMouseLook : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_SmoothMouseLook"; }

  void Start() override;
  void Update() override;

  /// [Units: degrees per axis unit]
  float sensitivity = 5;
  /// Time constant of the smoothing. [Units: s] [Limits: > 0]
  float smoothing = 0.05f;
  /// [Units: degrees]
  float minPitch = -70;
  float maxPitch = 70;

 private:
  float yaw_ = 0, pitch_ = 0;
  float targetYaw_ = 0, targetPitch_ = 0;
  float yawVelocity_ = 0, pitchVelocity_ = 0;
  float drift_ = 0, driftVelocity_ = 0;
};

}  // namespace game
