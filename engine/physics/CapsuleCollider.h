#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  const char* typeName() const override { return "CapsuleCollider"; }
  ColliderShape shape() const override;

  /// Centre of the capsule in the object's space. [Units: m]
  ColliderField<Vec3> center = Vec3(0, 0, 0);
  /// Radius of the end caps before scale. [Units: m] [Limits: > 0]
  ColliderField<float> radius = 0.5f;
  /// Total length including both caps; shorter than 2 × radius gives a sphere. [Units: m] [Limits: >= 0]
  ColliderField<float> height = 2.0f;
  /// Axis of the capsule in the object's space: 0 = X, 1 = Y, 2 = Z. [Limits: 0..2]
  ColliderField<int> direction = 1;
};

}  // namespace engine
