/*
 * Fills the registry with the physics enums and components, pairing text names with the members
 * and calls behind them. The enums go in first, then the abstract Collider ahead of the four
 * shapes that name it as their base, then the controller, the rigidbody and the hinge joint.
 * Values held in a ColliderField pass through readField and writeField, mesh data passes through
 * SetMesh, and the remaining values are mostly plain member pointers. No component is touched
 * here: the getters, setters and operations handed over need an instance, which they receive when
 * they are called.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

namespace {

// Collider fields are written by assignment only, so that every change is counted.
template <class C, class V>
auto readField(ColliderField<V> C::*member) {
  // The member pointer is captured by value, so the getter stays usable after readField has
  // returned. The spelled-out return type matters: a deduced one would copy the whole V instead of
  // referring to the one inside c.
  return [member](const C& c) -> const V& { return (c.*member).get(); };
}
template <class C, class V>
auto writeField(ColliderField<V> C::*member) {
  // V is deduced from the member pointer, so &BoxCollider::size gives a setter taking that field's
  // own value type. The assignment lands on the ColliderField wrapper, not on the value inside it.
  return [member](C& c, V value) { c.*member = value; };
}

}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.addEnum<CollisionDetectionMode>(
      "CollisionDetectionMode",
      {{"Discrete", CollisionDetectionMode::Discrete}, {"Continuous", CollisionDetectionMode::Continuous}});
  // Needed by operations rather than by loading: AddForce and AddTorque of Rigidbody take a
  // ForceMode as their second argument.
  registry.addEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                            {"Acceleration", ForceMode::Acceleration},
                                            {"Impulse", ForceMode::Impulse},
                                            {"VelocityChange", ForceMode::VelocityChange}});

  // Registered on the base so that the four shapes share one entry through base<Collider>() and
  // need not repeat it.
  registry.addAbstract<Collider>("Collider").field("isTrigger", readField(&Collider::isTrigger), writeField(&Collider::isTrigger));
  registry.add<BoxCollider>("BoxCollider")
      .base<Collider>()
      .field("center", readField(&BoxCollider::center), writeField(&BoxCollider::center))
      .field("size", readField(&BoxCollider::size), writeField(&BoxCollider::size));
  registry.add<SphereCollider>("SphereCollider")
      .base<Collider>()
      .field("center", readField(&SphereCollider::center), writeField(&SphereCollider::center))
      .field("radius", readField(&SphereCollider::radius), writeField(&SphereCollider::radius));
  registry.add<CapsuleCollider>("CapsuleCollider")
      .base<Collider>()
      .field("center", readField(&CapsuleCollider::center), writeField(&CapsuleCollider::center))
      .field("radius", readField(&CapsuleCollider::radius), writeField(&CapsuleCollider::radius))
      .field("height", readField(&CapsuleCollider::height), writeField(&CapsuleCollider::height))
      .field("direction", readField(&CapsuleCollider::direction), writeField(&CapsuleCollider::direction));
  // Each mesh setter replaces one array and passes the other back as it stands. Loading 4 vertices
  // and 6 indices therefore calls SetMesh twice: first with the 4 new vertices and the triangles
  // held so far, then with those 4 vertices and the 6 new indices. Swapping the two fields would
  // pair new indices with old vertices in between.
  registry.add<MeshCollider>("MeshCollider")
      .base<Collider>()
      .field("convex", &MeshCollider::convex)
      // Through SetMesh so the collider is rebuilt; vertices come first in registration order.
      .field(
          "vertices", [](const MeshCollider& c) { return c.vertices; },
          [](MeshCollider& c, std::vector<Vec3> v) { c.SetMesh(std::move(v), c.triangles); })
      .field(
          "triangles", [](const MeshCollider& c) { return c.triangles; },
          [](MeshCollider& c, std::vector<std::uint32_t> t) { c.SetMesh(c.vertices, std::move(t)); });
  // Names no Collider base, so it has no isTrigger entry, and its shape values are written
  // straight to the members without writeField.
  registry.add<CharacterController>("CharacterController")
      .field("center", &CharacterController::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("skinWidth", &CharacterController::skinWidth)
      .field("minMoveDistance", &CharacterController::minMoveDistance)
      .field("enableOverlapRecovery", &CharacterController::enableOverlapRecovery)
      .readOnly("isGrounded", &CharacterController::isGrounded)
      .readOnly("velocity", &CharacterController::velocity)
      .op("Move", [](CharacterController& c, Vec3 motion) { c.Move(motion); });
  // The force operations are lambdas that spell out both parameters, because a default argument
  // would not survive in a member pointer. SetVelocity is the way to change the velocity that is
  // read-only above it.
  registry.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      // The body exists only once it is in the physics world, so velocities are shown, not loaded.
      .readOnly("velocity", &Rigidbody::velocity)
      .readOnly("angularVelocity", &Rigidbody::angularVelocity)
      .readOnly("isSleeping", &Rigidbody::IsSleeping)
      .op("AddForce", [](Rigidbody& b, Vec3 force, ForceMode mode) { b.AddForce(force, mode); })
      .op("AddTorque", [](Rigidbody& b, Vec3 torque, ForceMode mode) { b.AddTorque(torque, mode); })
      .op("MovePosition", [](Rigidbody& b, Vec3 position) { b.MovePosition(position); })
      .op("SetVelocity", [](Rigidbody& b, Vec3 v) { b.setVelocity(v); })
      .op("Sleep", &Rigidbody::Sleep)
      .op("WakeUp", &Rigidbody::WakeUp);
  registry.add<HingeJoint>("HingeJoint")
      .field("connectedBody", &HingeJoint::connectedBody)
      .field("anchor", &HingeJoint::anchor)
      .field("axis", &HingeJoint::axis)
      .field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor)
      .field("connectedAnchor", &HingeJoint::connectedAnchor)
      .field("useLimits", &HingeJoint::useLimits)
      .field("minLimit", &HingeJoint::minLimit)
      .field("maxLimit", &HingeJoint::maxLimit)
      .field("enableCollision", &HingeJoint::enableCollision)
      .readOnly("angle", &HingeJoint::angle);
}

}  // namespace engine
