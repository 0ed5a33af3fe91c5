#include "engine/physics/BulletScene.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {
namespace {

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

const ObjectInfo* infoOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}
const ObjectInfo* infoOf(const btBroadphaseProxy* p) {
  return infoOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Which pairs the broadphase keeps: what the callback rules need and nothing
// more, so static geometry never pays for touching other static geometry.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectInfo* a = infoOf(p0);
    const ObjectInfo* b = infoOf(p1);
    if (!a || !b) return false;
    if (a->owner && a->owner == b->owner) return false;
    if ((a->layerBits & b->collidesWith) == 0) return false;
    if (!a->movable && !b->movable) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    return true;
  }
};

// Whether an object's contacts from an earlier step still hold: it is no
// awake dynamic body and nothing has placed it since.
bool keepsContacts(const btCollisionObject* object, long step) {
  const ObjectInfo* info = infoOf(object);
  if (!info || (info->dynamic && object->isActive())) return false;
  return info->poseStep < step;
}

// Walls, still triggers and parked kinematic bodies touch the same things
// step after step; their manifolds are kept as they are instead of being
// worked out again. A pair seen for the first time has no algorithm yet.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (pair.m_algorithm) {
    const long step = static_cast<SceneDispatcher&>(dispatcher).step;
    if (keepsContacts(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject), step) &&
        keepsContacts(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject), step)) {
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class WakeCallback : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* body = btRigidBody::upcast(object)) {
      if (!body->isStaticOrKinematicObject()) body->activate(true);
    }
    return true;
  }
};

}  // namespace

// ------------------------------------------------------------------ queries' callbacks

namespace {

// The collider behind a hit: standalone objects carry it, bodies are looked
// up by the compound child index Bullet reports.
ColliderEntry* entryAt(const ObjectInfo* info, int childIndex) {
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  if (!info->body || info->body->children.empty()) return nullptr;
  const auto& children = info->body->children;
  const bool valid = childIndex >= 0 && static_cast<std::size_t>(childIndex) < children.size();
  return children[valid ? static_cast<std::size_t>(childIndex) : 0];
}

int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : 0; }

struct QueryFilter {
  std::uint32_t mask = 0;
  bool hitTriggers = true;
  bool accepts(const ObjectInfo* info) const {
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

template <class Filter>
class ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  ClosestRay(const btVector3& from, const btVector3& to, Filter filter)
      : ClosestRayResultCallback(from, to), filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(infoOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderEntry* e = entryAt(infoOf(r.m_collisionObject), childIndexOf(r.m_localShapeInfo));
    if (!e || !filter_.acceptsLayer(e->layer)) return m_closestHitFraction;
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
bool rayBox(const btVector3& p, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
  float enter = -BT_LARGE_FLOAT;
  float exit = BT_LARGE_FLOAT;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - p[i]) / d[i];
    float t2 = (half[i] - p[i]) / d[i];
    const float faceSign = d[i] > 0 ? -1.0f : 1.0f;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = faceSign;
    }
    exit = std::min(exit, t2);
  }
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return false;
  t = enter;
  n.setZero();
  n[axis] = sign;
  return true;
}

bool raySphere(const btVector3& p, const btVector3& d, float r, float& t, btVector3& n) {
  const float c = p.length2() - r * r;
  if (c < 0) return false;
  const float a = d.length2();
  const float b = p.dot(d);
  const float disc = b * b - a * c;
  if (disc < 0 || a < 1e-20f) return false;
  const float root = (-b - std::sqrt(disc)) / a;
  if (root < 0 || root > 1) return false;
  t = root;
  n = (p + d * root) / r;
  return true;
}

// Distance from p to the segment from -halfHeight to +halfHeight on `axis`.
float pointSegmentDistance(const btVector3& p, int axis, float halfHeight) {
  btVector3 onAxis(0, 0, 0);
  onAxis[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
  return (p - onAxis).length();
}

bool rayCapsule(const btVector3& p, const btVector3& d, int axis, float r, float halfHeight, float& t, btVector3& n) {
  if (pointSegmentDistance(p, axis, halfHeight) < r) return false;
  bool found = false;
  float best = 2;
  btVector3 bestNormal;
  // The side: an infinite cylinder cut to the segment.
  btVector3 pp = p, dd = d;
  pp[axis] = 0;
  dd[axis] = 0;
  const float a = dd.length2();
  if (a > 1e-20f) {
    const float b = pp.dot(dd);
    const float c = pp.length2() - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float root = (-b - std::sqrt(disc)) / a;
      const float along = p[axis] + d[axis] * root;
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
float primitiveDistance(const btCollisionShape* shape, const btVector3& p) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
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
      return -1;
  }
}

// The collider a standalone object or a single-shape body stands for.
ColliderEntry* singleEntry(const ObjectInfo* info) {
  if (info->collider) return info->collider;
  if (info->body && info->body->direct && !info->body->children.empty()) return info->body->children[0];
  return nullptr;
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
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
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
      inner.m_closestHitFraction = best.fraction;
      btCollisionWorld::rayTestSingle(fromX, toX, object, shape, xf, inner);
      if (inner.entry && inner.m_closestHitFraction < best.fraction) {
        add(inner.m_closestHitFraction, inner.entry, inner.m_hitNormalWorld);
      }
    }
    return true;
  }

  void run(btBroadphaseInterface& broadphase) { broadphase.rayTest(from_, to_, *this); }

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
        if (d >= 0 && d < startRadius_) return false;
      }
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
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

class RecoveryCallback : public btCollisionWorld::ContactResultCallback {
 public:
  RecoveryCallback(const btCollisionObject* self, ControllerFilter filter) : self_(self), filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(infoOf(proxy)); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < deepest) {
      deepest = cp.getDistance();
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

bool nearIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-10f && std::abs(t.getRotation().getW()) > 1 - 1e-6f;
}

}  // namespace

// ------------------------------------------------------------------ construction

SceneDispatcher::SceneDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(nearCallback);
}

BulletScene::BulletScene(World& world)
    : world_(world), dispatcher_(&config_), filter_(std::make_unique<PairFilter>()) {
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setGravity(toBt(gravity_));
  // Static colliders sleep and are refreshed by hand when they move, so a school
  // of still walls costs nothing per step.
  dynamics_->setForceUpdateAllAabbs(false);
  // Resolve every penetration deeper than 1 mm by moving, not by adding
  // velocity: Bullet's default (4 cm) makes a landing item hop back up and
  // touch the floor a second time.
  dynamics_->getSolverInfo().m_splitImpulsePenetrationThreshold = -0.001f;
  // Twice Bullet's rate of pushing out, so a landed item does not sit visibly
  // sunk in the floor for a third of a second.
  dynamics_->getSolverInfo().m_erp2 = 0.4f;
  // Bullet's sweep ignores approaches of less than 4 cm per step, more than a
  // key is thick: a key dropped a hand's breadth onto a locker's floor plate
  // would fall into it. The swept sphere sits inside the shape, so a sweep
  // that counts every approach still lets nothing sink in further than that.
  dynamics_->getDispatchInfo().m_allowedCcdPenetration = 0.001f;
  // Stop iterating once the impulses have settled: resting items converge in a
  // few passes, so a room of them costs a fraction of the full ten.
  dynamics_->getSolverInfo().m_leastSquaresResidualThreshold = kSolverResidual;
  layerMasks_.fill(0xFFFFFFFFu);
}

