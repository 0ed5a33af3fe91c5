/*
 * Drives a CharacterController through small scenes and checks where it ends up, what it reports
 * as touched and when it counts as grounded. ControllerScene supplies the ground and, through
 * body(), one object with a controller, a Walker that calls Move every fixed step and a Recorder
 * that collects hits. Tests place extra boxes, let the body settle, set the walker's direction and
 * step the world; a few call Move directly instead. Steps, slopes and stances run from parameter
 * tables. The last test builds its own scenes to check that remembered moves and casts are dropped
 * when something nearby changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::CharacterController;
using engine::CollisionFlags;
using engine::hasFlag;

constexpr float kRadius = 0.3f;
constexpr float kStand = 1.35f;
// body() sets radius and height but leaves skinWidth alone, so this must equal the component's
// default. The resting height is then 0.675 + 0.08 = 0.755 m.
constexpr float kSkin = 0.08f;
// Resting height of the body's position above the ground: half the capsule
// plus the skin it keeps.
constexpr float kRestHeight = kStand / 2 + kSkin;

// Moves its controller every fixed step the way the game's walker does:
// horizontal input at `speed`, a stick-to-ground push while grounded, gravity
// while airborne.
class Walker : public engine::Component {
 public:
  // Runs before any Move of the current step, so isGrounded() tells how the previous move ended.
  // The controller is looked up on the same object without a null check, so a Walker needs one
  // beside it.
  void FixedUpdate() override {
    auto* cc = gameObject().GetComponent<CharacterController>();
    const float dt = world().time().deltaTime();
    if (cc->isGrounded()) {
      // At 0.02 s per step this asks for 0.2 m downward, enough to stay in contact with steps of
      // 0.15 m while walking down.
      fall = -10;
    } else {
      // Adds to the last value, so a body that leaves the ground starts from the -10 of the push;
      // one that has not landed yet starts from 0.
      fall -= 9.81f * dt;
    }
    Vec3 move = direction * speed;
    move.y = fall;
    flags = cc->Move(move * dt);
    // Latched: it stays true once a side was touched, so a test can ask at the end about a contact
    // in any earlier step.
    if (hasFlag(flags, CollisionFlags::Sides)) touchedSides = true;
  }
  Vec3 direction{0, 0, 0};
  float speed = 3.2f;
  float fall = 0;
  CollisionFlags flags = CollisionFlags::None;
  bool touchedSides = false;
};

// Holds one world with the ground in it and the parts of a single player. cc, walker and log are
// null until body() has been called, so that call must come before settle() or position().
class ControllerScene : public ::testing::Test {
 protected:
  void SetUp() override { s.ground(); }
  // Creates the player and keeps its components in the fixture. Other controller settings, such as
  // stepOffset, are changed by the tests after this call and before stepping.
  CharacterController* body(const Vec3& at, float height = kStand) {
    GameObject* o = s.world.CreateObject("Player");
    o->transform().setPosition(at);
    cc = o->AddComponent<CharacterController>();
    cc->radius = kRadius;
    cc->height = height;
    walker = o->AddComponent<Walker>();
    log = o->AddComponent<Recorder>();
    return cc;
  }
  // 30 steps are 0.6 s. From the usual start at y = 1 the body falls about 0.25 m, which takes
  // less than half of that.
  void settle() {
    walker->direction = {0, 0, 0};
    s.steps(30);
  }
  Vec3 position() const { return cc->transform().position(); }
  Scene s;
  CharacterController* cc = nullptr;
  Walker* walker = nullptr;
  Recorder* log = nullptr;
};

TEST_F(ControllerScene, WalksOnFlatGroundGroundedWithVelocity) {
  body({0, 1, 0});
  EXPECT_FALSE(cc->isGrounded());
  settle();
  ASSERT_TRUE(cc->isGrounded());
  EXPECT_NEAR(position().y, kRestHeight, 0.01f);
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
  walker->direction = {0, 0, 1};
  s.steps(50);
  // 50 steps are one second, so the distance walked equals the speed.
  EXPECT_NEAR(position().z, 3.2f, 0.05f);
  EXPECT_NEAR(position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(position().y, kRestHeight, 0.01f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
  EXPECT_NEAR(cc->velocity().z, 3.2f, 0.01f);
  // The walker asks for -10 m/s all the time, but the velocity reflects the movement achieved, and
  // the ground allows none downward.
  EXPECT_NEAR(cc->velocity().y, 0.0f, 0.01f);
  ASSERT_FALSE(log->hits.empty());
  EXPECT_EQ(log->hits.back().gameObject->name(), "Ground");
  // The ground is a collider without a Rigidbody, so the hit carries none.
  EXPECT_EQ(log->hits.back().rigidbody, nullptr);
}

TEST_F(ControllerScene, FallsUntilItLands) {
  body({0, 3, 0});
  s.steps(10);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_LT(cc->velocity().y, -1.0f);
  // The fall of about 2.25 m takes 0.68 s, or 34 steps; the 70 steps in total leave room to land
  // and settle.
  s.steps(60);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(position().y, kRestHeight, 0.01f);
}

TEST_F(ControllerScene, SlidesAlongAWallItWalksIntoAtAnAngle) {
  s.box("Wall", {1.1f, 1, 0}, {0.2f, 2, 20});  // its face is the plane x = 1
  body({0, 1, 0});
  settle();
  // Normalised so that the diagonal walk has the same total speed, 3.2 / √2 or about 2.26 m/s on
  // each axis. In one second that is enough for z to pass 1.8 if sliding costs nothing.
  walker->direction = glm::normalize(Vec3(1, 0, 1));
  s.steps(50);
  EXPECT_TRUE(walker->touchedSides);
  EXPECT_NEAR(position().x, 1 - kRadius - kSkin, 0.01f) << "held off the wall by radius and skin";
  // Sliding keeps the part of the move along the wall.
  EXPECT_NEAR(cc->velocity().z, 3.2f / std::sqrt(2.0f), 0.05f);
  EXPECT_NEAR(cc->velocity().x, 0.0f, 0.05f);
  EXPECT_GT(position().z, 1.8f);
  EXPECT_TRUE(hasFlag(cc->collisionFlags(), CollisionFlags::Sides));
  EXPECT_TRUE(hasFlag(cc->collisionFlags(), CollisionFlags::Below));
}

TEST_F(ControllerScene, StopsInACornerWithoutJitter) {
  s.box("WallX", {1.1f, 1, 0}, {0.2f, 2, 20});
  s.box("WallZ", {0, 1, 1.1f}, {20, 2, 0.2f});
  body({0, 1, 0});
  settle();
  walker->direction = glm::normalize(Vec3(1, 0, 1));
  s.steps(60);
  // The first 60 steps are for reaching the corner. The pose is stored only then, so the next 20
  // steps show nothing but movement while the walker keeps pushing into both walls.
  const Vec3 held = position();
  s.steps(20);
  EXPECT_NEAR(held.x, 1 - kRadius - kSkin, 0.01f);
  EXPECT_NEAR(held.z, 1 - kRadius - kSkin, 0.01f);
  EXPECT_LT(glm::length(position() - held), 1e-3f);
  EXPECT_LT(glm::length(cc->velocity()), 0.05f);
}

TEST_F(ControllerScene, LeaningOnADoorJambItSlidesOffIt) {
  // The jamb of a wide doorway (the wall's end at x = -18, z 1.9 to 2.1) and a
  // body of the Grell's size left leaning on its edge by a walk along the
  // corridor, where a path corner had taken it.
  s.box("Jamb", {-19, 1.8f, 2.0f}, {2, 3.6f, 0.2f});
  body({-17.731f, 0.8318f, 1.6878f}, 1.6f);
  // The body's axis is about 0.343 m from the jamb's edge at (-18, 1.9), less than radius plus
  // skin at 0.35. Every move therefore starts with the edge already inside the skin, which must
  // not hold the body fast.
  cc->radius = 0.32f;
  cc->skinWidth = 0.03f;
  const Vec3 leaning = position();
  // Every way away from the wall, along it or a little into its edge is open.
  for (float degrees = 45; degrees <= 285; degrees += 15) {
    // Put back before each direction, so no result depends on the one before. The world is not
    // stepped here, so the Walker stays out of it and only this Move counts.
    cc->transform().setPosition(leaning);
    const float a = degrees * 3.14159265f / 180.0f;
    // 0 degrees is +Z and 90 is +X. The edge lies at about 308 degrees, so the last direction,
    // 285, is 23 degrees off heading straight at it; the part along the edge's tangent is 0.058 ×
    // sin 23°, about 0.023 m, just over the limit below.
    cc->Move(Vec3(std::sin(a), 0, std::cos(a)) * 0.058f + Vec3(0, -0.005f, 0));
    const Vec3 moved = position() - leaning;
    EXPECT_GT(std::hypot(moved.x, moved.z), 0.02f) << "walking at " << degrees << " degrees";
  }
}

struct StepCase {
  const char* name;
  float stepHeight;
  bool climbs;
};

// Uses WithParamInterface because ControllerScene already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class Steps : public ControllerScene, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsOnlyStepsWithinItsStepOffset) {
  const StepCase& c = GetParam();
  s.box("Step", {0, c.stepHeight / 2, 6}, {4, c.stepHeight, 10});  // front face at z = 1
  body({0, 1, 0});
  cc->stepOffset = 0.3f;
  settle();
  walker->direction = {0, 0, 1};
  // 75 steps cover 4.8 m on free ground. The step is 10 m deep, so a body that climbs is still on
  // top when it is checked.
  s.steps(75);
  if (c.climbs) {
    EXPECT_GT(position().z, 2.5f);
    EXPECT_NEAR(position().y, c.stepHeight + kRestHeight, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
  } else {
    EXPECT_NEAR(position().z, 1 - kRadius - kSkin, 0.01f);
    EXPECT_NEAR(position().y, kRestHeight, 0.01f);
    EXPECT_TRUE(walker->touchedSides);
  }
}

// The rows at 0.28 and 0.33 m enclose the stepOffset of 0.3 set in the test; moving that value
// means moving these rows as well.
INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{"Kerb", 0.1f, true}, StepCase{"Stair", 0.2f, true},
                                           StepCase{"JustBelow", 0.28f, true}, StepCase{"JustAbove", 0.33f, false},
                                           StepCase{"Bench", 0.5f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerScene, ClimbsAndDescendsAFlightOfStairs) {
  // Six steps of 0.15 m rise and 0.35 m run from z = 1, then a landing.
  constexpr int kSteps = 6;
  for (int i = 0; i < kSteps; ++i) {
    const float top = 0.15f * static_cast<float>(i + 1);
    // Each step is a solid block from the ground to its top, so the walker meets a plain riser.
    // The treads run from z = 1 to 3.1, where the landing takes over.
    s.box("Stair", {0, top / 2, 1 + 0.35f * static_cast<float>(i) + 0.175f}, {2, top, 0.35f});
  }
  const float landing = 0.15f * kSteps;
  s.box("Landing", {0, landing / 2, 1 + 0.35f * kSteps + 2}, {2, landing, 4});
  body({0, 1, 0});
  settle();
  walker->direction = {0, 0, 1};
  s.steps(60);
  EXPECT_GT(position().z, 1 + 0.35f * kSteps + 0.5f);
  EXPECT_NEAR(position().y, landing + kRestHeight, 0.01f) << "up on the landing";
  walker->direction = {0, 0, -1};
  int airborne = 0;
  int longestAirborne = 0;
  for (int i = 0; i < 60; ++i) {
    s.steps(1);
    // Counts consecutive ungrounded steps and starts again at every contact. The longest run is
    // what matters: single lost contacts at the edges may add up, but a real fall would last
    // several steps.
    airborne = cc->isGrounded() ? 0 : airborne + 1;
    longestAirborne = std::max(longestAirborne, airborne);
  }
  EXPECT_LT(position().z, 0.5f);
  EXPECT_NEAR(position().y, kRestHeight, 0.01f) << "back down on the ground";
  EXPECT_LE(longestAirborne, 1) << "steps lower than the ground push are walked down, not fallen down";
}

struct SlopeCase {
  const char* name;
  float degrees;
  bool stands;
};

class Slopes : public ControllerScene, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, StandsOnSlopesWithinTheLimitAndSlidesOffSteeperOnes) {
  const SlopeCase& c = GetParam();
  // A ramp rising toward +Z through (0, 4, 0), far above the ground.
  GameObject* ramp = s.box("Ramp", {0, 4, 0}, {6, 0.2f, 12});
  // A negative turn about X raises the +Z end, so downhill is -Z; the drift checks below rely on
  // that sign.
  ramp->transform().setEulerAngles({-c.degrees, 0, 0});
  // Dropped from above its resting pose: the lower cap touches the slope one
  // (radius + skin) along the normal, i.e. that over cos(angle) straight up.
  const float cosA = std::cos(c.degrees * engine::math::kDeg2Rad);
  // The terms are the ramp's centre, its half thickness measured vertically, the cap's distance
  // from the surface, the way from cap centre to body centre, and 0.3 m of clearance. At 30
  // degrees this is 4 + 0.115 + 0.439 + 0.375 + 0.3, about 5.23.
  body({0, 4 + 0.1f / cosA + (kRadius + kSkin) / cosA + (kStand / 2 - kRadius) + 0.3f, 0});
  cc->slopeLimit = 45;
  // Steps only until the first contact, so that the drift is measured from the landing point and a
  // steep slope has not yet carried the body away.
  for (int i = 0; i < 60 && !cc->isGrounded(); ++i) s.steps(1);
  ASSERT_TRUE(cc->isGrounded()) << "landed on the slope";
  const Vec3 start = position();
  // On the 60 degree ramp a free slide would turn each 0.2 m downward push into about 0.15 m down
  // and 0.09 m toward -Z. Ten steps thus exceed both limits, while a standing body must absorb the
  // same push.
  s.steps(10);
  const Vec3 drift = position() - start;
  if (c.stands) {
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_LT(std::abs(drift.z), 0.005f) << "no creeping down the slope";
    EXPECT_LT(std::abs(drift.y), 0.005f);
  } else {
    EXPECT_LT(drift.z, -0.3f) << "slides down the steep slope";
    EXPECT_LT(drift.y, -0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes,
                         ::testing::Values(SlopeCase{"Thirty", 30, true}, SlopeCase{"Forty", 40, true},
                                           SlopeCase{"Sixty", 60, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerScene, WalksUpAThirtyDegreeSlope) {
  // A ramp whose top surface leaves the ground near z = 4 and rises toward +Z.
  GameObject* ramp = s.box("Ramp", {0, 0, 8}, {6, 0.2f, 8});
  ramp->transform().setEulerAngles({-30, 0, 0});
  const float tan30 = std::tan(30 * engine::math::kDeg2Rad);
  // The ramp's centre plane passes through its position; its top surface lies half the thickness
  // away along the normal, which is 0.1 / cos 30°, about 0.115 m, straight up.
  const float lip = 0.1f / std::cos(30 * engine::math::kDeg2Rad);
  body({0, 1, 3});
  settle();
  walker->direction = {0, 0, 1};
  s.steps(75);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_GT(position().z, 5.5f);
  // The lower cap touches the slope where the plane's height is highest under
  // it, radius + skin along the normal from the cap's centre.
  const float capCentre = tan30 * (position().z - 8) + lip + (kRadius + kSkin) / std::cos(30 * engine::math::kDeg2Rad);
  // The height is worked out from the z actually reached, so the check does not depend on how fast
  // the climb went. kStand / 2 - kRadius leads from the lower cap's centre to the body's position.
  EXPECT_NEAR(position().y, capCentre + kStand / 2 - kRadius, 0.02f);
}

TEST_F(ControllerScene, ReportsCeilingAboveWhenMovingUpIntoIt) {
  s.box("Ceiling", {0, 2.1f, 0}, {4, 0.2f, 4});
  body({0, 1, 0});
  settle();
  // Called directly, outside a fixed step. The capsule's top with its skin is at about 1.51 and
  // the ceiling's underside at 2.0, so only about 0.49 m of the requested metre is free.
  const CollisionFlags flags = cc->Move({0, 1.0f, 0});
  EXPECT_TRUE(hasFlag(flags, CollisionFlags::Above));
  EXPECT_FALSE(hasFlag(flags, CollisionFlags::Below));
  EXPECT_NEAR(position().y + kStand / 2 + kSkin, 2.0f, 0.01f) << "stopped under the ceiling";
}

TEST_F(ControllerScene, HitCallbackReportsTheCrateItWalksInto) {
  engine::Rigidbody* crate = s.crate("Crate", {0, 0.5f, 2}, 1.0f, 20);  // near face at z = 1.5
  body({0, 1, 0});
  settle();
  s.steps(30);  // the crate settles and sleeps
  // Drops the hits gathered while settling. Ground contacts keep arriving during the walk, so the
  // crate's first hit has to be searched for by name.
  log->hits.clear();
  walker->direction = {0, 0, 1};
  s.steps(40);
  const engine::ControllerColliderHit* crateHit = nullptr;
  for (const auto& h : log->hits) {
    if (h.gameObject->name() == "Crate") {
      crateHit = &h;
      break;
    }
  }
  ASSERT_NE(crateHit, nullptr);
  EXPECT_EQ(crateHit->controller, cc);
  EXPECT_EQ(crateHit->rigidbody, crate);
  EXPECT_EQ(crateHit->collider, crate->gameObject().GetComponent<engine::BoxCollider>());
  EXPECT_NEAR(crateHit->normal.z, -1.0f, 0.01f);
  EXPECT_NEAR(crateHit->point.z, 1.5f, 0.02f);
  EXPECT_NEAR(crateHit->moveDirection.z, 1.0f, 1e-3f);
  EXPECT_GE(crateHit->moveLength, 0.0f);
  // One step asks for at most 3.2 × 0.02 = 0.064 m, so no hit can lie farther along the move than
  // that.
  EXPECT_LT(crateHit->moveLength, 3.2f * 0.02f + 1e-4f);
  EXPECT_NEAR(position().z, 1.5f - kRadius - kSkin, 0.01f) << "the controller does not push by itself";
  EXPECT_NEAR(crate->transform().position().z, 2.0f, 0.01f);
}

TEST_F(ControllerScene, HitCallbackCanShoveTheBody) {
  // What the player's controller does with the hit: an impulse on loose bodies.
  struct Shover : engine::Component {
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override {
      // Skips hits without a body, such as the ground, and bodies that are kinematic. The speed
      // limit keeps a crate already on its way from getting another impulse in every step of
      // contact.
      if (!hit.rigidbody || hit.rigidbody->isKinematic || glm::length(hit.rigidbody->velocity()) >= 0.3f) return;
      // Scaling by the mass makes the push independent of it: 5 × 2 kg is an impulse of 10 N·s,
      // which amounts to 5 m/s for this crate. It acts at the contact point and may turn the crate
      // too.
      hit.rigidbody->AddForceAtPosition(hit.moveDirection * 5.0f * hit.rigidbody->mass, hit.point,
                                        engine::ForceMode::Impulse);
    }
  };
  engine::Rigidbody* crate = s.crate("Crate", {0, 0.25f, 1.5f}, 0.5f, 2);
  body({0, 1, 0});
  cc->gameObject().AddComponent<Shover>();
  settle();
  walker->direction = {0, 0, 1};
  s.steps(30);
  EXPECT_GT(crate->transform().position().z, 2.0f);
}

struct StanceCase {
  const char* name;
  float height;
  bool passes;
};

class Stances : public ControllerScene, public ::testing::WithParamInterface<StanceCase> {};

TEST_P(Stances, ABeamOneMetreUpStopsAStandingBodyButNotACrouchedOne) {
  const StanceCase& c = GetParam();
  s.box("Beam", {0, 1.1f, 2}, {4, 0.2f, 0.3f});  // underside at 1 m
  body({0, c.height / 2 + kSkin + 0.01f, 0}, c.height);
  settle();
  walker->direction = {0, 0, 1};
  s.steps(75);
  if (c.passes) {
    EXPECT_GT(position().z, 3.0f);
  } else {
    EXPECT_LT(position().z, 2 - 0.15f - kRadius);
    EXPECT_TRUE(walker->touchedSides);
  }
  EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Heights, Stances,
                         ::testing::Values(StanceCase{"PlayerStanding", 1.35f, false},
                                           StanceCase{"PlayerCrouched", 0.4f, true},
                                           StanceCase{"GrellStanding", 1.6f, false},
                                           StanceCase{"GrellCrawling", 0.4f, true}),
                         [](const ::testing::TestParamInfo<StanceCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerScene, HeightChangesAtRunTimeWithTheBodyMovedByTheCaller) {
  s.box("Beam", {0, 1.1f, 2}, {4, 0.2f, 0.3f});
  body({0, 1, 0});
  settle();
  // Crouch as the player does: the new height, then the body 0.6 m down.
  cc->height = 0.4f;
  // Goes from about 0.755 to 0.155, lower than the 0.38 at which the crouched shape rests, so the
  // controller must also bring itself back up out of the ground.
  cc->transform().setPosition(position() - Vec3(0, 0.6f, 0));
  walker->direction = {0, 0, 1};
  s.steps(40);
  EXPECT_GT(position().z, 2.0f) << "crouched under the beam";
  EXPECT_NEAR(position().y, kRadius + kSkin, 0.01f) << "a 0.4 m capsule with radius 0.3 is a sphere";
  walker->direction = {0, 0, 0};
  cc->height = kStand;
  // Lifts the centre to about 0.98, above the standing rest height of 0.755, so the taller capsule
  // starts clear of the ground and drops the remainder.
  cc->transform().setPosition(position() + Vec3(0, 0.6f, 0));
  s.steps(20);
  EXPECT_NEAR(position().y, kRestHeight, 0.01f) << "stood up again past the beam";
}

TEST_F(ControllerScene, DisabledControllerNeitherMovesNorBlocks) {
  body({0, 1, 0});
  settle();
  const Vec3 before = position();
  cc->setEnabled(false);
  // The position is compared exactly afterwards, since a disabled controller may not shift the
  // body at all, not even to correct its height.
  EXPECT_EQ(cc->Move({0, 0, 1}), CollisionFlags::None);
  EXPECT_EQ(position(), before);
  EXPECT_FALSE(s.physics->Raycast({0, before.y, -3}, {0, 0, 1}, nullptr, 6)) << "its capsule left the world";
  cc->setEnabled(true);
  // No step is taken between enabling and casting, so the capsule must be back for queries at
  // once. Its near side is 3 - 0.3 = 2.7 m from the ray's origin.
  engine::RaycastHit hit;
  ASSERT_TRUE(s.physics->Raycast({0, before.y, -3}, {0, 0, 1}, &hit, 6));
  EXPECT_EQ(hit.collider, cc);
  EXPECT_NEAR(hit.distance, 3 - kRadius, 0.01f) << "rays see the capsule without its skin";
}

TEST_F(ControllerScene, RecoversFromStartingInsideGeometry) {
  body({0, 1, 0});
  settle();
  s.box("Crate", {0, 0.5f, 0.5f}, {1, 1, 0.6f});  // dropped half into the body
  // The crate's near face is at z = 0.2 and the capsule reaches to 0.3, an overlap of 0.1 m. With
  // no walking direction, whatever moves the body back comes from the controller's own recovery.
  walker->direction = {0, 0, 0};
  s.steps(2);
  EXPECT_LT(position().z, 0.2f - kRadius + 0.01f) << "pushed out of the crate";
  EXPECT_NEAR(position().y, kRestHeight, 0.02f);
}

// Casts a sphere straight down from its object every step, as the player's
// ground probe does.
class GroundProbe : public engine::Component {
 public:
  void FixedUpdate() override {
    found = engine::PhysicsWorld::SphereCast(world(), transform().position(), 0.3f, Vec3(0, -1, 0), &hit, 2.0f);
  }
  // Both fields hold the answer of the latest step, whether it was worked out or replayed, for the
  // test to compare with a new cast.
  bool found = false;
  engine::RaycastHit hit;
};

// A body standing still repeats one move (and one ground probe) every step; it is answered from the
// last one until something the move could touch changes. Each change runs
// twice: as the game runs it, where the body must react, and with every
// replayed move worked out afresh as well, which must agree.
TEST_F(ControllerScene, AStandingBodyRepeatsItsMoveUntilSomethingNearChanges) {
  // apply makes one change to a settled scene; reacted judges the body's position and recorded
  // hits 60 steps later.
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
    std::function<bool(const Vec3&, const Recorder&)> reacted;
  };
  // The thresholds follow from the geometry. The lowered floor has its top 0.5 m deeper, so a drop
  // of more than 0.4 is demanded; the grown floor rises by 0.3, so more than 0.25. The wall's near
  // face comes to x = 0.3 and must push the centre to about -0.08.
  const Case cases[] = {
      {"floor lowered", [](Scene& sc) { sc.world.Find("Ground")->transform().setPosition({0, -1, 0}); },
       [](const Vec3& p, const Recorder&) { return p.y < kRestHeight - 0.4f; }},
      {"floor disabled", [](Scene& sc) { sc.world.Find("Ground")->GetComponent<engine::BoxCollider>()->setEnabled(false); },
       [](const Vec3& p, const Recorder&) { return p.y < -1.0f; }},
      {"floor on a layer it ignores",
       [](Scene& sc) {
         sc.physics->IgnoreLayerCollision(0, 12);
         sc.world.Find("Ground")->setLayer(12);
       },
       [](const Vec3& p, const Recorder&) { return p.y < -1.0f; }},
      {"wall pushed into it", [](Scene& sc) { sc.world.Find("Wall")->transform().setPosition({0.5f, 1, 0}); },
       [](const Vec3& p, const Recorder&) { return p.x < -0.05f; }},
      {"floor grown under it", [](Scene& sc) { sc.world.Find("Ground")->GetComponent<engine::BoxCollider>()->size = Vec3(40, 1.6f, 40); },
       [](const Vec3& p, const Recorder&) { return p.y > kRestHeight + 0.25f; }},
      {"trigger slid under it (the probe sees it, the body does not)",
       [](Scene& sc) { sc.trigger("Slab", {0, 0.25f, 0}, {2, 0.1f, 2}); },
       [](const Vec3& p, const Recorder&) { return std::abs(p.y - kRestHeight) < 0.01f; }},
      {"floor replaced by a copy",
       [](Scene& sc) {
         sc.world.DestroyImmediate(sc.world.Find("Ground"));
         sc.box("NewGround", {0, -0.5f, 0}, {40, 1, 40});
       },
       [](const Vec3& p, const Recorder& log) {
         // The copy has the same surface, so the height cannot tell the two apart; only the name
         // in the latest hit shows that the old floor is no longer reported.
         return std::abs(p.y - kRestHeight) < 0.01f && !log.hits.empty() && log.hits.back().gameObject->name() == "NewGround";
       }},
  };
  for (const Case& c : cases) {
    for (const bool verify : {false, true}) {
      SCOPED_TRACE(std::string(c.change) + (verify ? ", verified" : ""));
      // A new scene for each run, so neither the earlier changes nor the counters carry over.
      Scene sc;
      sc.ground();
      sc.box("Wall", {1.5f, 1, 0}, {0.4f, 2, 4});
      sc.box("FarBox", {15, 0.5f, 15}, {1, 1, 1});
      sc.physics->setVerifyMemos(verify);
      GameObject* o = sc.world.CreateObject("Player");
      o->transform().setPosition({0, 1, 0});
      auto* body = o->AddComponent<CharacterController>();
      body->radius = kRadius;
      body->height = kStand;
      o->AddComponent<Walker>();
      auto* log = o->AddComponent<Recorder>();
      auto* probe = o->AddComponent<GroundProbe>();
      sc.steps(40);
      // Read after 40 steps, enough to land and then stand still. The ASSERTs that follow matter
      // because without any replay the changes below would prove nothing about dropping remembered
      // answers.
      const long before = sc.physics->memoStats().replayedMoves;
      ASSERT_GT(before, 10) << "standing still is answered from the memo";
      ASSERT_GT(sc.physics->memoStats().replayedCasts, 10);
      // Something far off does not count.
      sc.world.Find("FarBox")->transform().setPosition({15, 0.5f, 14});
      sc.steps(5);
      // Four of the five steps must be replays, which leaves one for a move worked out anew after
      // the far box was shifted.
      EXPECT_GE(sc.physics->memoStats().replayedMoves, before + 4);
      const Vec3 standing = o->transform().position();
      c.apply(sc);
      sc.steps(60);
      const Vec3 now = o->transform().position();
      if (!verify) EXPECT_TRUE(c.reacted(now, *log)) << "stood at " << standing.y << ", now " << now.x << ", " << now.y;
      // The probe's last answer is the one a cast not seen before gets (a
      // hair longer, so it is worked out afresh).
      sc.world.step(0);
      engine::RaycastHit fresh;
      const bool found = sc.physics->SphereCast(o->transform().position(), 0.3f, Vec3(0, -1, 0), &fresh, 2.0001f);
      EXPECT_EQ(probe->found, found);
      // Details are compared only when both casts hit something, because on a miss there is no
      // gameObject to take a name from.
      if (found && probe->found) {
        EXPECT_EQ(probe->hit.gameObject->name(), fresh.gameObject->name());
        EXPECT_NEAR(probe->hit.distance, fresh.distance, 1e-3f);
      }
      EXPECT_EQ(sc.physics->memoStats().mismatched, 0);
    }
  }
}

}  // namespace
}  // namespace physics_test
