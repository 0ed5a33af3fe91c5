/*
 * Decides which colliders a ray, sweep or overlap test may see and gathers what it hits. Filtering
 * happens twice: a filter first accepts or refuses a whole collision object by its combined layer
 * bits, then the collider actually hit is checked by its own layer. RayCaster solves boxes,
 * spheres and capsules in closed form in the shape's space and hands other shapes to Bullet
 * through ClosestRay or AllRays, while ClosestSweep does the filtering for convex sweeps.
 * NearbyCollector and pictureNearby record the state of the objects in a region, so that a caller
 * can tell whether an earlier result still holds.
 */
#pragma once

// Filters and result callbacks of the scene's rays and sweeps, used by the
// queries and by the character controller.

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/physics/BulletSceneInternal.h"

namespace engine::physics::scene_detail {

struct QueryFilter {
  std::uint32_t mask = 0;
  bool hitTriggers = true;
  bool accepts(const ObjectInfo* info) const {
    // One shared bit is enough here, since an object can hold several colliders on different
    // layers. The collider that was hit must still pass acceptsLayer: an object with bits for
    // layers 2 and 5 passes a mask of 4 (layer 2 only), but a hit on its layer 5 part is then
    // refused.
    return info && (info->layerBits & mask) != 0 && (hitTriggers || !info->trigger);
  }
  bool acceptsLayer(int layer) const { return ((1u << layer) & mask) != 0; }
};

// The controller's sweeps and probes see solid colliders on layers its own
// layer collides with, except its own parts.
struct ControllerFilter {
  const GameObject* self = nullptr;
  std::uint32_t collidesWith = 0;
  bool accepts(const ObjectInfo* info) const {
    return info && !info->trigger && info->owner != self && (info->layerBits & collidesWith) != 0;
  }
  bool acceptsLayer(int layer) const { return ((1u << layer) & collidesWith) != 0; }
};

// Keeps the nearest accepted hit together with its ColliderEntry, which Bullet's own callback
// knows nothing about.
template <class Filter>
class ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  ClosestRay(const btVector3& from, const btVector3& to, Filter filter)
      : ClosestRayResultCallback(from, to), filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(infoOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderEntry* e = entryAt(infoOf(r.m_collisionObject), childIndexOf(r.m_localShapeInfo));
    // Returning the unchanged fraction ignores this hit without shortening the ray, so an accepted
    // collider behind it can still be found.
    if (!e || !filter_.acceptsLayer(e->layer)) return m_closestHitFraction;
    // The entry is set together with the base class's hit data, so both describe the same hit.
    entry = e;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  ColliderEntry* entry = nullptr;

 private:
  Filter filter_;
};

struct RayHit {
  float fraction;
  ColliderEntry* entry;
  btVector3 normal;
};

// Collects each accepted hit instead of the nearest one, with normals in world space.
template <class Filter>
class AllRays : public btCollisionWorld::RayResultCallback {
 public:
  explicit AllRays(Filter filter) : filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(infoOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderEntry* e = entryAt(infoOf(r.m_collisionObject), childIndexOf(r.m_localShapeInfo));
    if (!e || !filter_.acceptsLayer(e->layer)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, e, n});
    m_collisionObject = r.m_collisionObject;
    // m_closestHitFraction is not lowered here, so Bullet goes on reporting hits behind this one.
    return m_closestHitFraction;
  }
  std::vector<RayHit> hits;

 private:
  Filter filter_;
};

// Ray against the primitives in their own space, exactly: a ray starting
// inside hits nothing (as Bullet's casts behave), and box edges are sharp
// rather than rounded by the collision margin. `p` and `d` describe the
// segment p + t·d, t in [0, 1].
inline bool rayBox(const btVector3& p, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
  // The segment is inside the box while it is between both faces on all three axes: `enter` is the
  // latest entry and `exit` the earliest exit. With half 1, p.x = -3 and d.x = 4, the x faces are
  // crossed at 0.5 and 1, so the ray enters at 0.5 through the -x face.
  float enter = -BT_LARGE_FLOAT;
  float exit = BT_LARGE_FLOAT;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them, so it either misses at once or this axis
    // sets no limit. Dividing by such a small d[i] would give useless values.
    if (std::abs(d[i]) < 1e-12f) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - p[i]) / d[i];
    float t2 = (half[i] - p[i]) / d[i];
    // Moving towards +i the ray enters through the negative face, so the outward normal there is
    // -1, and the reverse for the other direction.
    const float faceSign = d[i] > 0 ? -1.0f : 1.0f;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = faceSign;
    }
    exit = std::min(exit, t2);
  }
  // `axis` stays -1 when d is close to zero on all axes. A negative `enter` means the start is
  // already past the entry, either inside the box or beyond it; a start exactly on the entry face
  // gives 0 and counts as a hit.
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return false;
  t = enter;
  n.setZero();
  n[axis] = sign;
  return true;
}