BulletScene::~BulletScene() {
  for (auto& j : joints_) {
    if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    j->joint->physicsEntry_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) dynamics_->removeCollisionObject(c->object.get());
    c->collider->physicsEntry_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    b->rb->physicsEntry_ = nullptr;
  }
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
}

void BulletScene::setGravity(const Vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
  for (auto& b : bodies_) {
    b->body->setGravity(b->useGravity && !b->kinematic ? toBt(g) : btVector3(0, 0, 0));
    b->body->activate(true);
  }
}

void BulletScene::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  const std::uint32_t bitA = 1u << a;
  const std::uint32_t bitB = 1u << b;
  if (collide) {
    layerMasks_[static_cast<std::size_t>(a)] |= bitB;
    layerMasks_[static_cast<std::size_t>(b)] |= bitA;
  } else {
    layerMasks_[static_cast<std::size_t>(a)] &= ~bitB;
    layerMasks_[static_cast<std::size_t>(b)] &= ~bitA;
  }
  // Existing broadphase pairs were filtered with the old matrix; rebuilding is rare
  // (scene set-up) and keeps one code path.
  for (std::size_t i = 0; i < colliders_.size(); ++i) rebuildCollider(*colliders_[i]);
}

bool BulletScene::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layerMasks_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

int BulletScene::jointCount() const {
  int n = 0;
  for (const auto& j : joints_) n += j->constraint ? 1 : 0;
  return n;
}

// ------------------------------------------------------------------ registration

void BulletScene::addCollider(Collider& collider) {
  if (collider.physicsEntry_) return;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.collider = &collider;
  e.gameObject = &collider.gameObject();
  e.transform = &collider.transform();
  e.controller = dynamic_cast<CharacterController*>(&collider);
  e.serial = nextSerial_++;
  e.index = colliders_.size();
  collider.physicsEntry_ = &e;
  colliders_.push_back(std::move(entry));
  buildCollider(e);
  if (e.controller) reattachSubtree(collider.gameObject());
}

void BulletScene::removeCollider(Collider& collider, bool notifyExits) {
  ColliderEntry* e = collider.physicsEntry_;
  if (!e) return;
  // Exits are collected first and delivered once the collider is out of the
  // world, so a handler that queries sees the world without it.
  std::vector<PairEvent> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a == e->serial || it->first.b == e->serial) {
      exits.push_back({Phase::Exit, it->first, nullptr, it->second.a, it->second.b});
      it = pairs_.erase(it);
      ++pairsErased_;
    } else {
      ++it;
    }
  }
  const bool wasController = e->controller != nullptr;
  detachCollider(*e);
  collider.physicsEntry_ = nullptr;
  const std::size_t index = e->index;
  if (index + 1 != colliders_.size()) {
    std::swap(colliders_[index], colliders_.back());
    colliders_[index]->index = index;
  }
  colliders_.pop_back();
  if (wasController) reattachSubtree(collider.gameObject());
  if (notifyExits) {
    for (const PairEvent& ev : exits) deliver(ev);
  }
}

void BulletScene::addBody(Rigidbody& rb) {
  if (rb.physicsEntry_) return;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& b = *entry;
  b.rb = &rb;
  b.serial = nextSerial_++;
  b.index = bodies_.size();
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get(), btVector3(0.1f, 0.1f, 0.1f));
  info.m_friction = kFriction;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.info);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.kinematic = rb.isKinematic;
  rb.physicsEntry_ = &b;
  bodies_.push_back(std::move(entry));
  rebuildBody(b);
  reattachSubtree(rb.gameObject());
}

void BulletScene::removeBody(Rigidbody& rb) {
  BodyEntry* b = rb.physicsEntry_;
  if (!b) return;
  dropJointsOf(*b);
  removeBodyFromWorld(*b);
  std::vector<ColliderEntry*> riders;
  for (auto& c : colliders_) {
    if (c->body == b) {
      c->body = nullptr;
      c->childIndex = -1;
      riders.push_back(c.get());
    }
  }
  b->children.clear();
  rb.physicsEntry_ = nullptr;
  const std::size_t index = b->index;
  if (index + 1 != bodies_.size()) {
    std::swap(bodies_[index], bodies_.back());
    bodies_[index]->index = index;
  }
  bodies_.pop_back();
  for (ColliderEntry* c : riders) rebuildCollider(*c);
}

void BulletScene::addJoint(HingeJoint& joint) {
  if (joint.physicsEntry_) return;
  auto entry = std::make_unique<JointEntry>();
  entry->joint = &joint;
  entry->index = joints_.size();
  joint.physicsEntry_ = entry.get();
  joints_.push_back(std::move(entry));
}

void BulletScene::removeJoint(HingeJoint& joint) {
  JointEntry* j = joint.physicsEntry_;
  if (!j) return;
  dropJoint(*j);
  joint.physicsEntry_ = nullptr;
  const std::size_t index = j->index;
  if (index + 1 != joints_.size()) {
    std::swap(joints_[index], joints_.back());
    joints_[index]->index = index;
  }
  joints_.pop_back();
}

void BulletScene::reattachSubtree(GameObject& root) {
  const Transform& rootTransform = root.transform();
  std::vector<ColliderEntry*> affected;
  for (auto& c : colliders_) {
    const Transform& t = c->collider->transform();
    if (&t == &rootTransform || t.isChildOf(rootTransform)) affected.push_back(c.get());
  }
  for (ColliderEntry* c : affected) {
    if (c->controller && &c->collider->gameObject() == &root) continue;
    rebuildCollider(*c);
  }
}

BodyEntry* BulletScene::bodyEntry(const Rigidbody& rb) const { return rb.physicsEntry_; }

Rigidbody* BulletScene::attachedBody(const Collider& collider) const {
  const ColliderEntry* e = collider.physicsEntry_;
  return e && e->body ? e->body->rb : nullptr;
}

btHingeConstraint* BulletScene::constraintOf(const HingeJoint& joint) const {
  return joint.physicsEntry_ ? joint.physicsEntry_->constraint.get() : nullptr;
}

// ------------------------------------------------------------------ building colliders

