#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

// One bending part of a skeleton for KRV_HeadLookController: the bones from
// `firstTransform` down to `lastTransform` share the turn toward the target.
// Data only; it sits on the segment's first bone and the controller lists it.
class KRV_BendingSegment : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_BendingSegment"; }
  bool wantsFrameCalls() const override { return false; }

  /// The segment's upper bone; its own transform when left unset.
  engine::Ref<engine::Transform> firstTransform;
  /// The bone that should face the target.
  engine::Ref<engine::Transform> lastTransform;
  /// Turns smaller than this are ignored. [Units: degrees] [Limits: >= 0]
  float thresholdAngleDifference = 0;
  /// Share of the remaining turn the segment takes; negative turns away. [Limits: any]
  float bendingMultiplier = 0.6f;
  /// The segment never lags the target by more than this. [Units: degrees] [Limits: >= 0]
  float maxAngleDifference = 30;
  /// The segment never bends further than this either way. [Units: degrees] [Limits: >= 0]
  float maxBendingAngle = 80;
  /// How fast the bend follows the target. [Units: 1/s] [Limits: >= 0]
  float responsiveness = 5;

  // Run-time state, set up by the controller at its start.
  /// Current bend about the reference up and right directions. [Units: degrees]
  float angleH = 0;
  float angleV = 0;
  engine::Vec3 dirUp{0, 1, 0};
  /// The look and up directions of the rest pose, in the space of firstTransform's parent.
  engine::Vec3 referenceLookDir{0, 0, 1};
  engine::Vec3 referenceUpDir{0, 1, 0};
  /// Bones from lastTransform up to firstTransform.
  int chainLength = 0;
  /// Their local rotations at the start, for a controller that overrides the animation.
  std::vector<engine::Quat> origRotations;
};

}  // namespace game
