// Building Bullet shapes, objects, bodies and hinge constraints from components.

#include "engine/physics/BulletScene.h"


#include "engine/core/World.h"
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

using namespace scene_detail;

// ------------------------------------------------------------------ building colliders

void BulletScene::makeShape(ColliderEntry& e) {
  // A triangle mesh shape points into e.mesh without owning it, so the shape goes first. No Bullet
  // object may still use the old shape here; detachCollider sees to that.
  e.btShape.reset();
  e.mesh.reset();
  e.sweepShape.reset();
  const ColliderShape& s = e.shape;
  // A mirrored transform has negative scale, which would turn extents negative. The mesh case uses
  // the signed scale instead, so its points really are mirrored.
  const Vec3 sc = glm::abs(e.scale);
  constexpr float kPi = math::kPi;
  if (e.controller) {
    const float r = std::max(s.radius * std::max(sc.x, sc.z), kMinExtent);
    // Bullet's capsule takes the length between its cap centres. Holding the height to at least 2r
    // keeps that from going negative: radius 0.4 and height 1.8 leave 1.0, height 0.5 leaves 0, a
    // sphere.
    const float h = std::max(s.height * sc.y, 2 * r);
    e.btShape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
    e.volume = kPi * r * r * (h - 2 * r) + 4.0f / 3.0f * kPi * r * r * r;
    return;
  }
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // The floor keeps a flat or zero-sized box from vanishing. The margin below is a fifth of
      // the thinnest half extent up to the cap: 0.05 gives 0.01, and from 0.2 on it stays 0.04.
      const Vec3 half = glm::max(s.size * sc * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // The default 4 cm margin would round small boxes into pebbles.
      box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
      e.btShape = std::move(box);
      e.volume = 8 * half.x * half.y * half.z;
      break;
    }
    case ColliderShape::Kind::Sphere: {
      // A Bullet sphere has one radius, so uneven scale takes the largest axis: scale (1, 2, 1)
      // doubles it.
      const float r = std::max(s.radius * maxComponent(sc), kMinExtent);
      e.btShape = std::make_unique<btSphereShape>(r);
      e.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float along = sc[axis];
      // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0. The larger
      // scale wins, as the cross-section has to stay round.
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
      // The unchecked cast requires that every collider reporting Kind::Mesh is a MeshCollider.
      const auto& mesh = static_cast<const MeshCollider&>(*e.collider);
      const std::size_t vertexCount = mesh.vertices.size();
      // Bullet's triangle mesh shape is meant for geometry that stays put, so anything on a body
      // gets a hull, triggers included. This reads e.body, which must be settled before the call.
      const bool hull = s.convex || e.body != nullptr;
      if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is then done once for all points instead
        // of after each.
        for (const Vec3& v : mesh.vertices) shape->addPoint(toBt(v * e.scale), false);
        shape->recalcLocalAabb();
        // The hull's margin is added outside its points; keep it thin.
        shape->setMargin(0.005f);
        // The volume is that of the bounding box, not of the hull. It serves only as a weight for
        // the centre of mass in rebuildBody.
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
      // Leftover indices that make no full triangle are dropped: seven indices give two triangles.
      // A triangle naming a vertex out of range is skipped, and the rest of the mesh is kept.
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
      // The shape reads the triangles in place, so the entry has to own them for as long as the
      // shape lives. Volume 0 is never used as a weight, since this branch runs only without a
      // body.
      e.mesh = std::move(triangles);
      e.volume = 0;
      break;
    }
  }
}

// The layer must lie in 0 to 31, as it is both a shift and an index; layer 3 gives bit 8.
// PairFilter reads these masks, but pairs the broadphase already holds are not filtered again
// here.
void BulletScene::applyLayerInfo(ColliderEntry& e) {
  ++e.builds;
  e.info.layerBits = 1u << e.layer;
  e.info.collidesWith = layerMasks_[static_cast<std::size_t>(e.layer)];
}

