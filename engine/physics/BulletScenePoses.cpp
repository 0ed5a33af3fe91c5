// Poses between transforms and Bullet: placing before a step, writing back after it.

#include "engine/physics/BulletScene.h"


#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics {

using namespace scene_detail;

namespace {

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

// ------------------------------------------------------------------ poses

void TransformWatch::poseChanged() {
  if (queued) return;
  queued = true;
  scene->moved_.push_back(this);
}

void BulletScene::watchTransform(ColliderEntry& e) {
  Transform* t = &e.collider->transform();
  auto& slot = watches_[t];
  if (!slot) {
    slot = std::make_unique<TransformWatch>();
    slot->scene = this;
    slot->transform = t;
    t->setPoseListener(slot.get());
  }
  slot->entries.push_back(&e);
  e.watch = slot.get();
}

void BulletScene::unwatchTransform(ColliderEntry& e) {
  TransformWatch* w = e.watch;
  if (!w) return;
  e.watch = nullptr;
  std::erase(w->entries, &e);
  if (!w->entries.empty()) return;
  if (w->queued) std::erase(moved_, w);
  w->transform->setPoseListener(nullptr);
  watches_.erase(w->transform);
}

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

namespace {

// Exact float comparison, as ColliderShape's own ==, without early exits: every
// collider passes through here every step, and nearly all compare equal.
inline bool same(const Vec3& a, const Vec3& b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }

}  // namespace

[[gnu::always_inline]] inline bool BulletScene::shapeUnchanged(const ColliderEntry& e) {
  // The same answer as comparing shape() with the applied shape: the fields a
  // class leaves out of its shape keep their defaults on both sides.
  const ColliderShape& s = e.shape;
  switch (e.colliderClass) {
    case ColliderClass::Box: {
      const auto& c = static_cast<const BoxCollider&>(*e.collider);
      return (s.kind == ColliderShape::Kind::Box) & same(c.center, s.center) & same(c.size, s.size);
    }
    case ColliderClass::Sphere: {
      const auto& c = static_cast<const SphereCollider&>(*e.collider);
      return (s.kind == ColliderShape::Kind::Sphere) & same(c.center, s.center) & (c.radius == s.radius);
    }
    case ColliderClass::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(*e.collider);
      return (s.kind == ColliderShape::Kind::Capsule) & same(c.center, s.center) & (c.radius == s.radius) &
             (c.height == s.height) & (c.direction == s.direction);
    }
    case ColliderClass::Other: break;
  }
  return e.collider->shape() == s;
}

void BulletScene::checkCollider(ColliderEntry& e, bool layersMayDiffer) {
  const Collider& c = *e.collider;
  const Transform& t = *e.transform;
  const unsigned long version = t.poseVersion();
  const bool trigger = c.isTrigger && !e.controller;
  bool rebuild = trigger != e.trigger || (layersMayDiffer && e.gameObject->layer() != e.layer) ||
                 t.parent() != e.parent || !shapeUnchanged(e);
  if (!rebuild && version != e.poseVersion && t.lossyScale() != e.scale) rebuild = true;
  if (rebuild) {
    rebuildCollider(e);
    return;
  }
  if (version == e.poseVersion) return;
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
  // A collider differs from what Bullet holds only when its transform moved,
  // its layer or one of its fields changed. Moved transforms tell their watch;
  // layers and the fields of box, sphere and capsule colliders are counted
  // process-wide, and only after such a change is every collider compared.
  const unsigned long layerChanges = GameObject::layerChanges();
  const bool layersMayDiffer = layerChanges != layerChangesSeen_;
  layerChangesSeen_ = layerChanges;
  const unsigned long fieldEdits = ColliderFieldEdits::count();
  const bool fieldsMayDiffer = fieldEdits != fieldEditsSeen_;
  fieldEditsSeen_ = fieldEdits;
  if (layersMayDiffer || fieldsMayDiffer) {
    for (TransformWatch* w : moved_) w->queued = false;
    moved_.clear();
    // The walk is bound by memory, so the entries ahead are fetched early,
    // and their colliders and transforms once the entries are in.
    constexpr std::size_t kEntriesAhead = 8;
    constexpr std::size_t kPartsAhead = 4;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
      if (i + kEntriesAhead < colliders_.size()) __builtin_prefetch(colliders_[i + kEntriesAhead].get());
      if (i + kPartsAhead < colliders_.size()) {
        const ColliderEntry& ahead = *colliders_[i + kPartsAhead];
        __builtin_prefetch(&ahead.collider->isTrigger);
        __builtin_prefetch(reinterpret_cast<const char*>(&ahead.collider->isTrigger) + 32);
        __builtin_prefetch(ahead.transform);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + 63);
      }
      checkCollider(*colliders_[i], layersMayDiffer);
    }
  } else {
    // The same checks on the same colliders in the same order as the full
    // walk would make: the others would all have been found unchanged.
    checked_.clear();
    for (TransformWatch* w : moved_) {
      w->queued = false;
      checked_.insert(checked_.end(), w->entries.begin(), w->entries.end());
    }
    moved_.clear();
    checked_.insert(checked_.end(), alwaysChecked_.begin(), alwaysChecked_.end());
    std::sort(checked_.begin(), checked_.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
    checked_.erase(std::unique(checked_.begin(), checked_.end()), checked_.end());
    for (ColliderEntry* e : checked_) checkCollider(*e, false);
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

}  // namespace engine::physics
