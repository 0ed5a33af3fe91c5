#pragma once

// Internal to engine/physics: the Bullet world behind PhysicsWorld and the
// bookkeeping that ties Bullet objects to components. Nothing outside this
// folder includes it.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class CharacterController;
class Collider;
class GameObject;
class HingeJoint;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace engine::physics {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

enum class EntryKind : std::uint8_t { Static, Trigger, Body, Controller };

struct ColliderEntry;
struct BodyEntry;
class BulletScene;

// Hung on the transform of every registered collider: a move puts it once on
// the scene's list of moved transforms, so the step looks at those alone.
struct TransformWatch final : PoseListener {
  BulletScene* scene = nullptr;
  Transform* transform = nullptr;
  std::vector<ColliderEntry*> entries;  // the colliders on that transform
  bool queued = false;
  void poseChanged() override;
};

// Hung on every Bullet collision object as its user pointer; read by the pair
// filter and the query callbacks.
struct ObjectInfo {
  EntryKind kind = EntryKind::Static;
  ColliderEntry* collider = nullptr;  // standalone objects
  BodyEntry* body = nullptr;          // rigid bodies (collider is found by child index)
  std::uint32_t layerBits = 0;        // layers of the colliders it carries
  std::uint32_t collidesWith = 0;     // layers those colliders make contact with
  const GameObject* owner = nullptr;  // object of the body or controller it belongs to
  bool trigger = false;
  bool movable = false;  // a body (kinematic too), a controller or a trigger riding a body
  bool dynamic = false;
  // The first step whose collision detection sees the object where it is now.
  long poseStep = 0;
  // The one collider a standalone object or a single-shape body stands for,
  // and its serial: the contact pass then keys most manifolds from here alone.
  ColliderEntry* single = nullptr;
  std::uint64_t singleSerial = 0;
};

// Bullet's dispatcher, told which step is running: pairs of objects that have
// not moved since their contacts were last worked out keep those contacts.
class SceneDispatcher : public btCollisionDispatcher {
 public:
  explicit SceneDispatcher(btCollisionConfiguration* config);
  long step = 0;
};

// The collider's concrete class, known at registration, so the per-step check
// compares its fields in place instead of building a shape through a virtual call.
enum class ColliderClass : std::uint8_t { Other, Box, Sphere, Capsule };

// A controller repeating one move (a body standing still, pressed to the
// ground every step) gets the same answer while nothing near it has changed:
// the last result is kept with its inputs and a picture of what is near.
struct ControllerMemo {
  struct Hit {
    ColliderEntry* entry;
    btVector3 point;
    btVector3 normal;
    btVector3 direction;
    float length;
  };
  // An object the move could reach, by its pose, bounds, filter and build as
  // the move saw them.
  struct Nearby {
    const btCollisionObject* object;
    std::array<std::uint32_t, 21> bits;
    bool operator==(const Nearby&) const = default;
  };
  using Key = std::array<std::uint32_t, 16>;

  Key key{};
  bool keyed = false;  // `key` holds the last move's inputs
  bool valid = false;  // and what follows is its result
  std::vector<Nearby> nearby;
  btVector3 position{0, 0, 0};
  CollisionFlags flags = CollisionFlags::None;
  bool slid = false;
  std::vector<Hit> hits;
};


struct ColliderEntry {
  // First what the step's check of every collider reads, in two cache lines.
  Collider* collider = nullptr;
  ColliderClass colliderClass = ColliderClass::Other;
  bool trigger = false;
  int layer = 0;
  const GameObject* gameObject = nullptr;  // the collider's, for the step's checks
  const Transform* transform = nullptr;
  CharacterController* controller = nullptr;
  // As applied to Bullet; a difference from the component means a rebuild.
  ColliderShape shape;
  Vec3 scale{1, 1, 1};
  const Transform* parent = nullptr;
  unsigned long poseVersion = 0;

  std::uint64_t serial = 0;
  std::size_t index = 0;  // in BulletScene::colliders_
  const GameObject* owner = nullptr;

  BodyEntry* body = nullptr;  // the body it is part of (solid) or rides on (trigger)
  int childIndex = -1;        // in the body's compound, solid children only
  btTransform localInBody = btTransform::getIdentity();
  float volume = 0;

  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // standalone (static, trigger, controller)
  std::unique_ptr<btConvexShape> sweepShape;  // controllers: the capsule grown by the skin
  std::unique_ptr<btCollisionObject> probe;   // controllers: that shape, for overlap tests (not in the world)
  TransformWatch* watch = nullptr;
  float sweepRadius = 0;
  float sweepCylinder = 0;
  std::uint32_t builds = 0;  // counts (re)builds and refilterings of its Bullet object
  ControllerMemo memo;       // controllers only
  ObjectInfo info;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  std::uint64_t serial = 0;
  std::size_t index = 0;
  std::unique_ptr<btCompoundShape> compound;
  // One collider at the centre of mass is used as the body's shape itself:
  // Bullet sweeps (continuous collision) only bodies with a convex shape.
  bool direct = false;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;
  Vec3 comOffset{0, 0, 0};  // centre of mass from the transform's origin, in its rotated frame
  unsigned long poseVersion = 0;
  bool inWorld = false;

  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool kinematic = false;
  bool freezeRotation = false;
  CollisionDetectionMode detection = CollisionDetectionMode::Continuous;