inline bool raySphere(const btVector3& p, const btVector3& d, float r, float& t, btVector3& n) {
  const float c = p.length2() - r * r;
  if (c < 0) return false;
  const float a = d.length2();
  const float b = p.dot(d);
  const float disc = b * b - a * c;
  // A negative discriminant means the line misses the sphere. The test on `a` keeps a segment of
  // almost no length out of the division below.
  if (disc < 0 || a < 1e-20f) return false;
  const float root = (-b - std::sqrt(disc)) / a;
  if (root < 0 || root > 1) return false;
  t = root;
  n = (p + d * root) / r;
  return true;
}

// Distance from p to the segment from -halfHeight to +halfHeight on `axis`.
inline float pointSegmentDistance(const btVector3& p, int axis, float halfHeight) {
  btVector3 onAxis(0, 0, 0);
  onAxis[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
  return (p - onAxis).length();
}

inline bool rayCapsule(const btVector3& p, const btVector3& d, int axis, float r, float halfHeight, float& t, btVector3& n) {
  // A start inside is refused for the capsule as a whole. The end spheres alone would not notice a
  // start in the middle of the cylinder.
  if (pointSegmentDistance(p, axis, halfHeight) < r) return false;
  bool found = false;
  // Accepted roots are at most 1, so 2 loses to the first real hit.
  float best = 2;
  btVector3 bestNormal;
  // The side: an infinite cylinder cut to the segment.
  btVector3 pp = p, dd = d;
  // Without the component along the axis the cylinder becomes a circle around the origin, and the
  // side becomes the same quadratic as in raySphere.
  pp[axis] = 0;
  dd[axis] = 0;
  const float a = dd.length2();
  // A ray parallel to the axis cannot enter through the side, and `a` would be a zero divisor; the
  // end spheres decide alone.
  if (a > 1e-20f) {
    const float b = pp.dot(dd);
    const float c = pp.length2() - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float root = (-b - std::sqrt(disc)) / a;
      const float along = p[axis] + d[axis] * root;
      // A crossing beyond the straight part is not on the capsule's side. Such a ray can still hit
      // an end sphere, which is tested next.
      if (root >= 0 && root <= 1 && along >= -halfHeight && along <= halfHeight) {
        best = root;
        bestNormal = (pp + dd * root) / r;
        found = true;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    float ts;
    btVector3 ns;
    // The half of each sphere that lies within the cylinder needs no special case: from a start
    // outside, the ray meets the side before it, and the smaller fraction wins.
    if (raySphere(p - c, d, r, ts, ns) && ts < best) {
      best = ts;
      bestNormal = ns;
      found = true;
    }
  }
  if (!found) return false;
  t = best;
  n = bestNormal;
  return true;
}

// Distance from a point to a primitive in its own space (0 inside), or a
// negative value for shapes this does not cover.
inline float primitiveDistance(const btCollisionShape* shape, const btVector3& p) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // Each component is the overshoot past the face, or 0 within the slab: with half extents of
      // 1, the point (4,5,0) gives (3,4,0) and a distance of 5.
      const btVector3 q(std::max(std::abs(p.x()) - half.x(), 0.0f), std::max(std::abs(p.y()) - half.y(), 0.0f),
                        std::max(std::abs(p.z()) - half.z(), 0.0f));
      return q.length();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return std::max(p.length() - static_cast<const btSphereShape*>(shape)->getRadius(), 0.0f);
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      return std::max(pointSegmentDistance(p, capsule->getUpAxis(), capsule->getHalfHeight()) - capsule->getRadius(),
                      0.0f);
    }
    default:
      // Callers must test for a negative value before comparing with a radius, or an uncovered
      // shape would look very close.
      return -1;
  }
}


