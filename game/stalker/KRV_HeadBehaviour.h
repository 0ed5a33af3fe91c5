#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace game {

class KRV_ZombieBehaviour;

// On the Grell's head bone, after the animation: while it stands frozen or
// chases, the head turns toward the player's eyes within its limits.
class KRV_HeadBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HeadBehaviour"; }

  void Start() override;
  void LateUpdate() override;

  /// [Units: 1/s] [Limits: > 0]
  float smoothRotation = 10;
  /// Turn limits to either side. [Units: degrees] [Limits: minAngle <= 0 <= maxAngle]
  int minAngle = -60;
  int maxAngle = 60;
  /// The head's axis of turning in its own space (see KRV_NeckBehaviour::turnAxis). [Units: direction]
  engine::Vec3 turnAxis{0, 0, 1};
  float rotationAngle = 0;
  engine::Quat currentRotation{1, 0, 0, 0};

 private:
  KRV_ZombieBehaviour* grell_ = nullptr;
};

}  // namespace game
