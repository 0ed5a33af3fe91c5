#pragma once

// Shared by the files of BulletScene: tuning constants and how a Bullet object
// leads back to our collider entries.

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletScene.h"

namespace engine::physics::scene_detail {

// A pair within 1 cm counts as touching: Bullet keeps resting bodies hovering
// inside its collision margins rather than exactly on the surface.
constexpr float kContactOffset = 0.01f;
// Smallest shape extent; degenerate shapes make GJK return garbage normals.
constexpr float kMinExtent = 0.001f;
// Sweeps stop this far short of a hit so the next sweep never starts in contact.
constexpr float kSweepGap = 0.002f;
constexpr int kMaxSlideIterations = 5;
// A contact whose normal points up at least this much counts as ground (Below).
constexpr float kGroundNormalY = 0.1f;
// Bullet's defaults (0.8 m/s, 1 rad/s) freeze a slowly rolling item in mid-roll.
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.3f;
constexpr float kFriction = 0.6f;
constexpr int kJointSolverIterations = 40;
constexpr float kSolverResidual = 1e-6f;
constexpr float kJointErp = 0.8f;

inline const ObjectInfo* infoOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}
inline const ObjectInfo* infoOf(const btBroadphaseProxy* p) {
  return infoOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

inline float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// The collider behind a hit: standalone objects carry it, bodies are looked
// up by the compound child index Bullet reports.
inline ColliderEntry* entryAt(const ObjectInfo* info, int childIndex) {
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  if (!info->body || info->body->children.empty()) return nullptr;
  const auto& children = info->body->children;
  const bool valid = childIndex >= 0 && static_cast<std::size_t>(childIndex) < children.size();
  return children[valid ? static_cast<std::size_t>(childIndex) : 0];
}

inline int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : 0; }

// The collider a standalone object or a single-shape body stands for.
inline ColliderEntry* singleEntry(const ObjectInfo* info) { return info->single; }

inline bool nearIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-10f && std::abs(t.getRotation().getW()) > 1 - 1e-6f;
}

}  // namespace engine::physics::scene_detail
