// Construction, layers and registration of colliders, bodies and joints.

#include "engine/physics/BulletScene.h"


#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics {

using namespace scene_detail;

namespace {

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


// Bullet's pools default to 4096 manifolds and algorithms, about 4 MB written
// through at start. A ten-minute school run peaks at about 140 manifolds; a
// pool that runs out takes the rest from the heap, which changes no result.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

// ------------------------------------------------------------------ construction

SceneDispatcher::SceneDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(nearCallback);
}

BulletScene::BulletScene(World& world)
    : world_(world), config_(poolSizes()), dispatcher_(&config_), filter_(std::make_unique<PairFilter>()) {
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
  for (auto& [transform, watch] : watches_) watch->transform->setPoseListener(nullptr);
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
  if (dynamic_cast<BoxCollider*>(&collider)) {
    e.colliderClass = ColliderClass::Box;
  } else if (dynamic_cast<SphereCollider*>(&collider)) {
    e.colliderClass = ColliderClass::Sphere;
  } else if (dynamic_cast<CapsuleCollider*>(&collider)) {
    e.colliderClass = ColliderClass::Capsule;
  }
  e.serial = nextSerial_++;
  e.index = colliders_.size();
  collider.physicsEntry_ = &e;
  colliders_.push_back(std::move(entry));
  if (e.colliderClass == ColliderClass::Other) alwaysChecked_.push_back(&e);
  watchTransform(e);  // before the build, whose poseVersion read arms the watch
  buildCollider(e);
  if (e.controller) reattachSubtree(collider.gameObject());
}

void BulletScene::removeCollider(Collider& collider, bool notifyExits) {
  ColliderEntry* e = collider.physicsEntry_;
  if (!e) return;
  // Exits are collected first and delivered once the collider is out of the
  // world, so a handler that queries sees the world without it.
  std::vector<PairEvent> exits;
  endPairsOf(*e, exits);
  const bool wasController = e->controller != nullptr;
  unwatchTransform(*e);
  if (e->colliderClass == ColliderClass::Other) std::erase(alwaysChecked_, e);
  detachCollider(*e);
  collider.physicsEntry_ = nullptr;
  ++entriesFreed_;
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
  ++entriesFreed_;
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

}  // namespace engine::physics