void BulletScene::makeShape(ColliderEntry& e) {
  e.btShape.reset();
  e.mesh.reset();
  e.sweepShape.reset();
  const ColliderShape& s = e.shape;
  const Vec3 sc = glm::abs(e.scale);
  constexpr float kPi = math::kPi;
  if (e.controller) {
    const float r = std::max(s.radius * std::max(sc.x, sc.z), kMinExtent);
    const float h = std::max(s.height * sc.y, 2 * r);
    e.btShape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
    e.volume = kPi * r * r * (h - 2 * r) + 4.0f / 3.0f * kPi * r * r * r;
    return;
  }
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::max(s.size * sc * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // The default 4 cm margin would round small boxes into pebbles.
      box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
      e.btShape = std::move(box);
      e.volume = 8 * half.x * half.y * half.z;
      break;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = std::max(s.radius * maxComponent(sc), kMinExtent);
      e.btShape = std::make_unique<btSphereShape>(r);
      e.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float along = sc[axis];
      const float across = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      const float r = std::max(s.radius * across, kMinExtent);
      const float h = std::max(s.height * along, 2 * r);
      const float cyl = h - 2 * r;
      if (axis == 0) {
        e.btShape = std::make_unique<btCapsuleShapeX>(r, cyl);
      } else if (axis == 2) {
        e.btShape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      } else {
        e.btShape = std::make_unique<btCapsuleShape>(r, cyl);
      }
      e.volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(*e.collider);
      const std::size_t vertexCount = mesh.vertices.size();
      const bool hull = s.convex || e.body != nullptr;
      if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : mesh.vertices) shape->addPoint(toBt(v * e.scale), false);
        shape->recalcLocalAabb();
        // The hull's margin is added outside its points; keep it thin.
        shape->setMargin(0.005f);
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 d = mx - mn;
        e.volume = d.x() * d.y() * d.z();
        if (vertexCount == 0) {
          e.btShape = std::make_unique<btEmptyShape>();
        } else {
          e.btShape = std::move(shape);
        }
        if (!s.convex && e.body && !e.body->kinematic) {
          world_.log().warning("MeshCollider on '" + e.collider->gameObject().name() +
                               "' moves with a rigid body; its convex hull is used");
        }
        break;
      }
      auto triangles = std::make_unique<btTriangleMesh>(true, false);
      for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const std::uint32_t a = mesh.triangles[i];
        const std::uint32_t b = mesh.triangles[i + 1];
        const std::uint32_t c = mesh.triangles[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        triangles->addTriangle(toBt(mesh.vertices[a] * e.scale), toBt(mesh.vertices[b] * e.scale),
                               toBt(mesh.vertices[c] * e.scale), true);
      }
      if (triangles->getNumTriangles() == 0) {
        e.btShape = std::make_unique<btEmptyShape>();
        e.volume = 0;
        break;
      }
      e.btShape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
      e.mesh = std::move(triangles);
      e.volume = 0;
      break;
    }
  }
}

void BulletScene::applyLayerInfo(ColliderEntry& e) {
  e.info.layerBits = 1u << e.layer;
  e.info.collidesWith = layerMasks_[static_cast<std::size_t>(e.layer)];
}

