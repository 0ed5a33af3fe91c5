/*
 * Registers the joint with the physics scene while it is enabled and reads its angle from the live
 * Bullet constraint.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint::~HingeJoint() {
  // Covers a joint destroyed while still registered with the scene.
  if (physicsEntry_) {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->scene().removeJoint(*this);
  }
}

void HingeJoint::OnEnable() { world().service<PhysicsWorld>().scene().addJoint(*this); }

void HingeJoint::OnDisable() {
  if (!physicsEntry_) return;
  if (auto* physics = world().findService<PhysicsWorld>()) physics->scene().removeJoint(*this);
}

float HingeJoint::angle() const {
  auto* physics = world().findService<PhysicsWorld>();
  btHingeConstraint* hinge = physics ? physics->scene().constraintOf(*this) : nullptr;
  // Bullet answers in radians; without a physics world or a built constraint the angle reads 0.
  return hinge ? hinge->getHingeAngle() * math::kRad2Deg : 0.0f;
}

}  // namespace engine
