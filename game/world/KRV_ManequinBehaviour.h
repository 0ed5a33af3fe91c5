#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

// The mannequin hanging in the gym. Cut down it falls, and on its first
// touch of the floor the things it held scatter.
class KRV_ManequinBehaviour : public engine::Component {
 public:
  /// The scatter's push at the mannequin, and how far it reaches. [Units: N, m]
  static constexpr float kScatterForce = 5.0f;
  static constexpr float kScatterRadius = 2.0f;
  /// The fall is told this long after the drop. [Units: s]
  static constexpr float kDropMessageDelay = 1.0f;

  const char* typeName() const override { return "KRV_ManequinBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  /// Drops it.
  void OnAction();
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Its body, kinematic while it hangs.
  engine::Ref<engine::Rigidbody> manequin;
  /// Held on it, each with a mesh collider and a rigid body.
  std::vector<engine::Ref<engine::GameObject>> items;
  /// It has landed and scattered what it held.
  bool used = false;
};

}  // namespace game
