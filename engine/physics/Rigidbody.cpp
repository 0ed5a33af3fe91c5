/*
 * Bridges the component to its Bullet body. Enabling registers it with the world's BulletScene,
 * and disabling or destroying it takes it out. Velocity, force and sleep calls look the body up
 * through readyBody; without one, getters return a fallback and the others do nothing. Calls that
 * set motion ignore kinematic bodies and wake dynamic ones. Kinematic moves are instead queued in
 * the body entry as a pending target.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics::toBt;
using physics::toVec;

Rigidbody::~Rigidbody() {
  if (physicsEntry_) {
    if (auto* scene = physicsScene()) scene->removeBody(*this);
  }
}

// Uses findService, which may find nothing, so a body being torn down doesn't bring a physics
// world into being; OnEnable uses service, which creates it on demand.
physics::BulletScene* Rigidbody::physicsScene() const {
  auto* physics = world().findService<PhysicsWorld>();
  return physics ? &physics->scene() : nullptr;
}

void Rigidbody::OnEnable() { world().service<PhysicsWorld>().scene().addBody(*this); }

void Rigidbody::OnDisable() {
  if (!physicsEntry_) return;
  if (auto* scene = physicsScene()) scene->removeBody(*this);
}

namespace {

// Passes a null scene on as a null body, so callers need only one check for both a missing entry
// and a missing physics world.
btRigidBody* readyBody(const Rigidbody& rb, physics::BulletScene* scene) {
  return scene ? scene->readyBody(rb) : nullptr;
}

}  // namespace

Vec3 Rigidbody::velocity() const {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  return body ? toVec(body->getLinearVelocity()) : Vec3(0, 0, 0);
}

void Rigidbody::setVelocity(const Vec3& v) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  body->setLinearVelocity(toBt(v));
  // Bullet doesn't wake a sleeping body when its velocity is set, so without this call the new
  // velocity would not move it.
  body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  // Bullet works in radians per second: a body turning at π rad/s is reported as 180.
  return body ? toVec(body->getAngularVelocity()) * math::kRad2Deg : Vec3(0, 0, 0);
}

void Rigidbody::setAngularVelocity(const Vec3& degreesPerSecond) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  body->setAngularVelocity(toBt(degreesPerSecond * math::kDeg2Rad));
  body->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  // Without a body the object's own position stands in, which can differ from the real centre of
  // mass.
  return body ? toVec(body->getCenterOfMassPosition()) : transform().position();
}

void Rigidbody::MovePosition(const Vec3& position) {
  physics::BodyEntry* b = physicsEntry_;
  if (!b || !isKinematic) {
    transform().setPosition(position);
    return;
  }
  // The first move since the last pending one starts from the current pose, so moving alone keeps
  // the rotation. Later calls change only their own half of the target; seeding again would erase
  // a rotation queued by MoveRotation.
  if (!b->pendingMove) b->moveTarget = btTransform(toBt(transform().rotation()), toBt(transform().position()));
  b->moveTarget.setOrigin(toBt(position));
  b->pendingMove = true;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  physics::BodyEntry* b = physicsEntry_;
  if (!b || !isKinematic) {
    transform().setRotation(rotation);
    return;
  }
  if (!b->pendingMove) b->moveTarget = btTransform(toBt(transform().rotation()), toBt(transform().position()));
  // The input is normalised because a quaternion of another length would not give the target a
  // pure rotation.
  b->moveTarget.setRotation(toBt(glm::normalize(rotation)));
  b->pendingMove = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  // Acceleration and VelocityChange multiply by the mass so that Bullet's division by it cancels
  // out: with mass 2, an acceleration of 3 becomes a force of 6 and still yields 3. The floor
  // keeps a zero or negative mass field from cancelling or reversing the push.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(toBt(force)); break;
    case ForceMode::Acceleration: body->applyCentralForce(toBt(force * m)); break;
    case ForceMode::Impulse: body->applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: body->applyCentralImpulse(toBt(force * m)); break;
  }
  body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  // Setting the angular velocity directly bypasses the angular factor that Bullet applies to
  // torques, so the last two modes multiply by it themselves; otherwise they would turn a body
  // about locked axes.
  const btVector3 factor = body->getAngularFactor();
  switch (mode) {
    case ForceMode::Force: body->applyTorque(toBt(torque)); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(toBt(torque)); break;
    // These two ignore the inertia: the vector is an angular acceleration or a
    // change of angular velocity (rad/s² and rad/s).
    case ForceMode::Acceleration:
      // Adds one fixed step's worth of turning at once: 10 rad/s² with a 0.02 s step adds 0.2
      // rad/s.
      body->setAngularVelocity(body->getAngularVelocity() + toBt(torque) * factor * world().time().fixedDeltaTime());
      break;
    case ForceMode::VelocityChange:
      body->setAngularVelocity(body->getAngularVelocity() + toBt(torque) * factor);
      break;
  }
  body->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  // Bullet expects the point relative to the centre of mass, with world axes. A zero arm gives a
  // plain push without spin.
  const btVector3 arm = toBt(position) - body->getCenterOfMassPosition();
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: body->applyForce(toBt(force), arm); break;
    case ForceMode::Acceleration: body->applyForce(toBt(force * m), arm); break;
    case ForceMode::Impulse: body->applyImpulse(toBt(force), arm); break;
    case ForceMode::VelocityChange: body->applyImpulse(toBt(force * m), arm); break;
  }
  body->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  const Vec3 centre = toVec(body->getCenterOfMassPosition());
  const float distance = glm::length(centre - explosionPosition);
  // A body exactly at the radius passes this test but gets a falloff of 0. With radius 10 and
  // distance 4 the falloff is 0.6, so a force of 500 becomes 300.
  if (explosionRadius > 0 && distance > explosionRadius) return;
  const float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1.0f;
  // Only the direction uses the lowered centre; the falloff above keeps the true distance. A body
  // 2 m to the side at equal height, with a modifier of 2, is pushed up at 45 degrees.
  Vec3 direction = centre - (explosionPosition - Vec3(0, upwardsModifier, 0));
  const float length = glm::length(direction);
  // When the two centres coincide there is no direction to normalise, so the push goes straight up
  // instead of dividing by zero.
  direction = length > 1e-6f ? direction / length : Vec3(0, 1, 0);
  AddForce(direction * (explosionForce * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  return body && !isKinematic && !body->isActive();
}

void Rigidbody::Sleep() {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (!body || isKinematic) return;
  // Both velocities are cleared first, so the body doesn't resume its old motion when something
  // wakes it.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  btRigidBody* body = readyBody(*this, physicsEntry_ ? physicsScene() : nullptr);
  if (body && !isKinematic) body->activate(true);
}

}  // namespace engine
