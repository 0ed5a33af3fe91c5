/*
 * Casts rays and spheres through small hand-placed worlds and checks which collider is hit, at
 * what distance and with what normal. Objects are built through Scene or directly on its world,
 * and a query sees a changed transform or collider field only after SyncTransforms, a step, or
 * with autoSyncTransforms on, so the order of building, syncing and casting matters. Three
 * parameterised suites carry the repetitive cases: filtering by mask and trigger option, changes
 * to a collider that was at rest, and exact hits on single shapes. The separate tests cover
 * ordering, casts that start inside a collider, compound bodies, meshes, parenting, and disabling
 * or destroying.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {
namespace {

using engine::PhysicsWorld;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

// Layers are given to objects as indices but to queries as bit masks, so layer 8 becomes 1u << 8
// in kWalls below.
constexpr int kWallLayer = 8;
constexpr int kTriggerLayer = 9;

// Along +Z from the origin: a trigger volume (layer 9) whose near face is at
// z = 2.5, then a solid wall (layer 8) whose near face is at z = 4.5, and a
// box on the ignore-raycast layer off to the side at x = 3.
class QueryScene : public ::testing::Test {
 protected:
  // The Scene helpers sync after building, so the tests can cast at once without stepping.
  // Hidden's near face is also at z = 4.5, so only its layer and its x position set it apart from
  // Wall.
  void SetUp() override {
    s.trigger("Volume", {0, 0, 3}, {1, 1, 1}, kTriggerLayer);
    s.box("Wall", {0, 0, 5}, {1, 1, 1}, kWallLayer);
    s.box("Hidden", {3, 0, 5}, {1, 1, 1}, PhysicsWorld::kIgnoreRaycastLayer);
  }
  Scene s;
};

// One cast along +Z through QueryScene together with its expected outcome. A ray case leaves the
// radius at 0, since only SphereCast receives it.
struct QueryCase {
  const char* name;
  bool sphere;
  float radius;
  Vec3 origin;
  // One bit per layer: a collider can be hit only if the bit of its own layer is set.
  std::uint32_t mask;
  QueryTriggerInteraction triggers;
  float maxDistance;
  const char* expected;  // object name, or "" for a miss
  // How far the caster travels, which for a sphere is the path of its centre. A 0.25 sphere meets
  // the Volume face at z = 2.5 after 2.25.
  float expectedDistance;
  bool onEdge = false;  // box edges are rounded by Bullet's 4 cm margin
};

class QueryTable : public QueryScene, public ::testing::WithParamInterface<QueryCase> {};

// Runs one table row as either a ray or a sphere cast, both along +Z, and compares the nearest hit
// with the row. A row that expects a miss ends early, because there is no hit to inspect.
TEST_P(QueryTable, HitsWhatTheMaskAndTriggerOptionAllow) {
  const QueryCase& c = GetParam();
  RaycastHit hit;
  const bool any = c.sphere ? s.physics->SphereCast(c.origin, c.radius, {0, 0, 1}, &hit, c.maxDistance, c.mask, c.triggers)
                            : s.physics->Raycast(c.origin, {0, 0, 1}, &hit, c.maxDistance, c.mask, c.triggers);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(any);
    return;
  }
  ASSERT_TRUE(any);
  // These two are ASSERTs because the lines after them dereference the hit's pointers.
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.gameObject->name(), c.expected);
  EXPECT_EQ(hit.transform, &hit.gameObject->transform());
  EXPECT_NEAR(hit.distance, c.expectedDistance, c.onEdge ? 0.03f : 0.01f);
  // On an edge the contact normal is slanted and the contact point lies off the sphere's front
  // pole, so the two face checks below would not hold.
  if (c.onEdge) return;
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f) << "the near face faces the caster";
  // The contact point is one radius ahead of the sphere's centre: 2.25 + 0.25 = 2.5 for Volume,
  // while a ray's point is simply at its distance.
  EXPECT_NEAR(hit.point.z, c.expectedDistance + (c.sphere ? c.radius : 0.0f), 0.01f);
}

const std::uint32_t kAll = PhysicsWorld::kAllLayers;
const std::uint32_t kWalls = 1u << kWallLayer;
const std::uint32_t kDefault = PhysicsWorld::kDefaultRaycastLayers;
const auto kUseGlobal = QueryTriggerInteraction::UseGlobal;
const auto kIgnore = QueryTriggerInteraction::Ignore;

// The ray at x = 0.6 passes between Wall, which ends at 0.5, and Hidden, which starts at 2.5. The
// 0.5 sphere at x = 0.8 overlaps Wall's edge sideways by reaching 0.3 across, so it touches when
// its centre is sqrt(0.25 - 0.09) = 0.4 before the face, at 4.5 - 0.4 = 4.1. The case name becomes
// part of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    RaysAndSpheres, QueryTable,
    ::testing::Values(
        QueryCase{"RayHitsTriggerByDefault", false, 0, {0, 0, 0}, kAll, kUseGlobal, 100, "Volume", 2.5f},
        QueryCase{"RayIgnoringTriggersHitsWall", false, 0, {0, 0, 0}, kAll, kIgnore, 100, "Wall", 4.5f},
        QueryCase{"RayMaskedToWalls", false, 0, {0, 0, 0}, kWalls, kUseGlobal, 100, "Wall", 4.5f},
        QueryCase{"RayMaskWithNothingMisses", false, 0, {0, 0, 0}, 1u << 10, kUseGlobal, 100, "", 0},
        QueryCase{"RayTooShortMisses", false, 0, {0, 0, 0}, kAll, kUseGlobal, 2.0f, "", 0},
        QueryCase{"RayBesideEverythingMisses", false, 0, {0.6f, 0, 0}, kAll, kUseGlobal, 100, "", 0},
        QueryCase{"DefaultMaskSkipsIgnoreRaycastLayer", false, 0, {3, 0, 0}, kDefault, kUseGlobal, 100, "", 0},
        QueryCase{"AllLayersSeeIgnoreRaycastLayer", false, 0, {3, 0, 0}, kAll, kUseGlobal, 100, "Hidden", 4.5f},
        QueryCase{"SphereHitsTriggerByDefault", true, 0.25f, {0, 0, 0}, kAll, kUseGlobal, 100, "Volume", 2.25f},
        QueryCase{"SphereIgnoringTriggersHitsWall", true, 0.25f, {0, 0, 0}, kAll, kIgnore, 100, "Wall", 4.25f},
        QueryCase{"SphereReachesWhatARayBesideMisses", true, 0.5f, {0.8f, 0, 0}, kWalls, kUseGlobal, 100, "Wall",
                  4.1f, true},
        QueryCase{"SphereMaskWithNothingMisses", true, 0.25f, {0, 0, 0}, 1u << 10, kUseGlobal, 100, "", 0},
        QueryCase{"SphereTooShortMisses", true, 0.25f, {0, 0, 0}, kAll, kUseGlobal, 2.0f, "", 0}),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

// With the global switch off, a query that names no trigger option passes through Volume to Wall.
// An explicit Collide overrides the switch and stops at Volume again.
TEST_F(QueryScene, GlobalSwitchDecidesWhatUseGlobalMeans) {
  RaycastHit hit;
  s.physics->queriesHitTriggers = false;
  ASSERT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
  ASSERT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100, kAll, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject->name(), "Volume");
}

TEST_F(QueryScene, RaycastAllReportsEachColliderOnceNearestFirst) {
  s.box("FarWall", {0, 0, 9}, {1, 1, 1}, kWallLayer);
  // The direction has length 3 on purpose of the check below: distances must come back in world
  // units, not in multiples of the direction vector. FarWall's near face is at 9 - 0.5 = 8.5.
  const auto hits = s.physics->RaycastAll({0, 0, 0}, {0, 0, 3});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name(), "Volume");
  EXPECT_EQ(hits[1].gameObject->name(), "Wall");
  EXPECT_EQ(hits[2].gameObject->name(), "FarWall");
  EXPECT_NEAR(hits[2].distance, 8.5f, 0.01f);
  // Leaving out the trigger Volume leaves the two walls.
  EXPECT_EQ(s.physics->RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAll, kIgnore).size(), 2u);
}

// The static overloads find the PhysicsWorld through the World they are given. They must also
// accept a null hit pointer when the caller only wants a yes or no.
TEST_F(QueryScene, StaticHelperQueriesTheWorldsPhysics) {
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, &hit, 100, kWalls));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
  EXPECT_TRUE(PhysicsWorld::SphereCast(s.world, {0, 0, 0}, 0.2f, {0, 0, 1}, nullptr, 100, kWalls));
  EXPECT_FALSE(PhysicsWorld::Raycast(s.world, {0, 0, 0}, {0, 0, 0}, &hit)) << "a zero direction hits nothing";
}

TEST(Query, CastsStartingInsideAColliderDoNotSeeIt) {
  // The player's camera sits inside its own capsule; the ground probe starts
  // inside it too. Neither may report the body itself.
  Scene s;
  GameObject* body = s.world.CreateObject("Body");
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.3f;
  // The height includes both caps, so the capsule spans y = -0.675 to 0.675 and rests exactly on
  // the ground placed below. It gets no sync of its own; the one inside s.box picks it up.
  capsule->height = 1.35f;
  s.box("Wall", {0, 0, 1.5f}, {2, 2, 0.2f});
  s.ground(-0.675f);
  RaycastHit hit;
  // At y = 0.6 the start is 0.225 above the centre of the top cap, at 0.375, and so still inside
  // the 0.3 radius.
  ASSERT_TRUE(s.physics->Raycast({0, 0.6f, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
  ASSERT_TRUE(s.physics->SphereCast({0, 0, 0}, 0.3f, {0, -1, 0}, &hit, 1));
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  // The probe's centre starts 0.675 above the ground and stops one radius short of it, after
  // 0.375.
  EXPECT_NEAR(hit.distance, 0.675f - 0.3f, 0.01f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// A collider on a child object belongs to the body of its parent: the hit names the child as
// gameObject but the parent's Rigidbody as rigidbody.
TEST(Query, HitsReportTheBodyAndTheChildColliderThatWasHit) {
  Scene s;
  engine::Rigidbody* rb = s.crate("Cart", {0, 0, 4}, 1.0f);
  rb->isKinematic = true;
  GameObject* handle = s.world.CreateObject("Handle", &rb->transform());
  handle->transform().setLocalPosition({0, 2, 0});
  handle->setLayer(kWallLayer);
  handle->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  // Unlike s.box, s.crate does not sync, and Handle was built by hand, so nothing here could be
  // relied on in a query before this call.
  s.physics->SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(s.physics->Raycast({0, 2, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Handle");
  EXPECT_EQ(hit.rigidbody, rb);
  // Handle's near face is half its 0.2 depth in front of z = 4.
  EXPECT_NEAR(hit.distance, 3.9f, 0.01f);
  ASSERT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Cart");
  // The mask holds only layer 0 while Handle is on layer 8, and Cart itself ends at y = 0.5, well
  // below this ray.
  EXPECT_FALSE(s.physics->Raycast({0, 2, 0}, {0, 0, 1}, &hit, 100, 1u << 0)) << "the handle's own layer is tested";
}

// The ramp's surface is y = z, so a ray straight down at z = 1 lands at y = 1. That point lies on
// the diagonal shared by both triangles, which are coplanar, so either one gives the same answer.
// The absolute value accepts a normal on either side of the surface, and without a Rigidbody the
// hit carries a null one.
TEST(Query, StaticMeshColliderIsHitOnItsTriangles) {
  Scene s;
  GameObject* ramp = s.world.CreateObject("Ramp");
  auto* mesh = ramp->AddComponent<engine::MeshCollider>();
  // A 45-degree ramp rising along +Z, two triangles.
  mesh->SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 2, 2}, {-1, 2, 2}}, {0, 2, 1, 0, 3, 2});
  s.physics->SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(s.physics->Raycast({0, 5, 1}, {0, -1, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(std::abs(hit.normal.y), std::sqrt(0.5f), 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(Query, ColliderFollowsItsTransformAndParent) {
  Scene s;
  GameObject* door = s.box("Door", {0, 0, 3}, {1, 2, 0.1f});
  GameObject* knob = s.box("Knob", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
  // Passing false keeps the local pose rather than the world pose. The next line then puts Knob at
  // world (0.4, 0, 2.9), so its face at z = 2.85 lies in front of Door's at 2.95.
  knob->transform().setParent(&door->transform(), false);
  knob->transform().setLocalPosition({0.4f, 0, -0.1f});
  s.physics->SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(s.physics->Raycast({0.4f, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Knob");
  // Swing the door open by 90 degrees about its left edge, as a tween would.
  door->transform().rotateAround({-0.5f, 0, 3}, {0, 1, 0}, 90);
  ASSERT_TRUE(s.physics->Raycast({0.4f, 0, 0}, {0, 0, 1}, &hit, 100));
  EXPECT_EQ(hit.gameObject->name(), "Knob") << "queries see the world as of the last step or sync";
  s.steps(1);
  // The turn moves Knob to about x = -0.6 and leaves Door as a thin leaf around x = -0.5 from z =
  // 2 to 3, so nothing remains at x = 0.4.
  EXPECT_FALSE(s.physics->Raycast({0.4f, 0, 0}, {0, 0, 1}, &hit, 100));
  ASSERT_TRUE(s.physics->Raycast({-0.5f, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Door");
  EXPECT_NEAR(hit.distance, 2.0f, 0.02f) << "the swung leaf now sticks out toward the caster";
  // Closing it again, seen at once by an explicit sync or with auto sync on.
  door->transform().rotateAround({-0.5f, 0, 3}, {0, 1, 0}, -90);
  s.physics->SyncTransforms();
  ASSERT_TRUE(s.physics->Raycast({0.4f, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Knob");
  s.physics->autoSyncTransforms = true;
  door->transform().rotateAround({-0.5f, 0, 3}, {0, 1, 0}, 90);
  // No sync or step follows the rotation here; with autoSyncTransforms on, the query itself has to
  // pick it up.
  EXPECT_FALSE(s.physics->Raycast({0.4f, 0, 0}, {0, 0, 1}, &hit, 100));
}

// The step looks only at colliders that moved, unless some collider field or
// layer changed; every kind of change to one still box among many still
// walls must reach Bullet by the next step all the same.
struct StillColliderChange {
  const char* name;
  // Applied once the scene has come to rest. It receives the holder too, so that a case can move
  // the target through its parent alone.
  std::function<void(Scene&, GameObject& target, GameObject& holder)> change;
  // Whether the ray along x = 0 finds the target after one step. Before the change it always
  // misses.
  bool hitAfter;
};

class StillColliderChanges : public ::testing::TestWithParam<StillColliderChange> {};

// Lets the scene rest for three steps, confirms that the ray misses, applies one change, steps
// once and casts again. The 60 walls stand behind the ray at z = -6, so they add still colliders
// without affecting the result.
TEST_P(StillColliderChanges, AreSeenByTheNextStep) {
  Scene s;
  for (int i = 0; i < 60; ++i) s.box("Wall" + std::to_string(i), {-10.0f + i * 0.5f, 0, -6}, {0.4f, 2, 0.4f});
  // The target sits off the ray at x = 1.5, on a holder that never moves by itself.
  GameObject* holder = s.world.CreateObject("Holder");
  GameObject* target = s.box("Target", {1.5f, 0, 3}, {1, 1, 1});
  target->transform().setParent(&holder->transform());
  GameObject* mover = s.box("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
  s.steps(3);
  RaycastHit hit;
  // Ignoring triggers is what turns the case that makes the target a trigger into a miss.
  const auto solidOnly = QueryTriggerInteraction::Ignore;
  ASSERT_FALSE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, &hit, 10, PhysicsWorld::kDefaultRaycastLayers, solidOnly));
  GetParam().change(s, *target, *holder);
  // Another collider moves in the same step: a full look and the moved list together.
  mover->transform().setPosition({-3, 0, 1});
  s.steps(1);
  EXPECT_EQ(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, &hit, 10, PhysicsWorld::kDefaultRaycastLayers, solidOnly),
            GetParam().hitAfter);
  if (GetParam().hitAfter) {
    EXPECT_EQ(hit.gameObject->name(), "Target");
  }
  // The mover's near face is now at z = 0.75, within this ray's span of 0.5 to 1.5. At its old
  // place it ended at z = 0.25, behind the start, and the ray would miss.
  EXPECT_TRUE(s.physics->Raycast({-3, 0, 0.5f}, {0, 0, 1}, &hit, 1)) << "the mover is where it was put";
}

// The target covers x = 1 to 2 at first. Growing it to a width of 4 makes it cover -0.5 to 3.5,
// and shifting its centre or its parent by -1.5 puts it right on x = 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StillColliderChanges,
    ::testing::Values(
        StillColliderChange{"SizeGrown",
                            [](Scene&, GameObject& target, GameObject&) { target.GetComponent<engine::BoxCollider>()->size = Vec3(4, 1, 1); },
                            true},
        StillColliderChange{"CentreShifted",
                            [](Scene&, GameObject& target, GameObject&) { target.GetComponent<engine::BoxCollider>()->center = Vec3(-1.5f, 0, 0); },
                            true},
        StillColliderChange{"ParentMoved",
                            [](Scene&, GameObject&, GameObject& h) { h.transform().setPosition({-1.5f, 0, 0}); }, true},
        StillColliderChange{"Reparented",
                            [](Scene& s, GameObject& target, GameObject&) {
                              GameObject* other = s.world.CreateObject("Other");
                              other->transform().setPosition({-1.5f, 0, 0});
                              // Keeping the local position (1.5, 0, 3) under a parent at x = -1.5
                              // brings the target to x = 0, although its own local transform never
                              // changed.
                              target.transform().setParent(&other->transform(), false);
                            },
                            true},
        StillColliderChange{"MadeATriggerOverTheRay",
                            [](Scene&, GameObject& target, GameObject&) {
                              target.GetComponent<engine::BoxCollider>()->isTrigger = true;
                              // The widened box does cross the ray, so the miss can only come from
                              // the trigger flag.
                              target.GetComponent<engine::BoxCollider>()->size = Vec3(4, 1, 1);
                            },
                            false},
        StillColliderChange{"MovedOntoTheRayOnAnIgnoredLayer",
                            [](Scene&, GameObject& target, GameObject&) {
                              target.setLayer(PhysicsWorld::kIgnoreRaycastLayer);
                              // The holder is still at the origin, so this local position is also
                              // the world position, squarely on the ray. Only the layer change
                              // keeps it from being hit.
                              target.transform().setLocalPosition({0, 0, 3});
                            },
                            false}),
    [](const auto& param) { return std::string(param.param.name); });

// Two colliders share one transform, and either may be disabled in the same step as a move. The
// one that remains must still be moved, and one that is enabled again must appear at the object's
// current place.
TEST(Query, TwoCollidersOnOneObjectFollowItAfterEitherGoesAway) {
  Scene s;
  GameObject* o = s.box("Pair", {0, 0, 3}, {1, 1, 1});
  auto* second = o->AddComponent<engine::SphereCollider>();
  second->radius = 0.5f;
  second->center = Vec3(0, 0, 2);
  s.steps(1);
  // Moved, then one of the two leaves before the step that would place it.
  o->transform().setPosition({2, 0, 3});
  second->setEnabled(false);
  s.steps(1);
  RaycastHit hit;
  EXPECT_TRUE(s.physics->Raycast({2, 0, 0}, {0, 0, 1}, &hit, 10));
  o->transform().setPosition({-2, 0, 3});
  s.steps(1);
  EXPECT_TRUE(s.physics->Raycast({-2, 0, 0}, {0, 0, 1}, &hit, 10)) << "the box still follows its object";
  o->GetComponent<engine::BoxCollider>()->setEnabled(false);
  second->setEnabled(true);
  o->transform().setPosition({4, 0, 3});
  s.steps(1);
  ASSERT_TRUE(s.physics->Raycast({4, 0, 0}, {0, 0, 1}, &hit, 10)) << "and so does the sphere, back in the world";
  // The distance tells the two shapes apart: the sphere's centre is at z = 3 + 2 and its surface
  // at 4.5, whereas the disabled box would have been hit at 2.5.
  EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
  s.world.Destroy(o);
  s.steps(1);
  EXPECT_FALSE(s.physics->Raycast({4, 0, 0}, {0, 0, 1}, &hit, 10));
}

// A shape on an object at (0, 1, 0), a ray toward it, and the exact distance and normal expected.
// The object name differs from Target only where a child collider should be the one reported.
struct PrimitiveCase {
  const char* name;
  std::function<void(GameObject&)> build;
  Vec3 origin;
  Vec3 direction;
  float distance;
  Vec3 normal;
  const char* object = "Target";
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

// The object is positioned first, then built, then synced, so that the sync sees the final fields
// and transform. The last cast stops 1 cm before the expected distance and must miss, which shows
// that maxDistance is respected closely.
TEST_P(Primitives, RayHitsTheSurfaceExactly) {
  const PrimitiveCase& c = GetParam();
  Scene s;
  GameObject* o = s.world.CreateObject("Target");
  o->transform().setPosition({0, 1, 0});
  c.build(*o);
  s.physics->SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(s.physics->Raycast(c.origin, c.direction, &hit, 20));
  EXPECT_EQ(hit.gameObject->name(), c.object);
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 2e-3f);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 2e-3f);
  EXPECT_NEAR(hit.normal.z, c.normal.z, 2e-3f);
  const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
  EXPECT_LT(glm::length(hit.point - expectedPoint), 2e-3f);
  EXPECT_FALSE(s.physics->Raycast(c.origin, c.direction, &hit, c.distance - 0.01f)) << "stops short";
}

const float kRoot2 = std::sqrt(2.0f);

// Each expected distance follows from the geometry around y = 1. The sphere gives 3 - 0.5 = 2.5,
// the capsule's side 4 - 0.3 = 3.7, and its top, at y = 1 + 2 / 2, gives 5 - 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Primitives,
    ::testing::Values(
        PrimitiveCase{"TurnedBox",
                      [](GameObject& o) {
                        o.AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
                        // Turned by 45 degrees, the cube points an edge at the caster, sqrt(2) in
                        // front of its centre. The ray runs 0.2 to the side, where the 45-degree
                        // face lies 0.2 further back, so it travels 5 - (1.414 - 0.2), about
                        // 3.786.
                        o.transform().setEulerAngles({0, 45, 0});
                      },
                      // Off the leading edge, onto the face turned toward -X.
                      {-0.2f, 1, -5}, {0, 0, 1}, 5 - (1 - 0.2f / kRoot2) * kRoot2, {-1 / kRoot2, 0, -1 / kRoot2}},
        PrimitiveCase{"ScaledOffsetBox",
                      [](GameObject& o) {
                        auto* b = o.AddComponent<engine::BoxCollider>();
                        b->center = {0, 0, 1};
                        // The scale applies to the centre offset as well as the size: the centre
                        // moves from z = 1 to 2 and the depth doubles to 2, which puts the near
                        // face at z = 1, 6 from the start.
                        o.transform().setLocalScale({1, 1, 2});
                      },
                      {0, 1, -5}, {0, 0, 1}, 6, {0, 0, -1}},
        PrimitiveCase{"Sphere", [](GameObject& o) { o.AddComponent<engine::SphereCollider>()->radius = 0.5f; },
                      {3, 1, 0}, {-1, 0, 0}, 2.5f, {1, 0, 0}},
        PrimitiveCase{"CapsuleSide",
                      [](GameObject& o) {
                        auto* c = o.AddComponent<engine::CapsuleCollider>();
                        c->radius = 0.3f;
                        c->height = 2;
                      },
                      {0, 1.5f, -4}, {0, 0, 1}, 3.7f, {0, 0, -1}},
        PrimitiveCase{"CapsuleTop",
                      [](GameObject& o) {
                        auto* c = o.AddComponent<engine::CapsuleCollider>();
                        c->radius = 0.3f;
                        c->height = 2;
                      },
                      {0, 5, 0}, {0, -1, 0}, 3, {0, 1, 0}},
        PrimitiveCase{"CapsuleAlongZ",
                      [](GameObject& o) {
                        auto* c = o.AddComponent<engine::CapsuleCollider>();
                        c->radius = 0.25f;
                        c->height = 3;
                        // Axis index 2 lays the capsule along Z, so its end is half of 3 from the
                        // centre and the ray travels 6 - 1.5 = 4.5.
                        c->direction = 2;
                      },
                      {0, 1, 6}, {0, 0, -1}, 4.5f, {0, 0, 1}},
        PrimitiveCase{"Hull",
                      [](GameObject& o) {
                        auto* m = o.AddComponent<engine::MeshCollider>();
                        m->convex = true;
                        // A convex mesh needs only its points here, so the index list is empty.
                        // The expected hit is 5 mm in front of the face at z = -1, more than the 2
                        // mm tolerance, so a plain 4 would fail.
                        m->SetMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1},
                                    {-1, 1, 1}, {1, 1, 1}},
                                   {});
                      },
                      {0, 1, -5}, {0, 0, 1}, 4 - 0.005f, {0, 0, -1}},
        PrimitiveCase{"TwoPartBody",
                      [](GameObject& o) {
                        o.AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
                        GameObject* arm = o.world().CreateObject("Arm", &o.transform());
                        // The arm's sphere reaches z = -2.5, in front of the box on the parent, so
                        // the ray stops after 2.5 and must report Arm even though the Rigidbody is
                        // on Target.
                        arm->transform().setLocalPosition({0, 0, -2});
                        arm->AddComponent<engine::SphereCollider>()->radius = 0.5f;
                        o.AddComponent<engine::Rigidbody>()->isKinematic = true;
                      },
                      {0, 1, -5}, {0, 0, 1}, 2.5f, {0, 0, -1}, "Arm"}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& param) { return std::string(param.param.name); });

// Enabling, disabling and deactivating take effect in the very next query, with no step or sync
// between. The wall is the only collider, so the count drops to zero once its object is inactive.
TEST(Query, DisabledOrInactiveCollidersAreNotHit) {
  Scene s;
  GameObject* wall = s.box("Wall", {0, 0, 3}, {1, 1, 1});
  EXPECT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}));
  wall->GetComponent<engine::BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}));
  wall->GetComponent<engine::BoxCollider>()->setEnabled(true);
  EXPECT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}));
  wall->SetActive(false);
  EXPECT_FALSE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(s.physics->colliderCount(), 0);
}

}  // namespace
}  // namespace physics_test
