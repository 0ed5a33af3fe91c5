#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const char* typeName() const override { return "BoxCollider"; }
  ColliderShape shape() const override;

  /// Centre of the box in the object's space. [Units: m]
  ColliderField<Vec3> center = Vec3(0, 0, 0);
  /// Edge lengths before the transform's scale. [Units: m] [Limits: >= 0 per axis; 1 mm is the smallest used]
  ColliderField<Vec3> size = Vec3(1, 1, 1);
};

}  // namespace engine
