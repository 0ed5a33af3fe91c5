#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace game {

class KRV_ZombieBehaviour;

// On the Grell's neck bone, after the animation: turns the neck toward the
// player it chases or the noise it hears, never more than 90 degrees either
// way; a target behind it leaves the animated pose alone.
class KRV_NeckBehaviour : public engine::Component {
 public:
  /// Beyond this the target counts as behind the Grell. [Units: degrees]
  static constexpr float kLimit = 90.0f;

  const char* typeName() const override { return "KRV_NeckBehaviour"; }

  void Start() override;
  void LateUpdate() override;

  /// [Units: 1/s] [Limits: > 0]
  float smoothRotation = 10;
  /// The neck's axis of turning in its own space. The Grell's bones stand with Y up, so the
  /// school sets (0, -1, 0); a rig whose bones lie along X turns about X. [Units: direction]
  engine::Vec3 turnAxis{1, 0, 0};
  float rotationAngle = 0;
  engine::Quat currentRotation{1, 0, 0, 0};

 private:
  KRV_ZombieBehaviour* grell_ = nullptr;
};

}  // namespace game
