#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// The geometry a collider asks for, in its own object's space. The physics
// world rebuilds a collider whenever this changes.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  unsigned meshRevision = 0;
  bool convex = false;

  bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
