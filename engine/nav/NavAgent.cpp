/*
 * Walks a body along navmesh paths, one step per Update(): re-plan if due, steer to the next way
 * point, add gravity, hand the summed displacement to the mover, then turn and test for arrival.
 * SetDestination() only records the goal; the path follows at the next due check or a direct
 * SearchPath(). SearchPath() fills pending fields, which OnPathComplete() makes current.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavControllerMover.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTransformMover.h"
#include "engine/physics/CharacterController.h"

namespace engine {

namespace {

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// Starting with a transform mover keeps mover_ usable before Start() has run.
NavAgent::NavAgent() : mover_(std::make_unique<NavTransformMover>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::OnEnable() { world().service<NavMeshSurface>().registerAgent(this); }

void NavAgent::OnDisable() {
  if (NavMeshSurface* surface = world().findService<NavMeshSurface>()) surface->unregisterAgent(this);
}

void NavAgent::Start() {
  // Looked for here rather than in Awake: code that builds an object adds
  // the agent and the controller one after the other.
  if (moverChosen_) return;
  if (CharacterController* controller = gameObject().GetComponent<CharacterController>())
    mover_ = std::make_unique<NavControllerMover>(*controller);
}

void NavAgent::setMover(std::unique_ptr<NavMover> mover) {
  // Null is ignored because mover_ is dereferenced unchecked elsewhere.
  if (!mover) return;
  mover_ = std::move(mover);
  moverChosen_ = true;
}

Vec3 NavAgent::feetPosition() const { return mover_->feet(*this); }

void NavAgent::SetDestination(const Vec3& destination) {
  destination_ = destination;
  hasDestination_ = true;
}

void NavAgent::ClearDestination() {
  hasDestination_ = false;
  planned_ = false;
  wayPoints_.clear();
  pathStatus_ = NavPathStatus::None;
  reachedEnd_ = false;
}

// The destination survives, and clearing planned_ makes the next Update() plan afresh from the new
// place.
void NavAgent::Teleport(const Vec3& position) {
  transform().setPosition(position);
  wayPoints_.clear();
  planned_ = false;
  verticalSpeed_ = 0;
  velocity_ = Vec3(0.0f);
  desiredVelocity_ = Vec3(0.0f);
}

bool NavAgent::repathDue() const {
  if (!hasDestination_) return false;
  if (!planned_) return true;
  if (sinceRepath_ >= repathInterval) return true;
  // With the default 0.5 m, a goal shifted by 0.3 m waits for the interval, one shifted by 0.6 m
  // does not.
  if (glm::distance(destination_, plannedDestination_) > repathDistance) return true;
  // A door opened or closed: the old path may run through it.
  return world().service<NavMeshSurface>().navMesh().version() != meshVersion_;
}

void NavAgent::SearchPath() {
  if (!hasDestination_) return;
  const NavMesh& mesh = world().service<NavMeshSurface>().navMesh();
  const Vec3 feet = feetPosition();
  pendingStatus_ = mesh.findPath(feet, destination_, pendingPath_);
  // The path starts where the agent stands, not at its projection on the mesh.
  if (!pendingPath_.empty()) pendingPath_.front() = feet;
  plannedDestination_ = destination_;
  meshVersion_ = mesh.version();
  sinceRepath_ = 0;
  // Set even when no path was found, so a failed search is retried on the interval and not every
  // frame. It precedes the hook so that an override calling ClearDestination() or Teleport() has
  // the last word.
  planned_ = true;
  OnPathComplete();
}

void NavAgent::OnPathComplete() {
  wayPoints_.swap(pendingPath_);
  pendingPath_.clear();
  pathStatus_ = pendingStatus_;
  // Point 0 is the start, so walking begins at point 1.
  nextWayPoint_ = wayPoints_.size() > 1 ? 1 : 0;
  // Rearms OnTargetReached(): an agent resting at its goal is told again after each re-plan.
  reachedEnd_ = false;
}

float NavAgent::remainingDistance() const {
  if (wayPoints_.empty()) return 0;
  float total = 0;
  Vec3 from = feetPosition();
  // Measures from the feet to the next point, then corner to corner: 5 m to the next and 6 m
  // beyond it give 11.
  for (size_t i = std::max<size_t>(nextWayPoint_, 1); i < wayPoints_.size(); ++i) {
    total += horizontalDistance(from, wayPoints_[i]);
    from = wayPoints_[i];
  }
  return total;
}

Vec3 NavAgent::steer(float dt) {
  if (!canMove || maxSpeed <= 0 || wayPoints_.size() < 2 || dt <= 0) return Vec3(0.0f);
  const Vec3 feet = feetPosition();
  // The 0.05 m floor below matters for short steps: at 1 m/s and 60 frames per second a step is
  // only about 0.017 m. The loop stops at the last point, so the index stays valid.
  const float step = maxSpeed * dt;
  // Corners passed within this frame's step are behind us.
  while (nextWayPoint_ + 1 < wayPoints_.size() &&
         horizontalDistance(feet, wayPoints_[nextWayPoint_]) <= std::max(step, 0.05f))
    ++nextWayPoint_;
  const Vec3 target = wayPoints_[nextWayPoint_];
  Vec3 toward(target.x - feet.x, 0.0f, target.z - feet.z);
  const float distance = glm::length(toward);
  if (distance < 1e-5f) return Vec3(0.0f);
  // Capped at the distance left, so a 0.1 m step towards a point 0.03 m away lands on it without
  // overshooting.
  return toward / distance * std::min(step, distance);
}

void NavAgent::Update() {
  const float dt = world().time().deltaTime();
  sinceRepath_ += dt;
  if (repathDue()) SearchPath();

  const Vec3 before = transform().position();
  const Vec3 horizontal = steer(dt);
  desiredVelocity_ = dt > 0 ? horizontal / dt : Vec3(0.0f);
  // Stops fall speed building up while standing. Gravity is still added afterwards, so a grounded
  // body is pressed down slightly: at 0.02 s by about 0.004 m.
  if (mover_->grounded()) verticalSpeed_ = 0;
  verticalSpeed_ += gravity * dt;
  mover_->Move(*this, horizontal + Vec3(0.0f, verticalSpeed_ * dt, 0.0f));
  // A landing during this move clears the speed in the same frame.
  if (mover_->grounded()) verticalSpeed_ = 0;
  velocity_ = dt > 0 ? (transform().position() - before) / dt : Vec3(0.0f);

  // Uses the requested step, not the achieved one, so a blocked agent still turns to its path.
  const float travelled = std::hypot(horizontal.x, horizontal.z);
  if (rotationSpeed > 0 && travelled > 1e-5f) {
    const Quat goal = math::lookRotation(Vec3(horizontal.x, 0.0f, horizontal.z));
    transform().setRotation(math::rotateTowards(transform().rotation(), goal, rotationSpeed * dt));
  }

  if (!reachedEnd_ && wayPoints_.size() >= 1 &&
      horizontalDistance(feetPosition(), wayPoints_.back()) <= endReachedDistance) {
    // Set before the hook, so a SearchPath() made inside it can reset the flag for the new path.
    reachedEnd_ = true;
    OnTargetReached();
  }
}

}  // namespace engine