// Walks the broadphase along a ray; boxes, spheres and capsules are hit
// exactly here, everything else (meshes, hulls, compounds) through Bullet.
// Bullet's own ray cast runs an iterative convex cast per box, which is most
// of the school's cost of a ray.
template <class Filter>
class RayCaster : public btBroadphaseRayCallback {
 public:
  RayCaster(const btVector3& from, const btVector3& to, Filter filter, bool all)
      : from_(from), to_(to), filter_(filter), all_(all) {
    // Bullet's tree walk reads the inverse direction, the signs and m_lambda_max, so they must be
    // set before run(). Normalizing needs `from` and `to` to differ.
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge inverse instead of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const ObjectInfo* info = infoOf(object);
    if (!filter_.accepts(info)) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& xf = object->getWorldTransform();
    if (ColliderEntry* e = singleEntry(info)) {
      if (!filter_.acceptsLayer(e->layer)) return true;
      // The transform is rigid, so the transposed basis undoes the rotation and a fraction found
      // in local space is valid unchanged in world space.
      const btVector3 p = xf.invXform(from_);
      const btVector3 d = xf.getBasis().transpose() * (to_ - from_);
      float t = 0;
      btVector3 n;
      bool hit = false;
      bool known = true;
      switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
          hit = rayBox(p, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
          break;
        case SPHERE_SHAPE_PROXYTYPE:
          hit = raySphere(p, d, static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
          break;
        case CAPSULE_SHAPE_PROXYTYPE: {
          const auto* capsule = static_cast<const btCapsuleShape*>(shape);
          hit = rayCapsule(p, d, capsule->getUpAxis(), capsule->getRadius(), capsule->getHalfHeight(), t, n);
          break;
        }
        default:
          // Leaves the closed-form path, so a single collider of another shape falls through to
          // Bullet's test below.
          known = false;
      }
      if (known) {
        if (hit) add(t, e, xf.getBasis() * n);
        return true;
      }
    }
    const btTransform fromX(btQuaternion::getIdentity(), from_);
    const btTransform toX(btQuaternion::getIdentity(), to_);
    if (all_) {
      AllRays<Filter> inner(filter_);
      btCollisionWorld::rayTestSingle(fromX, toX, object, shape, xf, inner);
      for (const RayHit& h : inner.hits) add(h.fraction, h.entry, h.normal);
    } else {
      ClosestRay<Filter> inner(from_, to_, filter_);
      // Starting from the best fraction so far lets Bullet discard whatever lies farther away
      // within this object.
      inner.m_closestHitFraction = best.fraction;
      btCollisionWorld::rayTestSingle(fromX, toX, object, shape, xf, inner);
      if (inner.entry && inner.m_closestHitFraction < best.fraction) {
        add(inner.m_closestHitFraction, inner.entry, inner.m_hitNormalWorld);
      }
    }
    return true;
  }

  void run(btBroadphaseInterface& broadphase) { broadphase.rayTest(from_, to_, *this); }

  // Fraction 1 with a null entry stands for no hit, so callers test `entry`. Only the nearest mode
  // fills `best`; with `all_` set the results are in `hits`, unsorted.
  RayHit best{1, nullptr, {0, 1, 0}};
  std::vector<RayHit> hits;

 private:
  void add(float t, ColliderEntry* e, const btVector3& n) {
    if (all_) {
      hits.push_back({t, e, n});
    } else if (t < best.fraction || (t == best.fraction && best.entry && e->serial < best.entry->serial)) {
      best = {t, e, n};
    }
  }

  btVector3 from_;
  btVector3 to_;
  Filter filter_;
  bool all_;
};

// Keeps the nearest accepted sweep hit and its ColliderEntry, and can leave out what the sphere
// overlaps at its start.
template <class Filter>
class ClosestSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  /// `startRadius` > 0: a sphere of that radius at `from` whose start overlaps are not reported.
  ClosestSweep(const btVector3& from, const btVector3& to, Filter filter, float startRadius = 0)
      : ClosestConvexResultCallback(from, to), filter_(filter), startRadius_(startRadius), skipStart_(startRadius > 0) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* info = infoOf(proxy);
    if (!filter_.accepts(info)) return false;
    // A primitive the sphere starts in would only be found by Bullet's
    // penetration solver and then dropped; settle it here in closed form (the
    // ground probe always starts inside its own body's capsule).
    if (skipStart_) {
      if (singleEntry(info)) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btVector3 local = object->getWorldTransform().invXform(m_convexFromWorld);
        const float d = primitiveDistance(object->getCollisionShape(), local);
        // A negative distance means the shape is not covered, so it goes on to Bullet. With
        // startRadius_ 0.3, a box 0.2 away is left out of the sweep, while one exactly 0.3 away
        // stays in.
        if (d >= 0 && d < startRadius_) return false;
      }
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Start overlaps with shapes not settled in needsCollision, such as meshes and compounds,
    // arrive with fraction 0. Accepting one would end the sweep there and hide the hits ahead.
    if (skipStart_ && r.m_hitFraction <= 0) return m_closestHitFraction;
    ColliderEntry* e = entryAt(infoOf(r.m_hitCollisionObject), childIndexOf(r.m_localShapeInfo));
    if (!e || !filter_.acceptsLayer(e->layer)) return m_closestHitFraction;
    entry = e;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  ColliderEntry* entry = nullptr;