// Expects a detached entry: one still listed among a body's children would be listed twice. The
// component's state is copied first, then owner and shape are worked out, and last the collider
// joins its body or gets an object of its own.
void BulletScene::buildCollider(ColliderEntry& e) {
  ++e.builds;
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
  // The walk stops at the first match, so a controller below a body hides that body and the
  // collider does not join it. Rigidbodies that are not registered are passed over and the search
  // goes on upward.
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
  // A controller stands alone even when a body shares its object or sits above it.
  e.body = e.controller ? nullptr : body;
  makeShape(e);

  e.info = ObjectInfo{};
  e.info.collider = &e;
  e.info.single = &e;
  e.info.singleSerial = e.serial;
  e.info.owner = e.owner;
  e.info.trigger = e.trigger;
  applyLayerInfo(e);
  e.poseVersion = t.poseVersion();

  // Solid colliders become children of the body and get no object of their own. Triggers go on
  // below even when riding a body, because Bullet switches contact response off per object, not
  // per child shape.
  if (e.body && !e.trigger) {
    e.body->children.push_back(&e);
    rebuildBody(*e.body);
    return;
  }

  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(e.btShape.get());
  // Bullet keeps this raw address, so the entry must not move. The scene holds entries by
  // unique_ptr, which lets the vector reorder them freely.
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
    // PairFilter drops pairs in which neither side is movable. A trigger riding a body therefore
    // still meets walls, while one standing still does not.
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
  // The filter may run as soon as the object is added, so info has to be complete by now. Group
  // and mask let everything through and leave the choice to PairFilter.
  dynamics_->addCollisionObject(e.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  if (e.info.kind == EntryKind::Static) wakeAround(*e.object);
}

void BulletScene::detachCollider(ColliderEntry& e) {
  ++e.builds;
  if (e.object) {
    // Called while the object is still in the world and has its pose. A body asleep on a removed
    // floor would otherwise stay hanging there.
    if (e.info.kind == EntryKind::Static) wakeAround(*e.object);
    dynamics_->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  // A trigger riding the body is not among its children, so the search finds nothing and the body
  // is left alone. For a solid child, the rebuild makes the body let go of the shape.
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
  // Detaching comes first because buildCollider frees the old shape, which the world or a body may
  // still use. A solid child costs two body rebuilds, one without it and one with it.
  detachCollider(e);
  buildCollider(e);
}

// ------------------------------------------------------------------ building bodies

bool BulletScene::bodySettingsChanged(const BodyEntry& b) const {
  // Compares with the raw values configureBody stored, not the clamped ones it gave Bullet. A mass
  // of 0 thus does not count as a change every time.
  const Rigidbody& rb = *b.rb;
  return rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.drag != b.drag ||
         rb.angularDrag != b.angularDrag || rb.useGravity != b.useGravity ||
         rb.freezeRotation != b.freezeRotation || rb.collisionDetectionMode != b.detection;
}

// Reads b.kinematic, b.direct and the children, so it runs after those are up to date. The masks
// start at zero and gather all children: layers 0 and 3 give 1 | 8 = 9.
void BulletScene::refreshBodyInfo(BodyEntry& b) {
  ++b.builds;
  b.info = ObjectInfo{};
  b.info.kind = EntryKind::Body;
  b.info.body = &b;
  b.info.owner = &b.rb->gameObject();
  b.info.movable = true;
  b.info.dynamic = !b.kinematic;
  if (b.direct && !b.children.empty()) {
    b.info.single = b.children[0];
    b.info.singleSerial = b.children[0]->serial;
  }
  // With no colliders to take layers from, the body uses its own object's layer.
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

// The collision shape must be in place first, since inertia and the swept radius are derived from
// it.
void BulletScene::configureBody(BodyEntry& b) {
  ++b.builds;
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
    // Zero mass makes Bullet mark the body static. The flags were read before this call and are
    // written back after it, which leaves the body kinematic only.
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Bullet takes zero mass to mean immovable, so a dynamic body keeps at least this much.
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
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, and a body that was
    // kinematic would never sleep.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  body.updateInertiaTensor();
  // Velocity survives a plain rebuild, but not a switch between kinematic and dynamic.
  if (wasKinematic != b.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
  }
  // Bullet damps as v·(1 - d)^dt; this d gives e^(-drag·dt).
  body.setDamping(1 - std::exp(-std::max(b.drag, 0.0f)), 1 - std::exp(-std::max(b.angularDrag, 0.0f)));
  // Bullet stores gravity as a force scaled by mass, so this has to follow setMassProps. World
  // gravity is disabled for these bodies, and this value is the one that counts.
  body.setGravity(b.useGravity && !b.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
  body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  body.setFriction(kFriction);
  if (!b.kinematic && b.detection == CollisionDetectionMode::Continuous && !b.children.empty()) {
    // The thinnest half extent sets the sweep: a box 0.2 by 0.1 by 0.04 has r = 0.02, a threshold
    // of 0.01 and a swept radius of 0.018.
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 half = (mx - mn) * 0.5f;
    const float r = std::max(std::min(half.x(), std::min(half.y(), half.z())), kMinExtent);
    // Swept once it moves more than half its inner radius in a step; the swept
    // sphere fits inside the shape, so at most a tenth of it sinks in.
    body.setCcdMotionThreshold(0.5f * r);
    body.setCcdSweptSphereRadius(0.9f * r);
  } else {
    // A zero threshold turns Bullet's sweep off.
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
}

void BulletScene::addBodyToWorld(BodyEntry& b) {
  ++b.builds;
  if (b.inWorld) return;
  dynamics_->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
}

void BulletScene::removeBodyFromWorld(BodyEntry& b) {
  ++b.builds;
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void BulletScene::rebuildBody(BodyEntry& b) {
  ++b.builds;
  // Bullet's pairs and contacts refer to the old shape; taking the body out discards them before
  // the shape changes.
  removeBodyFromWorld(b);
  const Transform& t = b.rb->transform();
  const btTransform frame(toBt(t.rotation()), toBt(t.position()));
  const btTransform toLocal = frame.inverse();
  Vec3 com(0, 0, 0);
  float total = 0;
  for (ColliderEntry* c : b.children) {
    c->localInBody = toLocal * colliderWorldPose(*c);
    // The small floor gives shapes without volume a say and avoids dividing by zero. Volumes 1 and
    // 3 at x = 0 and 4 put the centre at 12 / 4 = 3.
    const float w = std::max(c->volume, 1e-9f);
    com += w * toVec(c->localInBody.getOrigin());
    total += w;
  }
  b.comOffset = total > 0 ? com / total : Vec3(0, 0, 0);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& c = *b.children[i];
    // Bullet takes a body's origin as its centre of mass, so children are shifted to suit: in that
    // example they end up at -3 and 1.
    c.localInBody.setOrigin(c.localInBody.getOrigin() - toBt(b.comOffset));
    // Must match the order of adding, as contacts on a compound name the child by index.
    c.childIndex = static_cast<int>(i);
    compound->addChildShape(c.localInBody, c.btShape.get());
  }
  // A lone child's origin is zero after the shift, so an off-centre box still qualifies; only its
  // rotation can rule it out.
  b.direct = b.children.size() == 1 && nearIdentity(b.children[0]->localInBody) &&
             b.children[0]->btShape->isConvex();
  // The body is given the new shape before the next line destroys the old compound.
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
  // The world holds a raw pointer, so the constraint is removed before it is freed. The entry
  // itself stays in joints_, ready for buildJoint to use again.
  if (j.constraint) {
    dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  // A sleeping body that hung from the joint would not fall until woken.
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
  // The entry is also missing while the Rigidbody is unregistered. The flag keeps repeated
  // attempts from filling the log.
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
  // The limit is on the squared length, so axes shorter than 1e-6 fall back to local x;
  // normalizing zero would give NaN.
  if (glm::dot(axis, axis) < 1e-12f) axis = ta.rotation() * Vec3(1, 0, 0);
  axis = glm::normalize(axis);
  // Both frames are one world frame at creation, so the hinge angle starts at 0.
  const btVector3 z = toBt(axis);
  btVector3 x, y;
  // Bullet's hinge turns about the z axis of its frames. The other two axes only need to be
  // perpendicular, and all three form the columns of the basis.
  btPlaneSpace1(z, x, y);
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  // Expresses the world frame in the body's own, whose origin is the centre of mass: an unrotated
  // body at height 2 with its anchor at height 3 gets a frame origin 1 up.
  const btTransform frameA = a->body->getWorldTransform().inverse() * btTransform(basis, toBt(worldAnchor));
  if (b) {
    const Transform& tb = connected->transform();
    // Worked out only for the first build. A joint rebuilt later keeps this anchor instead of
    // adopting whatever gap the bodies have drifted into.
    if (joint.autoConfigureConnectedAnchor && !j.anchorConfigured) joint.connectedAnchor = tb.inverseTransformPoint(worldAnchor);
    const btTransform frameB =
        b->body->getWorldTransform().inverse() * btTransform(basis, toBt(tb.transformPoint(joint.connectedAnchor)));
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, *b->body, frameA, frameB);
  } else {
    // With no connected body the hinge is pinned to the world where the anchor is now.
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, frameA);
  }
  j.anchorConfigured = true;
  // Chains of light links converge slowly with the solver's 10 passes: a six-link
  // chain sags a centimetre per joint and twists off its axis when shoved.
  // Islands with a hinge get more passes and the joints correct faster.
  j.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
  for (int axisIndex = 0; axisIndex < 6; ++axisIndex) j.constraint->setParam(BT_CONSTRAINT_ERP, kJointErp, axisIndex);
  if (joint.useLimits) {
    // Limits are given in degrees and Bullet wants radians: 90 becomes about 1.571.
    j.constraint->setLimit(joint.minLimit * math::kDeg2Rad, joint.maxLimit * math::kDeg2Rad);
  }
  // Bullet's second argument disables collision between the linked bodies, hence the negation.
  dynamics_->addConstraint(j.constraint.get(), !joint.enableCollision);
  j.a = a;
  j.b = b;
  j.connected = connected;
  j.anchor = joint.anchor;
  j.axis = joint.axis;
  // Copied after the automatic anchor was written to the component, so the record agrees with it.
  j.connectedAnchor = joint.connectedAnchor;
  j.useLimits = joint.useLimits;
  j.minLimit = joint.minLimit;
  j.maxLimit = joint.maxLimit;
  j.enableCollision = joint.enableCollision;
  // A new constraint does nothing to sleeping bodies, so both ends are woken.
  a->body->activate(true);
  if (b) b->body->activate(true);
  return true;
}

}  // namespace engine::physics
