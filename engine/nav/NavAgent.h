#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMover;

// A character that follows navmesh paths toward a destination. Each frame it
// re-plans when due (every `repathInterval`, when the destination has moved
// by more than `repathDistance`, or when the mesh changed), steers along the
// path's way points at up to `maxSpeed`, turns toward its travel and falls
// while airborne; its body moves through a NavMover.
//
// A new path is handed over through OnPathComplete() before the agent takes
// a single step along it: the base adopts the path, so an override must call
// NavAgent::OnPathComplete() first and then do its own work.
class NavAgent : public Component {
 public:
  NavAgent();
  ~NavAgent() override;

  const char* typeName() const override { return "NavAgent"; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  /// Cleared to freeze the agent where it stands (it still re-plans).
  bool canMove = true;
  /// Speed along the path; 0 stands still. [Units: m/s] [Limits: >= 0]
  float maxSpeed = 1.0f;
  /// Time between re-plans. [Units: s] [Limits: > 0]
  float repathInterval = 0.25f;
  /// A destination moved by more than this is re-planned at once. [Units: m] [Limits: > 0]
  float repathDistance = 0.5f;
  /// Within this horizontal distance of the path's end OnTargetReached() is
  /// called; the agent still walks on to the end point itself. [Units: m] [Limits: > 0]
  float endReachedDistance = 0.2f;
  /// Turning speed toward the direction of travel; 0 never turns. [Units: degrees/s] [Limits: >= 0]
  float rotationSpeed = 360.0f;
  /// Vertical acceleration while airborne. [Units: m/s^2]
  float gravity = -9.81f;
  /// Added to where the mover puts the feet (the transform's position, or the
  /// bottom of the character controller), in world axes; paths start and
  /// distances are measured at the feet. [Units: m]
  Vec3 feetOffset{0.0f};

  void SetDestination(const Vec3& destination);
  void ClearDestination();
  bool hasDestination() const { return hasDestination_; }
  const Vec3& destination() const { return destination_; }
  /// Plans a path to the destination now.
  void SearchPath();
  /// Puts the body at `position` (transform position) and forgets the current path.
  void Teleport(const Vec3& position);

  /// The current path, starting at the feet position it was planned from.
  const std::vector<Vec3>& wayPoints() const { return wayPoints_; }
  bool hasPath() const { return !wayPoints_.empty(); }
  NavPathStatus pathStatus() const { return pathStatus_; }
  bool reachedEndOfPath() const { return reachedEnd_; }
  /// Horizontal distance left along the path. [Units: m]
  float remainingDistance() const;
  Vec3 feetPosition() const;
  /// Displacement of the last frame over its time. [Units: m/s]
  const Vec3& velocity() const { return velocity_; }
  /// Horizontal velocity the path asks for this frame, set before the body
  /// moves, so contacts during the move see it; unlike velocity() it does not
  /// collapse when something blocks the body. [Units: m/s]
  const Vec3& desiredVelocity() const { return desiredVelocity_; }
  /// Vertical speed from gravity. [Units: m/s]
  float verticalSpeed() const { return verticalSpeed_; }

  /// Replaces how the body moves. Unless one is set, the agent moves its
  /// object's CharacterController from Start on, and without one slides the
  /// transform over the navmesh.
  void setMover(std::unique_ptr<NavMover> mover);
  NavMover& mover() { return *mover_; }

  /// A planned path is ready; the base adopts it. Overrides chain to it first.
  virtual void OnPathComplete();
  /// The end of the current path was reached (once per path).
  virtual void OnTargetReached() {}

 private:
  bool repathDue() const;
  Vec3 steer(float dt);

  std::unique_ptr<NavMover> mover_;
  bool moverChosen_ = false;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  Vec3 plannedDestination_{0.0f};
  std::vector<Vec3> wayPoints_;
  std::vector<Vec3> pendingPath_;
  NavPathStatus pathStatus_ = NavPathStatus::None;
  NavPathStatus pendingStatus_ = NavPathStatus::None;
  size_t nextWayPoint_ = 0;
  float sinceRepath_ = 0;
  unsigned meshVersion_ = 0;
  bool planned_ = false;
  bool reachedEnd_ = false;
  Vec3 velocity_{0.0f};
  Vec3 desiredVelocity_{0.0f};
  float verticalSpeed_ = 0;
};

}  // namespace engine