void BulletScene::buildCollider(ColliderEntry& e) {
  Collider& c = *e.collider;
  GameObject& go = c.gameObject();
  const Transform& t = c.transform();
  e.shape = c.shape();
  e.scale = t.lossyScale();
  e.trigger = c.isTrigger && !e.controller;
  e.layer = go.layer();
  e.parent = t.parent();

  // The nearest body or controller up the hierarchy owns this collider: pairs
  // inside one owner are never reported and a controller ignores its own parts.
  e.owner = nullptr;
  BodyEntry* body = nullptr;
  for (const Transform* p = &t; p && !e.owner; p = p->parent()) {
    const GameObject& o = p->gameObject();
    for (const auto& comp : o.components()) {
      if (const auto* rb = dynamic_cast<const Rigidbody*>(comp.get())) {
        if (rb->physicsEntry_) {
          body = rb->physicsEntry_;
          e.owner = &o;
          break;
        }
      } else if (const auto* cc = dynamic_cast<const CharacterController*>(comp.get())) {
        if (cc->physicsEntry_ || cc == e.controller) {
          e.owner = &o;
          break;
        }
      }
    }
  }
  e.body = e.controller ? nullptr : body;
  makeShape(e);

  e.info = ObjectInfo{};
  e.info.collider = &e;
  e.info.owner = e.owner;
  e.info.trigger = e.trigger;
  applyLayerInfo(e);
  e.poseVersion = t.poseVersion();

  if (e.body && !e.trigger) {
    e.body->children.push_back(&e);
    rebuildBody(*e.body);
    return;
  }

  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(e.btShape.get());
  object->setUserPointer(&e.info);
  object->setFriction(kFriction);
  int flags = object->getCollisionFlags();
  if (e.controller) {
    e.info.kind = EntryKind::Controller;
    e.info.movable = true;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    object->setActivationState(DISABLE_DEACTIVATION);
  } else if (e.trigger) {
    e.info.kind = EntryKind::Trigger;
    e.info.movable = e.body != nullptr;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Kept awake so that a body resting inside still produces overlaps.
    object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    e.info.kind = EntryKind::Static;
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object->setActivationState(ISLAND_SLEEPING);
  }
  object->setCollisionFlags(flags);
  const btTransform pose = colliderWorldPose(e);
  object->setWorldTransform(pose);
  object->setInterpolationWorldTransform(pose);
  e.object = std::move(object);
  dynamics_->addCollisionObject(e.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  if (e.info.kind == EntryKind::Static) wakeAround(*e.object);
}

void BulletScene::detachCollider(ColliderEntry& e) {
  if (e.object) {
    if (e.info.kind == EntryKind::Static) wakeAround(*e.object);
    dynamics_->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (BodyEntry* b = e.body) {
    e.body = nullptr;
    auto it = std::find(b->children.begin(), b->children.end(), &e);
    if (it != b->children.end()) {
      b->children.erase(it);
      e.childIndex = -1;
      rebuildBody(*b);
    }
  }
}

void BulletScene::rebuildCollider(ColliderEntry& e) {
  detachCollider(e);
  buildCollider(e);
}

// ------------------------------------------------------------------ building bodies

bool BulletScene::bodySettingsChanged(const BodyEntry& b) const {
  const Rigidbody& rb = *b.rb;
  return rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.drag != b.drag ||
         rb.angularDrag != b.angularDrag || rb.useGravity != b.useGravity ||
         rb.freezeRotation != b.freezeRotation || rb.collisionDetectionMode != b.detection;
}

void BulletScene::refreshBodyInfo(BodyEntry& b) {
  b.info = ObjectInfo{};
  b.info.kind = EntryKind::Body;
  b.info.body = &b;
  b.info.owner = &b.rb->gameObject();
  b.info.movable = true;
  b.info.dynamic = !b.kinematic;
  if (b.children.empty()) {
    const int layer = b.rb->gameObject().layer();
    b.info.layerBits = 1u << layer;
    b.info.collidesWith = layerMasks_[static_cast<std::size_t>(layer)];
  }
  for (const ColliderEntry* c : b.children) {
    b.info.layerBits |= 1u << c->layer;
    b.info.collidesWith |= layerMasks_[static_cast<std::size_t>(c->layer)];
  }
}

void BulletScene::configureBody(BodyEntry& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool wasKinematic = b.kinematic;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  b.kinematic = rb.isKinematic;
  b.freezeRotation = rb.freezeRotation;
  b.detection = rb.collisionDetectionMode;

  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    } else {
      // Exact for a single box, sphere or capsule; the compound's box approximation otherwise.
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(flags);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  body.updateInertiaTensor();
  if (wasKinematic != b.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
  }
  // Bullet damps as v·(1 - d)^dt; this d gives e^(-drag·dt).
  body.setDamping(1 - std::exp(-std::max(b.drag, 0.0f)), 1 - std::exp(-std::max(b.angularDrag, 0.0f)));
  body.setGravity(b.useGravity && !b.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
  body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  body.setFriction(kFriction);
  if (!b.kinematic && b.detection == CollisionDetectionMode::Continuous && !b.children.empty()) {
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 half = (mx - mn) * 0.5f;
    const float r = std::max(std::min(half.x(), std::min(half.y(), half.z())), kMinExtent);
    // Swept once it moves more than half its inner radius in a step; the swept
    // sphere fits inside the shape, so at most a tenth of it sinks in.
    body.setCcdMotionThreshold(0.5f * r);
    body.setCcdSweptSphereRadius(0.9f * r);
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
}

void BulletScene::addBodyToWorld(BodyEntry& b) {
  if (b.inWorld) return;
  dynamics_->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
}

void BulletScene::removeBodyFromWorld(BodyEntry& b) {
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void BulletScene::rebuildBody(BodyEntry& b) {
  removeBodyFromWorld(b);
  const Transform& t = b.rb->transform();
  const btTransform frame(toBt(t.rotation()), toBt(t.position()));
  const btTransform toLocal = frame.inverse();
  Vec3 com(0, 0, 0);
  float total = 0;
  for (ColliderEntry* c : b.children) {
    c->localInBody = toLocal * colliderWorldPose(*c);
    const float w = std::max(c->volume, 1e-9f);
    com += w * toVec(c->localInBody.getOrigin());
    total += w;
  }
  b.comOffset = total > 0 ? com / total : Vec3(0, 0, 0);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& c = *b.children[i];
    c.localInBody.setOrigin(c.localInBody.getOrigin() - toBt(b.comOffset));
    c.childIndex = static_cast<int>(i);
    compound->addChildShape(c.localInBody, c.btShape.get());
  }
  b.direct = b.children.size() == 1 && nearIdentity(b.children[0]->localInBody) &&
             b.children[0]->btShape->isConvex();
  b.body->setCollisionShape(b.direct ? b.children[0]->btShape.get() : compound.get());
  b.compound = std::move(compound);
  configureBody(b);
  refreshBodyInfo(b);
  const btTransform pose = bodyWorldPose(b);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  bodyPlaced(b);
  b.poseVersion = t.poseVersion();
  addBodyToWorld(b);
  if (!b.kinematic) b.body->activate(true);
  // Joint frames are relative to the centre of mass, which may have moved.
  dropJointsOf(b);
}

// ------------------------------------------------------------------ joints

void BulletScene::dropJoint(JointEntry& j) {
  if (j.constraint) {
    dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  if (j.a) j.a->body->activate(true);
  if (j.b) j.b->body->activate(true);
  j.a = nullptr;
  j.b = nullptr;
}

void BulletScene::dropJointsOf(const BodyEntry& b) {
  for (auto& j : joints_) {
    if (j->a == &b || j->b == &b) dropJoint(*j);
  }
}

bool BulletScene::buildJoint(JointEntry& j) {
  HingeJoint& joint = *j.joint;
  BodyEntry* a = nullptr;
  if (const auto* own = joint.gameObject().GetComponent<Rigidbody>()) a = own->physicsEntry_;
  if (!a) {
    if (!j.warned) world_.log().warning("HingeJoint on '" + joint.gameObject().name() + "' needs a Rigidbody on its object");
    j.warned = true;
    return false;
  }
  Rigidbody* connected = joint.connectedBody.get();
  BodyEntry* b = connected ? connected->physicsEntry_ : nullptr;
  if (connected && !b) return false;  // waits until the connected body is in the world
  if (b == a) return false;

  const Transform& ta = joint.transform();
  const Vec3 worldAnchor = ta.transformPoint(joint.anchor);
  Vec3 axis = ta.rotation() * joint.axis;
  if (glm::dot(axis, axis) < 1e-12f) axis = ta.rotation() * Vec3(1, 0, 0);
  axis = glm::normalize(axis);
  // Both frames are one world frame at creation, so the hinge angle starts at 0.
  const btVector3 z = toBt(axis);
  btVector3 x, y;
  btPlaneSpace1(z, x, y);
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  const btTransform frameA = a->body->getWorldTransform().inverse() * btTransform(basis, toBt(worldAnchor));
  if (b) {
    const Transform& tb = connected->transform();
    if (joint.autoConfigureConnectedAnchor && !j.anchorConfigured) joint.connectedAnchor = tb.inverseTransformPoint(worldAnchor);
    const btTransform frameB =
        b->body->getWorldTransform().inverse() * btTransform(basis, toBt(tb.transformPoint(joint.connectedAnchor)));
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, *b->body, frameA, frameB);
  } else {
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, frameA);
  }
  j.anchorConfigured = true;
  // Chains of light links converge slowly with the solver's 10 passes: a six-link
  // chain sags a centimetre per joint and twists off its axis when shoved.
  // Islands with a hinge get more passes and the joints correct faster.
  j.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
  for (int axisIndex = 0; axisIndex < 6; ++axisIndex) j.constraint->setParam(BT_CONSTRAINT_ERP, kJointErp, axisIndex);
  if (joint.useLimits) {
    j.constraint->setLimit(joint.minLimit * math::kDeg2Rad, joint.maxLimit * math::kDeg2Rad);
  }
  dynamics_->addConstraint(j.constraint.get(), !joint.enableCollision);
  j.a = a;
  j.b = b;
  j.connected = connected;
  j.anchor = joint.anchor;
  j.axis = joint.axis;
  j.connectedAnchor = joint.connectedAnchor;
  j.useLimits = joint.useLimits;
  j.minLimit = joint.minLimit;
  j.maxLimit = joint.maxLimit;
  j.enableCollision = joint.enableCollision;
  a->body->activate(true);
  if (b) b->body->activate(true);
  return true;
}

// ------------------------------------------------------------------ poses

btTransform BulletScene::colliderWorldPose(const ColliderEntry& e) const {
  const Transform& t = e.collider->transform();
  if (e.controller) {
    // A controller's capsule stays upright whatever the body's rotation.
    const Vec3 centre = t.position() + t.rotation() * (e.shape.center * e.scale);
    return btTransform(btQuaternion::getIdentity(), toBt(centre));
  }
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(e.shape.center)));
}

btTransform BulletScene::bodyWorldPose(const BodyEntry& b) const {
  const Transform& t = b.rb->transform();
  const Quat q = t.rotation();
  return btTransform(toBt(q), toBt(t.position() + q * b.comOffset));
}

void BulletScene::placeStandalone(ColliderEntry& e) {
  const bool isStatic = e.info.kind == EntryKind::Static;
  if (isStatic) wakeAround(*e.object);
  const btTransform pose = colliderWorldPose(e);
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  dynamics_->updateSingleAabb(e.object.get());
  notePlaced(e.info);
  if (isStatic) wakeAround(*e.object);
}

void BulletScene::syncBodyPose(BodyEntry& b) {
  const btTransform pose = bodyWorldPose(b);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  bodyPlaced(b);
  if (b.inWorld) {
    if (!b.kinematic) b.body->activate(true);
    dynamics_->updateSingleAabb(b.body.get());
  }
}

void BulletScene::bodyPlaced(BodyEntry& b) {
  notePlaced(b.info);
  // A moving kinematic body wakes what it touches, step by step.
  if (b.kinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

void BulletScene::wakeAround(const btCollisionObject& object) {
  if (bodies_.empty()) return;
  btVector3 mn, mx;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  WakeCallback wake;
  broadphase_.aabbTest(mn - pad, mx + pad, wake);
}

void BulletScene::prepare() {
  // Bodies first: a teleported body then carries its riding triggers in the same pass.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = *bodies_[i];
    const Transform& t = b.rb->transform();
    if (bodySettingsChanged(b)) {
      removeBodyFromWorld(b);
      configureBody(b);
      refreshBodyInfo(b);
      syncBodyPose(b);
      b.poseVersion = t.poseVersion();
      addBodyToWorld(b);
      if (!b.kinematic) b.body->activate(true);
    }
    if (b.pendingMove) {
      b.pendingMove = false;
      if (b.kinematic) {
        // Only the world transform moves: Bullet derives the velocity from the
        // interpolation transform, so what the body carries moves along.
        b.rb->transform().setPositionAndRotation(toVec(b.moveTarget.getOrigin()), toQuat(b.moveTarget.getRotation()));
        b.body->setWorldTransform(bodyWorldPose(b));
        bodyPlaced(b);
        if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
        b.poseVersion = t.poseVersion();
      }
    }
    const unsigned long version = t.poseVersion();
    if (version != b.poseVersion) {
      b.poseVersion = version;
      syncBodyPose(b);
    }
  }
  // Every collider is looked at every step, most of them walls that never
  // change; the walk is bound by memory, so the entries ahead are fetched
  // early, and their colliders and objects once the entries are in.
  constexpr std::size_t kEntriesAhead = 8;
  constexpr std::size_t kPartsAhead = 4;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    if (i + kEntriesAhead < colliders_.size()) __builtin_prefetch(colliders_[i + kEntriesAhead].get());
    if (i + kPartsAhead < colliders_.size()) {
      const ColliderEntry& ahead = *colliders_[i + kPartsAhead];
      __builtin_prefetch(ahead.collider);
      __builtin_prefetch(ahead.gameObject);
      __builtin_prefetch(ahead.transform);
    }
    ColliderEntry& e = *colliders_[i];
    const Collider& c = *e.collider;
    const Transform& t = *e.transform;
    const unsigned long version = t.poseVersion();
    const bool trigger = c.isTrigger && !e.controller;
    bool rebuild = trigger != e.trigger || e.gameObject->layer() != e.layer || t.parent() != e.parent ||
                   !(c.shape() == e.shape);
    if (!rebuild && version != e.poseVersion && t.lossyScale() != e.scale) rebuild = true;
    if (rebuild) {
      rebuildCollider(e);
      continue;
    }
    if (version == e.poseVersion) continue;
    e.poseVersion = version;
    if (e.object) {
      placeStandalone(e);
    } else if (e.body) {
      // A part moved relative to its body (an animated child): rebuild the compound.
      const Transform& bt = e.body->rb->transform();
      const btTransform frame(toBt(bt.rotation()), toBt(bt.position()));
      btTransform local = frame.inverse() * colliderWorldPose(e);
      local.setOrigin(local.getOrigin() - toBt(e.body->comOffset));
      const btVector3 d = local.getOrigin() - e.localInBody.getOrigin();
      const btQuaternion q0 = local.getRotation();
      const btQuaternion q1 = e.localInBody.getRotation();
      if (d.length2() > 1e-8f || std::abs(q0.dot(q1)) < 1 - 1e-5f) rebuildBody(*e.body);
    }
  }
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    JointEntry& j = *joints_[i];
    const HingeJoint& joint = *j.joint;
    if (j.constraint) {
      const bool changed = joint.connectedBody.get() != j.connected || joint.anchor != j.anchor ||
                           joint.axis != j.axis || joint.connectedAnchor != j.connectedAnchor ||
                           joint.useLimits != j.useLimits || joint.minLimit != j.minLimit ||
                           joint.maxLimit != j.maxLimit || joint.enableCollision != j.enableCollision;
      if (!changed) continue;
      dropJoint(j);
    }
    buildJoint(j);
  }
}

