/*
 * Gives game code one front to the BulletScene it owns, which does the stepping and querying. The
 * frame loop enters through tick, which steps the scene in the PhysicsStep stage and ignores other
 * stages. A query first copies autoSyncTransforms into the scene, then clamps its distance and
 * reduces the trigger choice to a bool before it is forwarded. The static overloads look up the
 * world's instance and go through the same member functions.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"

namespace engine {

namespace {

// Collide and Ignore override the world's setting; only UseGlobal reads it. With global false,
// Collide still gives true and UseGlobal gives false.
bool hitsTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// A distance of -2 becomes 0, and anything beyond kMaxQueryDistance, infinity included, becomes
// kMaxQueryDistance.
float clampDistance(float d) { return std::clamp(d, 0.0f, PhysicsWorld::kMaxQueryDistance); }

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), scene_(std::make_unique<physics::BulletScene>(world)) {}

// Defined where BulletScene is a complete type, which unique_ptr needs to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::tick(FrameStage stage) {
  if (stage == FrameStage::PhysicsStep) Simulate(world_.time().fixedDeltaTime());
}

Vec3 PhysicsWorld::gravity() const { return scene_->gravity(); }
void PhysicsWorld::setGravity(const Vec3& gravity) { scene_->setGravity(gravity); }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The scene takes "do they collide", the opposite of ignore, so the flag is inverted here and
  // back again in GetIgnoreLayerCollision.
  scene_->setLayerCollision(layerA, layerB, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  return !scene_->layersCollide(layerA, layerB);
}

// The scene prepares itself before stepping, so no SyncTransforms call is needed first. With
// seconds at 0 or below the solver is skipped, but pairs are still gathered and their events
// delivered.
void PhysicsWorld::Simulate(float seconds) { scene_->simulate(seconds); }
void PhysicsWorld::SyncTransforms() { scene_->prepare(); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Copied at every query, so a change to autoSyncTransforms counts from the next one on.
  scene_->autoSync = autoSyncTransforms;
  return scene_->raycast(origin, direction, hit, clampDistance(maxDistance), layerMask,
                         hitsTriggers(triggers, queriesHitTriggers));
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  scene_->autoSync = autoSyncTransforms;
  return scene_->raycastAll(origin, direction, clampDistance(maxDistance), layerMask,
                            hitsTriggers(triggers, queriesHitTriggers));
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  scene_->autoSync = autoSyncTransforms;
  return scene_->sphereCast(origin, radius, direction, hit, clampDistance(maxDistance), layerMask,
                            hitsTriggers(triggers, queriesHitTriggers));
}

bool PhysicsWorld::Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  return world.service<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  return world.service<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::SphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit* hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers) {
  return world.service<PhysicsWorld>().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

PhysicsMemoStats PhysicsWorld::memoStats() const { return scene_->memoStats(); }
// While on, replayed moves and casts are also worked out afresh and counted in memoStats() as
// verified, and as mismatched where the results differ.
void PhysicsWorld::setVerifyMemos(bool verify) { scene_->verifyMemos = verify; }
int PhysicsWorld::colliderCount() const { return scene_->colliderCount(); }
int PhysicsWorld::bodyCount() const { return scene_->bodyCount(); }
int PhysicsWorld::jointCount() const { return scene_->jointCount(); }
long PhysicsWorld::stepCount() const { return scene_->stepCount(); }

}  // namespace engine