  bool pendingMove = false;
  btTransform moveTarget = btTransform::getIdentity();
  Vec3 preStepVelocity{0, 0, 0};
  bool awakeAfterLastStep = false;
  std::uint32_t builds = 0;  // counts (re)builds, settings and refilterings of its Bullet body
  ObjectInfo info;
};

struct JointEntry {
  HingeJoint* joint = nullptr;
  std::size_t index = 0;
  std::unique_ptr<btHingeConstraint> constraint;
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;
  const Rigidbody* connected = nullptr;
  Vec3 anchor{0, 0, 0};
  Vec3 axis{0, 0, 0};
  Vec3 connectedAnchor{0, 0, 0};
  bool useLimits = false;
  float minLimit = 0;
  float maxLimit = 0;
  bool enableCollision = false;
  bool anchorConfigured = false;
  bool warned = false;
};

struct PairKey {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

struct StoredContact {
  Vec3 point;
  Vec3 normalTowardA;
  float separation;
};

class BulletScene {
 public:
  explicit BulletScene(World& world);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  // Registration, from the components' OnEnable / OnDisable.
  void addCollider(Collider& collider);
  /// `notifyExits` false drops the pairs without calling anybody.
  void removeCollider(Collider& collider, bool notifyExits = true);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void addJoint(HingeJoint& joint);
  void removeJoint(HingeJoint& joint);

