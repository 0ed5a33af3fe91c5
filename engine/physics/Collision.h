#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A contact between two solid colliders, delivered to each side with the
// other side's collider, object and body.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;
  /// Total impulse the solver applied to this side in the step. [Units: N·s]
  Vec3 impulse{0, 0, 0};
  /// This side's velocity minus the other side's, before the step. [Units: m/s]
  Vec3 relativeVelocity{0, 0, 0};

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace engine
