#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a ray or sphere cast hit.
struct RaycastHit {
  Collider* collider = nullptr;
  /// The body the collider moves with, if any.
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  /// From the query's origin to the hit (for a sphere cast, how far its centre travelled). [Units: m]
  float distance = 0;
};

}  // namespace engine
