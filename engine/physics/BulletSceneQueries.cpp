// Rays and sphere casts against the scene.

#include "engine/physics/BulletScene.h"


#include "engine/physics/BulletSceneQueryCallbacks.h"
#include "engine/physics/MeshCollider.h"

namespace engine::physics {

using namespace scene_detail;

// ------------------------------------------------------------------ queries

bool BulletScene::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                          std::uint32_t mask, bool hitTriggers) {
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance > 0)) return false;
  if (autoSync) prepare();
  const Vec3 dir = direction / len;
  RayCaster<QueryFilter> caster(toBt(origin), toBt(origin + dir * maxDistance), QueryFilter{mask, hitTriggers}, false);
  caster.run(broadphase_);
  if (!caster.best.entry) return false;
  if (hit) {
    ColliderEntry& e = *caster.best.entry;
    hit->collider = e.collider;
    hit->rigidbody = e.body ? e.body->rb : nullptr;
    hit->gameObject = &e.collider->gameObject();
    hit->transform = &e.collider->transform();
    hit->distance = caster.best.fraction * maxDistance;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(toVec(caster.best.normal));
  }
  return true;
}

std::vector<RaycastHit> BulletScene::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::uint32_t mask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance > 0)) return out;
  if (autoSync) prepare();
  const Vec3 dir = direction / len;
  RayCaster<QueryFilter> caster(toBt(origin), toBt(origin + dir * maxDistance), QueryFilter{mask, hitTriggers}, true);
  caster.run(broadphase_);
  // One hit per collider (a mesh reports every face the ray crosses), nearest first.
  std::sort(caster.hits.begin(), caster.hits.end(), [](const RayHit& x, const RayHit& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.entry->serial < y.entry->serial;
  });
  std::vector<const ColliderEntry*> seen;
  for (const RayHit& h : caster.hits) {
    if (std::find(seen.begin(), seen.end(), h.entry) != seen.end()) continue;
    seen.push_back(h.entry);
    RaycastHit r;
    r.collider = h.entry->collider;
    r.rigidbody = h.entry->body ? h.entry->body->rb : nullptr;
    r.gameObject = &h.entry->collider->gameObject();
    r.transform = &h.entry->collider->transform();
    r.distance = h.fraction * maxDistance;
    r.point = origin + dir * r.distance;
    r.normal = glm::normalize(toVec(h.normal));
    out.push_back(r);
  }
  return out;
}

bool BulletScene::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                             float maxDistance, std::uint32_t mask, bool hitTriggers) {
  if (radius <= 0) return raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance > 0)) return false;
  if (autoSync) prepare();
  const Vec3 dir = direction / len;
  const btTransform from(btQuaternion::getIdentity(), toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
  btSphereShape sphere(radius);
  ClosestSweep<QueryFilter> cb(from.getOrigin(), to.getOrigin(), QueryFilter{mask, hitTriggers}, radius);
  dynamics_->convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit() || !cb.entry) return false;
  if (hit) {
    ColliderEntry& e = *cb.entry;
    hit->collider = e.collider;
    hit->rigidbody = e.body ? e.body->rb : nullptr;
    hit->gameObject = &e.collider->gameObject();
    hit->transform = &e.collider->transform();
    hit->point = toVec(cb.m_hitPointWorld);
    Vec3 n = toVec(cb.m_hitNormalWorld);
    if (glm::dot(n, dir) > 0) n = -n;
    hit->normal = glm::normalize(n);
    hit->distance = cb.m_closestHitFraction * maxDistance;
  }
  return true;
}

}  // namespace engine::physics
