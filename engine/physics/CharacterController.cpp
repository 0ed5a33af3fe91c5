/*
 * Describes the controller as an upright capsule and hands its moves to the physics scene.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
  auto* physics = world().findService<PhysicsWorld>();
  if (!physics) return CollisionFlags::None;
  // The scene reads its own autoSync, so the world's current setting must be copied in before the
  // move.
  physics->scene().autoSync = physics->autoSyncTransforms;
  return physics->scene().moveController(*this, motion);
}

}  // namespace engine
