#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A collider that a character controller ran into during Move, delivered to
// the components of the controller's object.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0, 0, 0};
  /// Surface normal at the point, facing the controller. [Units: unit vector]
  Vec3 normal{0, 1, 0};
  /// Direction of the sweep that ran into the collider. [Units: unit vector]
  Vec3 moveDirection{0, 0, 0};
  /// How far that sweep travelled before the hit. [Units: m]
  float moveLength = 0;
};

}  // namespace engine
