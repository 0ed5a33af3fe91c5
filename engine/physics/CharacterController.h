#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// An upright capsule moved by Move(): collide-and-slide against solid
// colliders (triggers are passed through but still see it), climbing steps
// up to stepOffset and slopes up to slopeLimit. It never pushes bodies
// itself; every collider it runs into is reported to the components of its
// object through OnControllerColliderHit, where game code decides. Height,
// radius and centre may change at any time (crouching); disabling the
// component takes the capsule out of the world and makes Move do nothing.
// isTrigger does not apply to it.
class CharacterController : public Collider {
 public:
  const char* typeName() const override { return "CharacterController"; }
  ColliderShape shape() const override;

  /// Moves by `motion` (world space, metres) and returns what was touched on the way.
  /// Usable from any component, in FixedUpdate or Update; velocity() divides by the
  /// frame time of the caller's phase.
  CollisionFlags Move(const Vec3& motion);

  /// The last Move ended standing on something.
  bool isGrounded() const { return grounded_; }
  /// Distance actually moved by the last Move divided by its frame time. [Units: m/s]
  Vec3 velocity() const { return velocity_; }
  CollisionFlags collisionFlags() const { return flags_; }

  /// Centre of the capsule relative to the object's position. [Units: m]
  Vec3 center{0, 0, 0};
  /// [Units: m] [Limits: > 0]
  float radius = 0.5f;
  /// Total height including both caps; less than 2 × radius gives a sphere. [Units: m] [Limits: >= 0]
  float height = 2;
  /// Steepest ground it walks up and stands on. [Units: degrees] [Limits: 0..90]
  float slopeLimit = 45;
  /// Highest step it climbs while walking on the ground. [Units: m] [Limits: >= 0, below height]
  float stepOffset = 0.3f;
  /// Gap kept between the capsule and what it touches, so sweeps never start inside
  /// geometry. [Units: m] [Limits: > 0, about 10% of radius]
  float skinWidth = 0.08f;
  /// Shorter moves are ignored (the controller stays put). [Units: m] [Limits: >= 0]
  float minMoveDistance = 0.001f;
  /// Pushes the capsule out of geometry it starts a move inside (after a stand-up or a
  /// teleport).
  bool enableOverlapRecovery = true;

 private:
  friend class physics::BulletScene;
  bool grounded_ = false;
  Vec3 velocity_{0, 0, 0};
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace engine