void BulletScene::writeBack() {
  struct Pending {
    BodyEntry* body;
    int depth;
  };
  std::vector<Pending> moved;
  for (auto& b : bodies_) {
    if (!b->inWorld) continue;
    if (b->kinematic) {
      // A kinematic body that stood still through this step is parked:
      // awake, it would keep everything resting on it awake for good.
      if (b->info.poseStep < steps_ && b->body->getActivationState() != ISLAND_SLEEPING) {
        b->body->forceActivationState(ISLAND_SLEEPING);
      }
      continue;
    }
    // A body that fell asleep in this step still moved in it.
    const bool awake = b->body->isActive();
    const bool movedInStep = awake || b->awakeAfterLastStep;
    b->awakeAfterLastStep = awake;
    if (!movedInStep) continue;
    notePlaced(b->info);
    int depth = 0;
    for (const Transform* p = b->rb->transform().parent(); p; p = p->parent()) ++depth;
    moved.push_back({b.get(), depth});
  }
  // Parents first, so that placing a parent body does not drag an already placed child.
  std::stable_sort(moved.begin(), moved.end(), [](const Pending& x, const Pending& y) { return x.depth < y.depth; });
  for (const Pending& m : moved) {
    const btTransform& w = m.body->body->getWorldTransform();
    const Quat q = toQuat(w.getRotation());
    m.body->rb->transform().setPositionAndRotation(toVec(w.getOrigin()) - q * m.body->comOffset, q);
  }
  for (const Pending& m : moved) {
    m.body->poseVersion = m.body->rb->transform().poseVersion();
    for (ColliderEntry* c : m.body->children) c->poseVersion = c->collider->transform().poseVersion();
  }
}

