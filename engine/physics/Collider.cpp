#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally gone in OnDisable; this covers a collider destroyed without it,
  // quietly, as nobody may be handed a half-destroyed collider.
  if (physicsEntry_) {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->scene().removeCollider(*this, false);
  }
}

void Collider::OnEnable() { world().service<PhysicsWorld>().scene().addCollider(*this); }

void Collider::OnDisable() {
  if (!physicsEntry_) return;
  if (auto* physics = world().findService<PhysicsWorld>()) physics->scene().removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (physicsEntry_) {
    if (auto* physics = world().findService<PhysicsWorld>()) return physics->scene().attachedBody(*this);
  }
  return gameObject().GetComponentInParent<Rigidbody>();
}

}  // namespace engine
