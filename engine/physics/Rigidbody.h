#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics {
class BulletScene;
struct BodyEntry;
}  // namespace physics

// A body simulated by the physics world. Its shape is made of the solid
// colliders on its object and on children that carry no body of their own.
// Dynamic bodies write their pose back to the transform after every step;
// kinematic bodies follow their transform. Field changes take effect at the
// next physics sync or at the next call below, whichever comes first.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  const char* typeName() const override { return "Rigidbody"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// [Units: kg] [Limits: > 0]
  float mass = 1;
  /// Linear drag: without other forces speed decays as e^(-drag · t). [Units: 1/s] [Limits: >= 0]
  float drag = 0;
  /// Angular drag, same law as drag. [Units: 1/s] [Limits: >= 0]
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Kinematic bodies are moved by their transform (or MovePosition) and push dynamic ones;
  /// switching either way keeps the current pose and clears the velocities.
  bool isKinematic = false;
  /// Keeps the body from turning under contacts and torques.
  bool freezeRotation = false;
  /// Continuous by default: a body is swept only in steps where it moves farther than
  /// about half its size, so resting and slow bodies pay nothing for it.
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Continuous;

  /// [Units: m/s]
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// [Units: deg/s] about the world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& degreesPerSecond);
  Vec3 worldCenterOfMass() const;

  /// Kinematic bodies move there during the next step, carrying what they touch;
  /// dynamic bodies are placed there at once.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  /// Pushes away from `explosionPosition` with a strength that falls linearly to zero at
  /// `explosionRadius` (a radius of 0 means no fall-off); bodies whose centre of mass lies
  /// beyond the radius are untouched. `upwardsModifier` moves the centre down for the
  /// direction only, lifting what it pushes. [Units: N (Force mode), m]
  void AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::BulletScene;
  physics::BulletScene* physicsScene() const;
  physics::BodyEntry* physicsEntry_ = nullptr;
};

}  // namespace engine