btRigidBody* BulletScene::readyBody(const Rigidbody& rb) {
  BodyEntry* b = rb.physicsEntry_;
  if (!b) return nullptr;
  if (bodySettingsChanged(*b)) {
    removeBodyFromWorld(*b);
    configureBody(*b);
    refreshBodyInfo(*b);
    syncBodyPose(*b);
    b->poseVersion = b->rb->transform().poseVersion();
    addBodyToWorld(*b);
    if (!b->kinematic) b->body->activate(true);
  }
  return b->body.get();
}

// ------------------------------------------------------------------ stepping and contacts

void BulletScene::simulate(float dt) {
  prepare();
  ++steps_;
  dispatcher_.step = steps_;
  for (auto& b : bodies_) b->preStepVelocity = toVec(b->body->getLinearVelocity());
  if (dt > 0) dynamics_->stepSimulation(dt, 0, dt);
  writeBack();
  gatherPairs();
}

void BulletScene::gatherPairs() {
  auto velocityOf = [](const ColliderEntry& e) {
    if (e.body) return e.body->preStepVelocity;
    if (e.controller) return e.controller->velocity();
    return Vec3(0, 0, 0);
  };
  const int manifolds = dispatcher_.getNumManifolds();
  PairState* current = nullptr;
  PairKey currentKey;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const ObjectInfo* i0 = infoOf(o0);
    const ObjectInfo* i1 = infoOf(o1);
    if (!i0 || !i1) continue;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (!(pt.getDistance() < kContactOffset || pt.getAppliedImpulse() > 0)) continue;
      ColliderEntry* c0 = entryAt(i0, pt.m_index0);
      ColliderEntry* c1 = entryAt(i1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      const bool swap = c0->serial > c1->serial;
      const ColliderEntry& ea = swap ? *c1 : *c0;
      const ColliderEntry& eb = swap ? *c0 : *c1;
      const PairKey key{ea.serial, eb.serial, trigger};
      // The points of a manifold nearly always belong to one pair.
      if (!current || key != currentKey) {
        auto [it, inserted] = pairs_.try_emplace(key);
        if (inserted) {
          it->second.a = ea.collider;
          it->second.b = eb.collider;
        }
        current = &it->second;
        currentKey = key;
      }
      PairState& s = *current;
      if (s.seenStep != steps_) {
        s.seenStep = steps_;
        s.contacts.clear();
        s.impulse = Vec3(0, 0, 0);
        s.relativeVelocity = velocityOf(ea) - velocityOf(eb);
        s.asleep = !o0->isActive() && !o1->isActive();
      }
      if (trigger) continue;
      // Bullet's normal points from body 1 toward body 0.
      const Vec3 normalOn0 = toVec(pt.m_normalWorldOnB);
      const Vec3 towardA = swap ? -normalOn0 : normalOn0;
      Vec3 point = 0.5f * (toVec(pt.m_positionWorldOnA) + toVec(pt.m_positionWorldOnB));
      // A swept body's predictive contact sits at its centre (local point zero);
      // its swept sphere touches the surface one swept radius along the normal.
      const btRigidBody* swept = btRigidBody::upcast(o0);
      if (swept && swept->getCcdSweptSphereRadius() > 0 && pt.m_localPointA.fuzzyZero()) {
        point = toVec(pt.m_positionWorldOnB) - normalOn0 * swept->getCcdSweptSphereRadius();
      }
      s.contacts.push_back({point, towardA, pt.getDistance()});
      s.impulse += towardA * pt.getAppliedImpulse();
    }
  }

  events_.clear();
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    PairState& s = it->second;
    if (s.seenStep != steps_) {
      events_.push_back({Phase::Exit, it->first, nullptr, s.a, s.b});
      it = pairs_.erase(it);
      continue;
    }
    if (!s.entered) {
      s.entered = true;
      events_.push_back({Phase::Enter, it->first, &s, {}, {}});
    } else if (it->first.trigger || !s.asleep) {
      events_.push_back({Phase::Stay, it->first, &s, {}, {}});
    }
    ++it;
  }
  erasedBeforeDelivery_ = pairsErased_;
  for (const PairEvent& ev : events_) deliver(ev);
}

void BulletScene::deliver(const PairEvent& event) {
  // A handler earlier in this pass may have ended the pair (by disabling a side).
  if (event.phase != Phase::Exit && !pairStands(event.key)) return;
  deliverSide(event, true);
  if (event.phase != Phase::Exit && !pairStands(event.key)) return;
  deliverSide(event, false);
}

void BulletScene::deliverSide(const PairEvent& event, bool sideA) {
  // deliver() has checked that an entered or staying pair still stands, so its state is valid here.
  const PairState* state = event.state;
  const Ref<Collider> otherRef = state ? (sideA ? state->b : state->a) : (sideA ? event.b : event.a);
  Collider* self = state ? (sideA ? state->a : state->b).get() : (sideA ? event.a : event.b).get();
  Collider* other = otherRef.get();
  if (!self || !other) return;
  GameObject& go = self->gameObject();
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  if (event.phase != Phase::Exit && !other->gameObject().activeInHierarchy()) return;

  GameObject* recipients[2] = {&go, nullptr};
  if (Rigidbody* rb = attachedBody(*self)) {
    if (&rb->gameObject() != &go) recipients[1] = &rb->gameObject();
  }

  Collision collision;
  if (!event.key.trigger) {
    const float sign = sideA ? 1.0f : -1.0f;
    collision.collider = other;
    collision.rigidbody = attachedBody(*other);
    collision.gameObject = &other->gameObject();
    collision.transform = &other->transform();
    if (state) {
      collision.impulse = sign * state->impulse;
      collision.relativeVelocity = sign * state->relativeVelocity;
      collision.contacts.reserve(state->contacts.size());
      for (const StoredContact& c : state->contacts) {
        collision.contacts.push_back({c.point, sign * c.normalTowardA, c.separation, self, other});
      }
    }
  }
  state = nullptr;  // a handler below may end the pair

  // By index, as the world's own frame loops walk components: a handler may
  // add components (appended, reached in this pass) but nothing is removed
  // before the end of the frame.
  for (GameObject* target : recipients) {
    if (!target) continue;
    const auto& list = target->components();
    for (std::size_t k = 0; k < list.size(); ++k) {
      Component* c = list[k].get();
      Collider* o = otherRef.get();
      if (!o || !target->activeInHierarchy()) return;
      // A handler before this one may have ended the pair; its exit went out already.
      if (event.phase != Phase::Exit && (!pairStands(event.key) || !o->gameObject().activeInHierarchy())) return;
      if (event.key.trigger) {
        switch (event.phase) {
          case Phase::Enter: c->OnTriggerEnter(*o); break;
          case Phase::Stay: c->OnTriggerStay(*o); break;
          case Phase::Exit: c->OnTriggerExit(*o); break;
        }
      } else {
        switch (event.phase) {
          case Phase::Enter: c->OnCollisionEnter(collision); break;
          case Phase::Stay: c->OnCollisionStay(collision); break;
          case Phase::Exit: c->OnCollisionExit(collision); break;
        }
      }
    }
  }
}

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

