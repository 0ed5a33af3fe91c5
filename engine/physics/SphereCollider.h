#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const char* typeName() const override { return "SphereCollider"; }
  ColliderShape shape() const override;

  /// Centre of the sphere in the object's space. [Units: m]
  ColliderField<Vec3> center = Vec3(0, 0, 0);
  /// Radius before scale; the largest scale axis applies. [Units: m] [Limits: > 0]
  ColliderField<float> radius = 0.5f;
};

}  // namespace engine