 private:
  Filter filter_;
  float startRadius_;
  bool skipStart_;
};

// Finds the deepest contact of `self_` and the direction that moves it out. `push` is only a
// direction; the depth is the size of `deepest`.
class RecoveryCallback : public btCollisionWorld::ContactResultCallback {
 public:
  RecoveryCallback(const btCollisionObject* self, ControllerFilter filter) : self_(self), filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(infoOf(proxy)); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Penetration has a negative distance, and `deepest` starts at 0, so contacts that merely
    // touch or are still apart are ignored. Of -0.02, -0.05 and -0.01, the second is kept.
    if (cp.getDistance() < deepest) {
      deepest = cp.getDistance();
      // Bullet's normal points from the second object towards the first, so it is reversed when
      // `self_` is the second.
      push = w0->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};

 private:
  const btCollisionObject* self_;
  ControllerFilter filter_;
};

// Gives the exact bits for keys and comparisons. This is stricter than ==: 0 and -0 differ, while
// a NaN matches its own bit pattern.
template <class T>
std::uint32_t bitsOf(T v) {
  static_assert(sizeof(T) == sizeof(std::uint32_t));
  return std::bit_cast<std::uint32_t>(v);
}

// The objects a memoised move or cast could reach, each by its pose, bounds,
// filter and build, sorted so two pictures compare element by element.
template <class Filter>
class NearbyCollector : public btBroadphaseAabbCallback {
 public:
  NearbyCollector(const btVector3& min, const btVector3& max, Filter filter, std::vector<ControllerMemo::Nearby>& out)
      : min_(min), max_(max), filter_(filter), out_(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    // The tree's leaves are padded; the proxy's own bounds decide, so the
    // picture does not change with the tree's upkeep.
    if (proxy->m_aabbMin.x() > max_.x() || proxy->m_aabbMax.x() < min_.x() || proxy->m_aabbMin.y() > max_.y() ||
        proxy->m_aabbMax.y() < min_.y() || proxy->m_aabbMin.z() > max_.z() || proxy->m_aabbMax.z() < min_.z())
      return true;
    const ObjectInfo* info = infoOf(proxy);
    if (!filter_.accepts(info)) return true;  // never null past this
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btTransform& xf = object->getWorldTransform();
    // The code below writes 21 words: 9 for the basis, 3 for the origin, 6 for the bounds and 3
    // for layers, flags and builds. `bits` must hold them all, and the order must be the same for
    // each object.
    ControllerMemo::Nearby n{object, {}};
    std::size_t k = 0;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) n.bits[k++] = bitsOf(xf.getBasis()[row][col]);
    }
    for (int i = 0; i < 3; ++i) n.bits[k++] = bitsOf(xf.getOrigin()[i]);
    for (int i = 0; i < 3; ++i) n.bits[k++] = bitsOf(proxy->m_aabbMin[i]);
    for (int i = 0; i < 3; ++i) n.bits[k++] = bitsOf(proxy->m_aabbMax[i]);
    n.bits[k++] = info->layerBits;
    n.bits[k++] = (info->trigger ? 1u : 0u) | (info->dynamic ? 2u : 0u);
    // Takes the collider's count if there is one, else the body's, else 0. A changed count makes
    // the pictures differ even if pose and bounds are the same.
    n.bits[k++] = info->collider ? info->collider->builds : info->body ? info->body->builds : 0u;
    out_.push_back(n);
    return true;
  }

 private:
  btVector3 min_, max_;
  Filter filter_;
  // Refers to the caller's vector, which must outlive the collector.
  std::vector<ControllerMemo::Nearby>& out_;
};

// The filter is not part of the picture, so pictures are comparable only if they were taken with
// equal filters and bounds; sphereCast ensures this through its key.
template <class Filter>
void pictureNearby(btBroadphaseInterface& broadphase, const btVector3& min, const btVector3& max, Filter filter,
                   std::vector<ControllerMemo::Nearby>& out) {
  out.clear();
  NearbyCollector<Filter> collect(min, max, filter, out);
  broadphase.aabbTest(min, max, collect);
  // Addresses give a fixed order for the same set of objects, so a change in the tree's visiting
  // order does not look like a change in the surroundings.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.object < b.object; });
}

}  // namespace engine::physics::scene_detail
