#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class World;
namespace physics {
class BulletScene;
}

// The physical world of one engine World, over Bullet (single precision).
// Created on first use through world.service<PhysicsWorld>() (every collider
// does this when it is enabled). Each fixed step it syncs colliders from the
// transforms that moved, steps the simulation by the fixed step, writes the
// dynamic bodies back to their transforms and then delivers trigger and
// collision callbacks to the components of the objects involved, in a fixed
// order (by the order in which the colliders were enabled).
//
// Callback rules: a pair reports only when at least one side carries a body
// (kinematic counts) or is a character controller; collisions need a dynamic
// body on one side. Trigger Enter comes in the first step of an overlap, Stay
// in every later step, Exit in the first step without it, or at once when a
// side is disabled, deactivated or destroyed. Callbacks go to every component
// of an active object (enabled or not), and also to the object of the
// attached body when that is a parent.
class PhysicsWorld : public WorldService {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  /// Objects on this layer are skipped by queries that use the default mask.
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
  /// Queries longer than this are cut to it. [Units: m]
  static constexpr float kMaxQueryDistance = 10000.0f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void tick(FrameStage stage) override;

  /// Whether queries with QueryTriggerInteraction::UseGlobal hit triggers.
  bool queriesHitTriggers = true;
  /// Off (the default): queries and CharacterController::Move see colliders as
  /// of the last step or SyncTransforms, plus colliders enabled or disabled since
  /// (a controller always uses its own current size and position). On: each of
  /// them first syncs every moved transform and changed field, which costs a
  /// pass over all colliders per call.
  bool autoSyncTransforms = false;

  /// [Units: m/s²]
  Vec3 gravity() const;
  void setGravity(const Vec3& gravity);

  /// Stops (or restores) contacts between two layers, both ways. [Limits: layers 0..31]
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  /// One step of `seconds`: sync, simulate, write back, callbacks. The world's
  /// PhysicsStep stage calls it with the fixed step.
  void Simulate(float seconds);
  /// Brings every collider in line with its transform and fields now.
  void SyncTransforms();

  // Queries. Directions need not be normalised; a zero direction hits nothing.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
               float maxDistance = kMaxQueryDistance, std::uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider on the ray once (its nearest hit), nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kMaxQueryDistance,
                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Sweeps a sphere; colliders it already overlaps at the origin are not reported.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit = nullptr,
                  float maxDistance = kMaxQueryDistance, std::uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // The same queries on a world's physics, for behaviour code.
  static bool Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kMaxQueryDistance, std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                            float maxDistance = kMaxQueryDistance,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit* hit = nullptr, float maxDistance = kMaxQueryDistance,
                         std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Counts, for tests, benchmarks and the debug overlay.
  /// Character controller moves and sphere casts answered from the last
  /// identical one (with `verify`, each is also worked out afresh and
  /// compared; for tests).
  PhysicsMemoStats memoStats() const;
  void setVerifyMemos(bool verify);
  int colliderCount() const;
  int bodyCount() const;
  int jointCount() const;
  long stepCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend class HingeJoint;
  physics::BulletScene& scene() { return *scene_; }

  World& world_;
  std::unique_ptr<physics::BulletScene> scene_;
};

}  // namespace engine
