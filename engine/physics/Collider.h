#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ColliderField.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;
namespace physics {
class BulletScene;
struct ColliderEntry;
}  // namespace physics

// Base of every collider. A collider is in the physics world while it is
// enabled on an active object; it follows its transform (moved, tweened or
// parented) and, when a Rigidbody sits on its object or a parent, moves with
// that body instead. Solid colliders block; triggers report overlaps through
// OnTriggerEnter/Stay/Exit on the components of both objects.
class Collider : public Component {
 public:
  ~Collider() override;

  const char* typeName() const override { return "Collider"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// A trigger reports overlaps instead of blocking; may change at run time.
  ColliderField<bool> isTrigger = false;

  /// The rigid body this collider moves with (on this object or a parent), or null.
  Rigidbody* attachedRigidbody() const;

  /// The geometry in the object's local space.
  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::BulletScene;
  physics::ColliderEntry* physicsEntry_ = nullptr;
};

}  // namespace engine