// ------------------------------------------------------------------ character controller

struct BulletScene::SweepResult {
  bool hit = false;
  float fraction = 1;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  ColliderEntry* entry = nullptr;
};

namespace {

ControllerFilter controllerFilter(const ColliderEntry& e, const std::array<std::uint32_t, 32>& masks) {
  return ControllerFilter{&e.collider->gameObject(), masks[static_cast<std::size_t>(e.layer)]};
}

enum class Pass { Up, Side, Down };

struct SlideOutcome {
  bool landed = false;
  bool landedWalkable = false;
  float landedPointY = 0;
  float highestSideHit = -1e30f;
  float lowestSideHit = 1e30f;
  bool sideHit = false;
};

struct HitRecord {
  ColliderEntry* entry;
  btVector3 point;
  btVector3 normal;
  btVector3 direction;
  float length;
};

}  // namespace

BulletScene::SweepResult BulletScene::sweepController(const ColliderEntry& e, const btVector3& from,
                                                      const btVector3& to) const {
  SweepResult r;
  ClosestSweep<ControllerFilter> cb(from, to, controllerFilter(e, layerMasks_));
  dynamics_->convexSweepTest(e.sweepShape.get(), btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.hasHit() || !cb.entry) return r;
  r.hit = true;
  r.fraction = cb.m_closestHitFraction;
  r.normal = cb.m_hitNormalWorld.length2() > 1e-12f ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
  r.point = cb.m_hitPointWorld;
  r.entry = cb.entry;
  return r;
}

bool BulletScene::probeWalkable(const ColliderEntry& e, const btVector3& point, const btVector3& capsuleCenter,
                                float cosLimit, float& surfaceY) {
  // The contact normal on an edge leans toward the capsule's centre; the face
  // just beyond the contact, on the obstacle's side, tells a step's edge (flat
  // top) from a steep slope.
  btVector3 outward = point - capsuleCenter;
  outward.setY(0);
  if (outward.length2() > 1e-8f) outward.normalize();
  const btVector3 from = point + btVector3(0, 0.05f, 0) + outward * 0.01f;
  const btVector3 to = from - btVector3(0, 0.15f, 0);
  RayCaster<ControllerFilter> caster(from, to, controllerFilter(e, layerMasks_), false);
  caster.run(broadphase_);
  if (!caster.best.entry) return false;
  surfaceY = from.y() + (to.y() - from.y()) * caster.best.fraction;
  return caster.best.normal.normalized().y() >= cosLimit;
}

void BulletScene::placeController(ColliderEntry& e, const btVector3& center) {
  const btTransform pose(btQuaternion::getIdentity(), center);
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  dynamics_->updateSingleAabb(e.object.get());
  notePlaced(e.info);
}

btVector3 BulletScene::recoverOverlap(ColliderEntry& e, btVector3 position) {
  // With the skin: a capsule pushed only out of the geometry itself would sit
  // inside its skin, where every sweep starts in contact and cannot settle.
  for (int i = 0; i < 4; ++i) {
    e.probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    RecoveryCallback cb(e.probe.get(), controllerFilter(e, layerMasks_));
    dynamics_->contactTest(e.probe.get(), cb);
    if (cb.deepest > -1e-4f || cb.push.length2() < 1e-12f) break;
    position += cb.push.normalized() * (-cb.deepest + kSweepGap);
  }
  return position;
}

