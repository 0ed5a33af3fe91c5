#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// A box removed from the walkable mesh: a rectangle on the floor turned by a
// yaw, cutting every walkable cell whose floor lies within its height.
struct NavCutBox {
  Vec3 center{0.0f};
  /// Half of the size along the box's own x, y and z. [Units: m] [Limits: >= 0]
  Vec3 halfExtents{0.0f};
  /// Turn about world up; positive turns +Z toward +X. [Units: degrees]
  float yawDegrees = 0.0f;

  /// A box with no area or no height cuts nothing.
  bool empty() const { return !(halfExtents.x > 0 && halfExtents.z > 0 && halfExtents.y > 0); }
};

}  // namespace engine
