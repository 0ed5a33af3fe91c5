#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {

class Rigidbody;
namespace physics {
class BulletScene;
struct JointEntry;
}  // namespace physics

// Joins the Rigidbody on this object to `connectedBody` (or to a fixed point
// in the world when it is empty) so that they turn about one axis only.
// The joint is made at the next physics sync once both bodies are in the
// world, from the poses they have then; changing a field rebuilds it.
class HingeJoint : public Component {
 public:
  ~HingeJoint() override;

  const char* typeName() const override { return "HingeJoint"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  Ref<Rigidbody> connectedBody;
  /// Pivot in this object's space. [Units: m]
  Vec3 anchor{0, 0, 0};
  /// Hinge axis in this object's space. [Units: direction, need not be normalised]
  Vec3 axis{1, 0, 0};
  /// Computes connectedAnchor from the pose when the joint is made.
  bool autoConfigureConnectedAnchor = true;
  /// Pivot in the connected body's object space. [Units: m]
  Vec3 connectedAnchor{0, 0, 0};
  bool useLimits = false;
  /// Angle limits about the axis, from the pose when the joint was made. [Units: degrees] [Limits: -180..180, min <= max]
  float minLimit = -45;
  float maxLimit = 45;
  /// Whether the two joined bodies still collide with each other.
  bool enableCollision = false;

  /// Current angle about the axis, 0 at creation. [Units: degrees]
  float angle() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::BulletScene;
  physics::JointEntry* physicsEntry_ = nullptr;
};

}  // namespace engine