CollisionFlags BulletScene::moveController(CharacterController& cc, const Vec3& motion) {
  if (!cc.physicsEntry_) return CollisionFlags::None;
  if (autoSync) {
    prepare();
  } else {
    // Its own size may have changed since the last step (crouching); the rest
    // of the world is as of the last step, as for queries.
    ColliderEntry& own = *cc.physicsEntry_;
    if (!(cc.shape() == own.shape) || cc.gameObject().layer() != own.layer ||
        cc.transform().lossyScale() != own.scale) {
      rebuildCollider(own);
    }
  }
  ColliderEntry* ep = cc.physicsEntry_;
  if (!ep || !ep->object) return CollisionFlags::None;
  ColliderEntry& e = *ep;

  // The sweep shape is the capsule grown by the skin.
  const Vec3 sc = glm::abs(e.scale);
  const float r = std::max(e.shape.radius * std::max(sc.x, sc.z), kMinExtent);
  const float cylinder = std::max(e.shape.height * sc.y, 2 * r) - 2 * r;
  const float skin = std::max(cc.skinWidth, 0.001f);
  if (!e.sweepShape || e.sweepRadius != r + skin || e.sweepCylinder != cylinder) {
    e.sweepShape = std::make_unique<btCapsuleShape>(r + skin, cylinder);
    e.sweepRadius = r + skin;
    e.sweepCylinder = cylinder;
    e.probe = std::make_unique<btCollisionObject>();
    e.probe->setCollisionShape(e.sweepShape.get());
  }

  Transform& t = cc.transform();
  const Vec3 start = t.position();
  const Vec3 offset = t.rotation() * (e.shape.center * e.scale);
  btVector3 position = toBt(start + offset);
  if (cc.enableOverlapRecovery) position = recoverOverlap(e, position);

  std::vector<HitRecord> hits;
  const float moveLength = glm::length(motion);
  if (moveLength > 0 && moveLength >= cc.minMoveDistance) {
    const float cosLimit = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    const btVector3 up(0, 1, 0);
    const btVector3 m = toBt(motion);
    const float vertical = m.dot(up);
    const btVector3 side = m - up * vertical;
    const bool hasSide = side.length2() > 1e-12f;
    const btVector3 origin = position;
    const float unliftedTop = origin.y() + 0.5f * cylinder + r + skin;
    const float unliftedBottom = origin.y() - 0.5f * cylinder - r - skin;

    auto slide = [&](btVector3& pos, const btVector3& move, Pass pass, float userUp, CollisionFlags& flags,
                     SlideOutcome& out) {
      btVector3 remaining = move;
      btVector3 planes[kMaxSlideIterations];
      int planeCount = 0;
      float travelled = 0;
      for (int iter = 0; iter < kMaxSlideIterations; ++iter) {
        const float len = remaining.length();
        if (len < 1e-5f) break;
        const btVector3 dir = remaining / len;
        const SweepResult s = sweepController(e, pos, pos + remaining);
        if (!s.hit) {
          pos += remaining;
          break;
        }
        const float travel = std::max(0.0f, s.fraction * len - kSweepGap);
        pos += dir * travel;
        travelled += travel;
        btVector3 n = s.normal;
        if (n.dot(dir) > 0) n = -n;
        hits.push_back({s.entry, s.point, n, dir, travel});
        const btVector3 leftover = dir * (len - travel);
        if (pass == Pass::Up) {
          if (travelled < userUp - 1e-4f) flags |= CollisionFlags::Above;
          break;
        }
        if (pass == Pass::Down) {
          if (n.y() > kGroundNormalY) {
            flags |= CollisionFlags::Below;
            out.landed = true;
            // On an edge the contact sits low on the margin's rounding; the probed
            // face gives the height that was really climbed.
            out.landedPointY = s.point.y();
            out.landedWalkable = n.y() >= cosLimit || probeWalkable(e, s.point, pos, cosLimit, out.landedPointY);
            if (out.landedWalkable) break;
          } else {
            flags |= CollisionFlags::Sides;
          }
        } else {
          flags |= CollisionFlags::Sides;
          out.sideHit = true;
          out.highestSideHit = std::max(out.highestSideHit, s.point.y());
          out.lowestSideHit = std::min(out.lowestSideHit, s.point.y());
          // Walls are walls: the side pass never climbs, steps and slopes are
          // taken by the lift and the down pass.
          const btVector3 flat(n.x(), 0, n.z());
          if (flat.length2() > 1e-6f) n = flat.normalized();
        }
        btVector3 next = leftover - n * leftover.dot(n);
        for (int k = 0; k < planeCount; ++k) {
          if (next.dot(planes[k]) >= -1e-6f) continue;
          btVector3 crease = n.cross(planes[k]);
          const float cl = crease.length();
          if (cl < 1e-4f) {
            next.setZero();
            break;
          }
          crease /= cl;
          next = crease * leftover.dot(crease);
        }
        if (next.dot(move) <= 0) break;
        if (planeCount < kMaxSlideIterations) planes[planeCount++] = n;
        remaining = next;
      }
    };

    CollisionFlags flags = CollisionFlags::None;
    auto attempt = [&](float lift) {
      position = origin;
      flags = CollisionFlags::None;
      hits.clear();
      SlideOutcome upOut, sideOut, downOut;
      const float userUp = std::max(vertical, 0.0f);
      float achievedLift = 0;
      if (userUp + lift > 0) {
        const float y0 = position.y();
        slide(position, up * (userUp + lift), Pass::Up, userUp, flags, upOut);
        achievedLift = std::max(0.0f, position.y() - y0 - userUp);
      }
      if (hasSide) slide(position, side, Pass::Side, 0, flags, sideOut);
      const float down = std::max(-vertical, 0.0f) + achievedLift;
      if (down > 0) slide(position, -up * down, Pass::Down, 0, flags, downOut);
      struct Result {
        bool badLanding;
        bool liftCaused;
        bool blockedLow;
      };
      // A rounded bottom can come to rest on an edge higher than the lift
      // itself; only ground within the step offset of the start counts.
      const bool tooHigh = downOut.landed && downOut.landedPointY - unliftedBottom > lift + 0.01f;
      return Result{downOut.landed && (!downOut.landedWalkable || tooHigh),
                    sideOut.sideHit && sideOut.highestSideHit > unliftedTop - 0.01f,
                    sideOut.sideHit && sideOut.lowestSideHit - unliftedBottom < cc.stepOffset + 0.01f};
    };

    // The plain move first; only when it was stopped low down, by something a
    // step could clear (a stair, a kerb, a slope), is it tried again lifted by
    // the step offset. The lifted try is kept when it lands well and gets
    // farther; it is dropped when it lands too high or on a slope too steep to
    // stand on, or when only the lift made the capsule hit something overhead
    // (a crouched body walking under a beam).
    const auto plain = attempt(0);
    const float lift = cc.grounded_ && hasSide ? std::max(cc.stepOffset, 0.0f) : 0.0f;
    if (lift > 0 && plain.blockedLow) {
      const btVector3 plainPosition = position;
      const CollisionFlags plainFlags = flags;
      std::vector<HitRecord> plainHits = hits;
      const auto lifted = attempt(lift);
      auto progress = [&](const btVector3& p) {
        const btVector3 d = p - origin;
        return btVector3(d.x(), 0, d.z()).dot(side.normalized());
      };
      if (lifted.badLanding || lifted.liftCaused || progress(position) <= progress(plainPosition) + 1e-4f) {
        position = plainPosition;
        flags = plainFlags;
        hits = std::move(plainHits);
      }
    }
    cc.flags_ = flags;
    cc.grounded_ = hasFlag(flags, CollisionFlags::Below);
  }

  placeController(e, position);
  const Vec3 end = toVec(position) - offset;
  t.setPosition(end);
  e.poseVersion = t.poseVersion();
  const float dt = world_.time().deltaTime();
  cc.velocity_ = dt > 0 ? (end - start) / dt : Vec3(0, 0, 0);

  // One report per collider and move, at the first touch.
  std::vector<ControllerColliderHit> reports;
  std::vector<Ref<Collider>> hitColliders;
  for (const HitRecord& h : hits) {
    Collider* c = h.entry->collider;
    if (std::find_if(reports.begin(), reports.end(), [c](const auto& x) { return x.collider == c; }) != reports.end())
      continue;
    ControllerColliderHit report;
    report.controller = &cc;
    report.collider = c;
    report.rigidbody = h.entry->body ? h.entry->body->rb : nullptr;
    report.gameObject = &c->gameObject();
    report.transform = &c->transform();
    report.point = toVec(h.point);
    report.normal = toVec(h.normal);
    report.moveDirection = toVec(h.direction);
    report.moveLength = h.length;
    reports.push_back(report);
    hitColliders.emplace_back(c);
  }
  if (!reports.empty()) {
    GameObject& go = cc.gameObject();
    std::vector<Ref<Component>> components;
    for (const auto& comp : go.components()) components.emplace_back(comp.get());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      for (const Ref<Component>& ref : components) {
        Component* comp = ref.get();
        if (comp && hitColliders[i] && go.activeInHierarchy()) comp->OnControllerColliderHit(reports[i]);
      }
    }
  }
  return cc.flags_;
}

}  // namespace engine::physics
