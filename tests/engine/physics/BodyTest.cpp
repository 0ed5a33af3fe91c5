/*
 * Runs small rigid-body scenes in fixed steps of 0.02 s and compares poses, velocities, sleep
 * states and reported collisions with expected values. A test builds a fresh Scene, adds bodies
 * through its helpers, changes them, steps the world and reads the outcome from the bodies or from
 * a Recorder component that gathers collisions. The body and component pointers belong to objects
 * of that Scene, so they are used only while it lives. Tests of one rule under several settings
 * take their rows from a parameter table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Rigidbody;

// Values copied out of the two collision records, because the records go away with the Scene that
// dropBall creates. The first four fields come from the ball's side, the last two from the
// ground's.
struct Impact {
  float impulse;
  float impactSpeed;
  Vec3 point;
  Vec3 normal;
  float groundImpulse;
  Vec3 groundNormal;
};

// Drops a ball (r = 0.25 m, 1 kg) at `speed` onto the ground and returns what
// the first collision enter reported on both sides.
Impact dropBall(float speed) {
  Scene s;
  auto* groundLog = s.ground()->AddComponent<Recorder>();
  Rigidbody* ball = s.ball("Ball", {1, 0.6f, -2});
  auto* log = ball->gameObject().AddComponent<Recorder>();
  ball->setVelocity({0, -speed, 0});
  // Stops at the first contact, so the record is the impact itself and not later resting. The
  // ball's underside starts 0.35 m up; even at 2 m/s it arrives within about 9 steps, far below
  // the limit of 100.
  for (int i = 0; i < 100 && log->collisions.empty(); ++i) s.steps(1);
  // Without a collision on both sides an all-zero Impact is returned. Its impactSpeed of 0 then
  // fails the caller's check that the impact is faster than the throw.
  if (log->collisions.empty() || groundLog->collisions.empty()) return {};
  const engine::Collision& c = log->collisions.front();
  const engine::Collision& g = groundLog->collisions.front();
  EXPECT_EQ(c.gameObject->name(), "Ground");
  EXPECT_EQ(g.gameObject->name(), "Ball");
  EXPECT_EQ(g.rigidbody, ball);
  EXPECT_GT(c.contactCount(), 0);
  // The ball's relative velocity points down at impact, so the minus sign turns it into a positive
  // speed.
  return {glm::length(c.impulse), -c.relativeVelocity.y, c.GetContact(0).point, c.GetContact(0).normal, glm::length(g.impulse),
          g.GetContact(0).normal};
}

TEST(Body, CollisionEnterGivesContactPointAndAnImpulseThatGrowsWithSpeed) {
  const float speeds[] = {2, 4, 8};
  float previous = 0;
  for (float speed : speeds) {
    const Impact hit = dropBall(speed);
    SCOPED_TRACE("speed " + std::to_string(speed));
    EXPECT_NEAR(hit.point.x, 1.0f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.03f);
    EXPECT_NEAR(hit.point.z, -2.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "points from the ground toward the ball";
    EXPECT_NEAR(hit.groundNormal.y, -1.0f, 1e-3f);
    // Gravity adds to the throw on the way down. Without bounce the impact stops
    // the ball: the impulse is its momentum plus a step of its weight, or, for a
    // ball fast enough to be swept, most of it (the rest lands a step later).
    EXPECT_GT(hit.impactSpeed, speed);
    // The mass is 1 kg, so momentum equals speed in number; one step of gravity adds 9.81 × 0.02,
    // about 0.2.
    const float momentum = hit.impactSpeed + 9.81f * 0.02f;
    EXPECT_LT(hit.impulse, momentum + 0.05f);
    EXPECT_GT(hit.impulse, 0.6f * momentum);
    EXPECT_FLOAT_EQ(hit.groundImpulse, hit.impulse);
    // The throw speed doubles from row to row, but a swept ball may report only part of its
    // momentum in the first step, so the demanded growth is just a quarter. The first row compares
    // with 0.
    EXPECT_GT(hit.impulse, previous * 1.25f);
    previous = hit.impulse;
  }
}

TEST(Body, KinematicItemMadeDynamicFallsAndSettles) {
  Scene s;
  s.ground();
  Rigidbody* crate = s.crate("Crate", {0, 2, 0});
  // One second of stepping would drop a dynamic body by several metres, so an unchanged height
  // shows that gravity is not applied.
  crate->isKinematic = true;
  s.steps(50);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 2.0f) << "kinematic bodies ignore gravity";
  crate->transform().setPosition({0.5f, 2, 0});  // moved by hand while kinematic
  s.steps(1);
  crate->isKinematic = false;
  s.steps(1);
  const Vec3 afterOne = crate->transform().position();
  EXPECT_NEAR(afterOne.x, 0.5f, 1e-4f) << "the pose is kept across the switch";
  EXPECT_LT(afterOne.y, 2.0f);
  // One step from rest falls 9.81 × 0.02², about 0.004 m. A larger drop would mean that speed had
  // built up while the body was kinematic.
  EXPECT_GT(afterOne.y, 1.99f);
  s.steps(200);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
  EXPECT_LT(glm::length(crate->velocity()), 0.05f);
  EXPECT_TRUE(crate->IsSleeping());
  crate->isKinematic = true;
  crate->transform().setPosition({0.5f, 3, 0});
  s.steps(10);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f) << "and back to kinematic";
}

// One row of the force table: the input is given in the unit of its mode, and gravity is off in
// the test, so the expected velocity comes from the input alone.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  Vec3 input;
  Vec3 expectedVelocity;  // after one 0.02 s step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheirUnitsSay) {
  const ForceCase& c = GetParam();
  Scene s;
  Rigidbody* rb = s.crate("Crate", {0, 0, 0}, 0.5f, c.mass);
  rb->useGravity = false;
  rb->AddForce(c.input, c.mode);
  s.steps(1);
  EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, c.expectedVelocity.y, 1e-4f);
  // No new force is added before this step. If the old one were still acting, the Force row would
  // read 2 m/s here instead of 1.
  s.steps(1);
  EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-4f) << "forces act for one step only";
}

// Force and Acceleration get the same 100 on a 2 kg body, so they must differ by the mass: 100 / 2
// × 0.02 = 1 m/s against 100 × 0.02 = 2 m/s. The last argument names each case after its row;
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        // An impulse of f × m gives speed f, whatever the mass.
        ForceCase{"ImpulseLight", ForceMode::Impulse, 0.5f, {3 * 0.5f, 0, 0}, {3, 0, 0}},
        ForceCase{"ImpulseHeavy", ForceMode::Impulse, 20, {3 * 20.0f, 0, 0}, {3, 0, 0}},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 20, {0, 2, 0}, {0, 2, 0}},
        ForceCase{"Force", ForceMode::Force, 2, {100, 0, 0}, {100 / 2.0f * 0.02f, 0, 0}},
        ForceCase{"Acceleration", ForceMode::Acceleration, 2, {100, 0, 0}, {100 * 0.02f, 0, 0}}),
    [](const ::testing::TestParamInfo<ForceCase>& param) { return std::string(param.param.name); });

TEST(Body, AngularImpulseTurnsByTheInverseInertia) {
  Scene s;
  Rigidbody* ball = s.ball("Ball", {0, 0, 0}, 0.5f, 2);
  ball->useGravity = false;
  // Drag would slow the spin and spoil the angle expected after half a second.
  ball->angularDrag = 0;
  ball->AddTorque({0, 0.4f, 0}, ForceMode::Impulse);
  // I = 2/5 · m · r² = 0.2 kg·m², so 0.4 N·m·s gives 2 rad/s.
  EXPECT_NEAR(ball->angularVelocity().y, 2 * engine::math::kRad2Deg, 0.01f);
  // 25 steps are 0.5 s, so 2 rad/s turns the ball by 1 rad, about 57.3 degrees. Both checks are in
  // degrees, the unit of angularVelocity() here.
  s.steps(25);
  EXPECT_NEAR(engine::math::angle(ball->transform().rotation(), engine::Quat(1, 0, 0, 0)), 2 * 0.5f * engine::math::kRad2Deg,
              0.5f);
}

TEST(Body, ExplosionPushesOnlyBodiesInsideItsRadius) {
  Scene s;
  const Vec3 centre(0, 0, 0);
  struct Target {
    Rigidbody* rb;
    Vec3 at;
  };
  // The start position is kept beside each body so that the one out of reach can be compared with
  // it exactly. The distances from the centre are 1, 2.5 and 4 m against a radius of 3.
  std::vector<Target> targets;
  for (const Vec3& at : {Vec3(1, 0, 0), Vec3(0, 0, 2.5f), Vec3(-4, 0, 0)}) {
    Rigidbody* rb = s.ball("Target", at, 0.2f, 1);
    rb->useGravity = false;
    targets.push_back({rb, at});
  }
  for (const Target& t : targets) t.rb->AddExplosionForce(500, centre, 3);
  s.steps(1);
  const Vec3 nearV = targets[0].rb->velocity();
  const Vec3 midV = targets[1].rb->velocity();
  EXPECT_GT(nearV.x, 0) << "pushed away from the centre";
  EXPECT_GT(midV.z, 0);
  // Linear fall-off: 500 N × (1 - d/3) for one 0.02 s step on 1 kg.
  EXPECT_NEAR(nearV.x, 500 * (1 - 1 / 3.0f) * 0.02f, 0.01f);
  // At 2.5 m one sixth of the force is left, which gives about 1.67 m/s; at 1 m two thirds are
  // left, about 6.67 m/s.
  EXPECT_NEAR(midV.z, 500 * (1 - 2.5f / 3.0f) * 0.02f, 0.01f);
  EXPECT_EQ(targets[2].rb->velocity(), Vec3(0, 0, 0)) << "beyond the radius";
  EXPECT_EQ(targets[2].rb->transform().position(), targets[2].at);
}

struct ThrowCase {
  const char* name;
  engine::CollisionDetectionMode mode;
  bool staysAbove;
};

// Runs the same throw in both modes. The Discrete row is the control: it shows that this throw
// does pass through the floor when nothing sweeps it, so the Continuous row proves something.
class ThrownItem : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ThrownItem, ContinuousCollisionKeepsAFastSmallItemAboveAThinFloor) {
  Scene s;
  s.box("Floor", {0, -0.025f, 0}, {4, 0.05f, 4});
  Rigidbody* item = s.crate("Key", {0, 1, 0}, 0.1f, 0.1f);
  item->collisionDetectionMode = GetParam().mode;
  // Without sweeping, the centre goes from y = 1 to about 0.2 and then to about -0.6. The item is
  // 0.1 m high and the floor spans -0.05 to 0, so no step ends with the two overlapping.
  item->setVelocity({0, -40, 0});  // 0.8 m per step against a 5 cm floor
  s.steps(30);
  if (GetParam().staysAbove) {
    EXPECT_GT(item->transform().position().y, 0.0f);
    EXPECT_LT(item->transform().position().y, 0.2f);
  } else {
    EXPECT_LT(item->transform().position().y, -0.5f) << "the fault continuous collision exists to fix";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ThrownItem,
    ::testing::Values(ThrowCase{"Continuous", engine::CollisionDetectionMode::Continuous, true},
                      ThrowCase{"Discrete", engine::CollisionDetectionMode::Discrete, false}),
    [](const ::testing::TestParamInfo<ThrowCase>& param) { return std::string(param.param.name); });

// A locker's floor plate lies on the corridor floor; items dealt into the
// locker drop a few centimetres onto it. Flat items must land on the plate,
// come to rest and sleep, and not end wedged inside it.
TEST(Body, FlatItemDroppedOntoAPlateOnTheFloorRestsOnTopAndSleeps) {
  Scene s;
  s.box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  s.box("Plate", {0, 0.015f, 0}, {0.5f, 0.03f, 0.5f});
  struct Flat {
    const char* name;
    Vec3 size;
  };
  const Flat flats[] = {{"Key", {0.08f, 0.02f, 0.03f}}, {"MatchBox", {0.07f, 0.02f, 0.04f}}, {"Note", {0.1f, 0.005f, 0.07f}}};
  std::vector<Rigidbody*> items;
  // Items stand 0.15 m apart at x = -0.15, 0 and 0.15. The widest is 0.1 m, so they do not touch
  // each other and all lie within the plate's half width of 0.25 m.
  float x = -0.15f;
  for (const Flat& f : flats) {
    GameObject* o = s.world.CreateObject(f.name);
    o->transform().setPosition({x, 0.15f, 0});
    o->AddComponent<engine::BoxCollider>()->size = f.size;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->mass = 0.1f;
    items.push_back(rb);
    x += 0.15f;
  }
  s.steps(250);  // five seconds
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The plate's top is at 0.03, so the Key must rest at 0.04 and the Note at 0.0325. The 4 mm
    // tolerance would expose an item that sank through to the floor. items and flats share their
    // order, which makes the index valid for both.
    const float restY = 0.03f + flats[i].size.y / 2;
    EXPECT_NEAR(items[i]->transform().position().y, restY, 0.004f) << flats[i].name;
    EXPECT_TRUE(items[i]->IsSleeping()) << flats[i].name;
  }
}

// A drawer is a kinematic body: its contents sleep while it stands and wake
// when it slides.
TEST(Body, ItemOnAStillKinematicPlatformSleepsAndWakesWhenThePlatformMoves) {
  Scene s;
  Rigidbody* platform = s.crate("Platform", {0, 0, 0}, 1.0f);
  platform->isKinematic = true;
  Rigidbody* item = s.crate("Item", {0, 0.6f, 0}, 0.2f, 0.2f);
  s.steps(200);
  EXPECT_NEAR(item->transform().position().y, 0.6f, 0.005f);
  EXPECT_TRUE(item->IsSleeping());
  for (int i = 0; i < 10; ++i) {
    // 0.01 m per step is 0.5 m/s. The platform travels 0.1 m, while the item need only follow by
    // 0.02 m because friction has to bring it up to speed first.
    platform->MovePosition(platform->transform().position() + Vec3(0.01f, 0, 0));
    s.steps(1);
  }
  EXPECT_FALSE(item->IsSleeping());
  EXPECT_GT(item->transform().position().x, 0.02f) << "carried along by friction";
}

TEST(Body, KinematicMoverCarriesWhatItPushes) {
  Scene s;
  s.ground();
  Rigidbody* crate = s.crate("Crate", {0, 0.25f, 0});
  Rigidbody* pusher = s.crate("Pusher", {-1, 0.5f, 0}, 1.0f);
  pusher->isKinematic = true;
  s.steps(20);
  for (int i = 0; i < 50; ++i) {
    // The target is measured from the pose the last step left, so one call goes with one step. 50
    // × 0.02 m brings the pusher from x = -1 to 0, and 0.02 m in 0.02 s is the 1 m/s checked
    // below.
    pusher->MovePosition(pusher->transform().position() + Vec3(0.02f, 0, 0));
    s.steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(pusher->velocity().x, 1.0f, 0.01f) << "MovePosition gives the kinematic body a velocity";
  // With the mover's face at 0.5 and the crate 0.25 m deep on each side of its centre, the crate
  // must be near 0.75 or beyond.
  EXPECT_GT(crate->transform().position().x, 0.7f) << "pushed ahead of the mover's face at x = 0.5";
}

TEST(Body, TeleportingADynamicBodyMovesItAndItsChildColliders) {
  Scene s;
  Rigidbody* rb = s.crate("Cart", {0, 0, 0});
  rb->useGravity = false;
  // The handle has a collider but no Rigidbody of its own, so it counts as part of the cart's
  // body; that is why the ray must report the handle as object and the cart as rigidbody.
  GameObject* handle = s.world.CreateObject("Handle", &rb->transform());
  handle->transform().setLocalPosition({0, 1, 0});
  handle->AddComponent<engine::BoxCollider>()->size = Vec3(0.2f);
  s.steps(1);
  rb->transform().setPosition({5, 0, 0});
  s.steps(1);
  engine::RaycastHit hit;
  // The ray runs at y = 1, above the cart's own box, so only the handle's collider can answer it.
  ASSERT_TRUE(s.physics->Raycast({5, 1, -3}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject, handle);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(rb->transform().position().x, 5.0f, 1e-4f);
  EXPECT_FALSE(s.physics->Raycast({0, 1, -3}, {0, 0, 1}, &hit)) << "nothing left behind";
}

TEST(Body, LayersThatIgnoreEachOtherPassThrough) {
  Scene s;
  s.ground();
  s.physics->IgnoreLayerCollision(0, 12);
  Rigidbody* ghost = s.ball("Ghost", {0, 1, 0});
  ghost->gameObject().setLayer(12);
  Rigidbody* ball = s.ball("Ball", {2, 1, 0});
  s.steps(60);
  // 60 steps are 1.2 s, in which free fall covers about 7 m, so a ghost that the ground does not
  // stop ends far below -1.
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  // Set as (0, 12) and read as (12, 0): the order of the pair must not matter.
  EXPECT_TRUE(s.physics->GetIgnoreLayerCollision(12, 0));
}

TEST(Body, IdenticalWorldsStepIdentically) {
  // The automation log must be byte-identical for the same script, so the
  // simulation may not depend on addresses or on anything but its inputs.
  // The first world stays alive during the second, so every object of the
  // second lives at other addresses.
  std::vector<std::unique_ptr<Scene>> worlds;
  // Builds a pile of 12 bodies in three rows of four, alternating crates and balls. Neighbours are
  // 0.3 m apart in x and some overlap from the start, so many contacts have to be resolved, where
  // a dependence on order would show up. The result holds seven floats per body: position, then
  // rotation.
  auto run = [&worlds] {
    worlds.push_back(std::make_unique<Scene>());
    Scene* s = worlds.back().get();
    s->ground();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
      const float x = static_cast<float>(i % 4) * 0.3f;
      const float y = 0.5f + 0.6f * static_cast<float>(i / 4);
      bodies.push_back(i % 2 ? s->ball("Ball", {x, y, 0.1f * static_cast<float>(i)}) : s->crate("Crate", {x, y, 0}));
    }
    bodies[3]->AddExplosionForce(800, {0.4f, 0.2f, 0}, 3);
    s->steps(120);
    std::vector<float> out;
    for (Rigidbody* b : bodies) {
      const Vec3 p = b->transform().position();
      const engine::Quat q = b->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  const std::vector<float> first = run();
  const std::vector<float> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance, since the smallest difference already means that the runs
  // diverged.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
}  // namespace physics_test
