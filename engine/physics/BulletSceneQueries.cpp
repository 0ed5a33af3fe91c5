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
  // The negated comparison also turns away a NaN maxDistance, and a direction shorter than 1e-8 is
  // refused before the division by its length. `hit` stays untouched whenever the result is false.
  if (len < 1e-8f || !(maxDistance > 0)) return false;
  if (autoSync) prepare();
  const Vec3 dir = direction / len;
  // The segment ends at maxDistance, so fractions run from 0 to 1 along it whatever the length of
  // `direction`: a fraction of 0.25 with maxDistance 40 becomes a distance of 10.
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
    // Equal fractions fall back to the serial, so the order of ties does not depend on the order
    // in which the broadphase visits the objects.
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.entry->serial < y.entry->serial;
  });
  std::vector<const ColliderEntry*> seen;
  for (const RayHit& h : caster.hits) {
    // With the hits sorted, the first one met for an entry is its nearest, and later ones are
    // dropped: A at 0.2, B at 0.3 and A at 0.6 give A, then B.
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
  // Floats enter the key by their bits, so only an identical call matches. entriesFreed_ is split
  // over the last two words: once it changes, the key differs and the entry pointer kept in the
  // memo is not used again.
  const std::array<std::uint32_t, 12> key{bitsOf(origin.x),    bitsOf(origin.y),
                                          bitsOf(origin.z),    bitsOf(radius),
                                          bitsOf(direction.x), bitsOf(direction.y),
                                          bitsOf(direction.z), bitsOf(maxDistance),
                                          mask,                hitTriggers ? 1u : 0u,
                                          static_cast<std::uint32_t>(entriesFreed_),
                                          static_cast<std::uint32_t>(static_cast<std::uint64_t>(entriesFreed_) >> 32)};
  CastMemo& memo = castMemo_;
  // A memo takes three equal calls to pay off: the first stores only the key, the second stores
  // the picture and the result, and the third can replay them if the surroundings still match.
  const bool repeated = memo.keyed && memo.key == key;
  if (repeated) {
    // What the sphere can reach: its path, grown by its radius and a margin.
    const btVector3 grow(radius + 0.1f, radius + 0.1f, radius + 0.1f);
    btVector3 low = from.getOrigin(), high = from.getOrigin();
    low.setMin(to.getOrigin());
    high.setMax(to.getOrigin());
    pictureNearby(broadphase_, low - grow, high + grow, QueryFilter{mask, hitTriggers}, nearbyNow_);
  }
  const bool replay = repeated && memo.valid && nearbyNow_ == memo.nearby;
  ColliderEntry* entry = nullptr;
  btVector3 point(0, 0, 0), normal(0, 0, 0);
  float fraction = 1;
  // With verifyMemos the sweep runs even when a replay is possible. The fresh result is then
  // compared with the memo and is also the one returned.
  if (!replay || verifyMemos) {
    btSphereShape sphere(radius);
    ClosestSweep<QueryFilter> cb(from.getOrigin(), to.getOrigin(), QueryFilter{mask, hitTriggers}, radius);
    dynamics_->convexSweepTest(&sphere, from, to, cb);
    if (cb.hasHit() && cb.entry) {
      entry = cb.entry;
      point = cb.m_hitPointWorld;
      normal = cb.m_hitNormalWorld;
      fraction = cb.m_closestHitFraction;
    }
  }
  if (replay) {
    ++memoStats_.replayedCasts;
    if (verifyMemos) {
      ++memoStats_.verified;
      if (entry != memo.entry || !(point == memo.point) || !(normal == memo.normal) || fraction != memo.fraction)
        ++memoStats_.mismatched;
    } else {
      entry = memo.entry;
      point = memo.point;
      normal = memo.normal;
      fraction = memo.fraction;
    }
  } else {
    // nearbyNow_ belongs to this cast only if the key repeated, so a first cast must leave the
    // memo invalid. The picture was taken before the sweep, from the same poses the sweep saw.
    memo.valid = repeated;
    if (memo.valid) {
      memo.nearby.swap(nearbyNow_);
      memo.entry = entry;
      memo.point = point;
      memo.normal = normal;
      memo.fraction = fraction;
    }
  }
  memo.key = key;
  memo.keyed = true;
  if (!entry) return false;
  if (hit) {
    ColliderEntry& e = *entry;
    hit->collider = e.collider;
    hit->rigidbody = e.body ? e.body->rb : nullptr;
    hit->gameObject = &e.collider->gameObject();
    hit->transform = &e.collider->transform();
    hit->point = toVec(point);
    Vec3 n = toVec(normal);
    // The reported normal has to face against the sweep, so one that points along `dir` is turned
    // round.
    if (glm::dot(n, dir) > 0) n = -n;
    hit->normal = glm::normalize(n);
    // This is how far the sphere's centre travels before contact, not the distance from `origin`
    // to `point`.
    hit->distance = fraction * maxDistance;
  }
  return true;
}

}  // namespace engine::physics