  /// Applies field changes and moved transforms to Bullet.
  void prepare();
  void simulate(float dt);

  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, std::uint32_t mask,
               bool hitTriggers);
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::uint32_t mask, bool hitTriggers);
  bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  std::uint32_t mask, bool hitTriggers);

  CollisionFlags moveController(CharacterController& controller, const Vec3& motion);

  /// The body ready for direct use (settings applied), or null when not in the world.
  btRigidBody* readyBody(const Rigidbody& rb);
  BodyEntry* bodyEntry(const Rigidbody& rb) const;
  Rigidbody* attachedBody(const Collider& collider) const;
  btHingeConstraint* constraintOf(const HingeJoint& joint) const;

  /// Queries and Move sync everything first (PhysicsWorld::autoSyncTransforms).
  bool autoSync = false;
  /// Replayed controller moves and casts are also worked out afresh and compared (tests).
  bool verifyMemos = false;
  const PhysicsMemoStats& memoStats() const { return memoStats_; }

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int jointCount() const;
  long stepCount() const { return steps_; }

 private:
  struct PairState {
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<StoredContact> contacts;
    Vec3 impulse{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
  };
  // What the contact pass reads of every pair every step sits in one sorted,
  // contiguous array; the rest lives apart, where events can point at it.
  struct PairSlot {
    PairKey key;
    long seenStep = -1;
    bool entered = false;
    bool asleep = false;
    bool skipContacts = false;  // this step's contacts were not gathered
    std::unique_ptr<PairState> state;
  };
  enum class Phase { Enter, Stay, Exit };
  // Enter and stay read the pair's state, kept alive until delivery ends
  // even when the pair ends on the way; an exit carries its colliders.
  struct PairEvent {
    Phase phase;
    PairKey key;
    const PairState* state = nullptr;
    Ref<Collider> a;
    Ref<Collider> b;
  };

  // Building.
  static bool shapeUnchanged(const ColliderEntry& e);
  void buildCollider(ColliderEntry& e);
  void detachCollider(ColliderEntry& e);
  void makeShape(ColliderEntry& e);
  void rebuildCollider(ColliderEntry& e);
  void rebuildBody(BodyEntry& b);
  void configureBody(BodyEntry& b);
  void addBodyToWorld(BodyEntry& b);
  void removeBodyFromWorld(BodyEntry& b);
  void refreshBodyInfo(BodyEntry& b);
  bool buildJoint(JointEntry& j);
  void dropJoint(JointEntry& j);
  void dropJointsOf(const BodyEntry& b);
  void reattachSubtree(GameObject& root);
  bool bodySettingsChanged(const BodyEntry& b) const;
  void applyLayerInfo(ColliderEntry& e);

  // Poses.
  void watchTransform(ColliderEntry& e);
  void unwatchTransform(ColliderEntry& e);
  void checkCollider(ColliderEntry& e, bool layersMayDiffer);
  btTransform colliderWorldPose(const ColliderEntry& e) const;
  btTransform bodyWorldPose(const BodyEntry& b) const;
  void placeStandalone(ColliderEntry& e);
  void syncBodyPose(BodyEntry& b);
  void bodyPlaced(BodyEntry& b);
  void wakeAround(const btCollisionObject& object);
  void writeBack();

  // Contacts.
  void gatherPairs();
  void deliver(const PairEvent& event);
  void deliverSide(const PairEvent& event, bool sideA);
  bool pairStands(const PairKey& key) const {
    return pairsErased_ == erasedBeforeDelivery_ || findPair(key) != nullptr;
  }
  const PairSlot* findPair(const PairKey& key) const;
  /// The object was placed anew: the next step works out its contacts again.
  void notePlaced(ObjectInfo& info) const { info.poseStep = steps_ + 1; }
  /// Ends every pair of the collider, in key order, appending their exits.
  void endPairsOf(const ColliderEntry& e, std::vector<PairEvent>& exits);

  // Controller.
  struct MoveOutcome {
    btVector3 position{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;
    bool slid = false;       // the slide ran (the move was long enough)
    bool recovered = false;  // overlap recovery moved the start
    std::vector<ControllerMemo::Hit> hits;
  };
  /// The recovery and the collide-and-slide of one move from `position`.
  MoveOutcome slideController(ColliderEntry& e, CharacterController& cc, const Vec3& motion, btVector3 position,
                              float r, float cylinder, float skin);
  ControllerMemo::Key memoKey(const ColliderEntry& e, const CharacterController& cc, const Vec3& motion,
                              const btVector3& position, float r, float cylinder, float skin) const;
  void gatherNearby(const ColliderEntry& e, const btVector3& position, float reach,
                    std::vector<ControllerMemo::Nearby>& out);
  struct SweepResult;
  SweepResult sweepController(const ColliderEntry& e, const btVector3& from, const btVector3& to) const;
  /// Whether the surface just beyond a contact is walkable; `surfaceY` gets its height.
  bool probeWalkable(const ColliderEntry& e, const btVector3& point, const btVector3& capsuleCenter,
                     float cosLimit, float& surfaceY);
  btVector3 recoverOverlap(ColliderEntry& e, btVector3 position);
  void placeController(ColliderEntry& e, const btVector3& center);

  World& world_;
  btDefaultCollisionConfiguration config_;
  SceneDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<JointEntry>> joints_;
  std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches_;
  friend struct TransformWatch;
  std::vector<TransformWatch*> moved_;  // since the last prepare, each once
  std::vector<ColliderEntry*> checked_;  // reused by every prepare
  // Controllers and mesh colliders, whose fields are plain: looked at every step.
  std::vector<ColliderEntry*> alwaysChecked_;
  unsigned long fieldEditsSeen_ = ~0ul;  // ColliderFieldEdits::count() at the last full walk
  std::vector<PairSlot> pairs_;  // sorted by key
  // Per manifold index, the slot its pair had last step: checked by key, then
  // used instead of a search.
  static constexpr std::size_t kNoPair = ~std::size_t{0};
  std::vector<std::size_t> manifoldPairs_;
  std::vector<std::size_t> slotMoves_;  // reused by every step: old slot -> slot after compaction
  // States of pairs that ended while events were being delivered: an event
  // further on may still point at them.
  std::vector<std::unique_ptr<PairState>> endedStates_;
  int delivering_ = 0;
  // Erasures counted, so delivery knows without a lookup that no pair has ended.
  long pairsErased_ = 0;
  long erasedBeforeDelivery_ = 0;
  std::vector<PairEvent> events_;  // reused by every step
  std::array<std::uint32_t, 32> layerMasks_;
  Vec3 gravity_{0, -9.81f, 0};
  std::uint64_t nextSerial_ = 1;
  unsigned long layerChangesSeen_ = ~0ul;  // GameObject::layerChanges() at the last walk
  long steps_ = 0;
  bool writingBack_ = false;
  // Bumped whenever a collider or body entry is dropped: entries a memo
  // points at may be gone then, or their addresses reused.
  unsigned long entriesFreed_ = 0;
  PhysicsMemoStats memoStats_;
  // The last sphere cast, kept like a controller's move (the player's ground
  // probe repeats every step while he stands).
  struct CastMemo {
    std::array<std::uint32_t, 12> key{};
    bool keyed = false;
    bool valid = false;
    std::vector<ControllerMemo::Nearby> nearby;
    ColliderEntry* entry = nullptr;  // null: nothing hit
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float fraction = 1;
  } castMemo_;
  std::vector<ControllerMemo::Nearby> nearbyNow_;  // reused by every controller move
};

}  // namespace engine::physics
