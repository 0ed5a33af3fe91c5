#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class Collider;

// One point of a collision as seen from the receiving side.
struct ContactPoint {
  Vec3 point{0, 0, 0};
  /// Points from the other collider toward this one. [Units: unit vector]
  Vec3 normal{0, 1, 0};
  /// Negative while the shapes overlap. [Units: m]
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

}  // namespace engine
