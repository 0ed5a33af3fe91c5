// What the Grell meets in the school: a low opening it crawls through, a noise
// trap, pushable props and the scripted scare.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "GrellTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_HorrorTrigger.h"
#include "game/stalker/KRV_NoiseBehaviour.h"
#include "game/stalker/KRV_PushBehaviour.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;
using game::GrellTarget;
using game::KRV_ZombieBehaviour;
using game::ZombieAnimation;

// Puts the Grell into hand-made situations in a test world and steps time until it reacts. Each
// test builds its props, places the Grell and the player, starts a behaviour by calling its
// methods directly, then waits on a condition with a time limit or reads the logged noise events.
// This helper stops the idle and look-about routines first, so that their draws do not replace the
// state a test sets. The patrol tests then call StartRandomWay, put their own goal in
// currentRandomPoint and request a path to it, in that order.
void quiet(KRV_ZombieBehaviour& grell) {
  grell.StopRoutine("StartIdle");
  grell.StopRoutine("StartLookingAround");
  grell.setState(GrellState::IDLE);
  grell.animState = ZombieAnimation::IDLE;
  grell.targetType = GrellTarget::NONE;
}

// The wall itself comes from addWall. With navObstacle it also gets unwalkable navigation geometry
// of the same size, so the next mesh rebuild plans around it.
engine::GameObject* block(GrellTestWorld& w, const char* name, const engine::Vec3& center, const engine::Vec3& size,
                          bool navObstacle) {
  engine::GameObject* o = w.addWall(center, size);
  o->setName(name);
  if (navObstacle) {
    auto* nav = o->AddComponent<engine::NavGeometry>();
    nav->size = size;
    nav->walkable = false;
  }
  return o;
}

// ---------------------------------------------------------------- crawling

TEST(GrellCrawl, CrawlsThroughALowOpeningAndStandsUpBeyondIt) {
  GrellTestWorld w;
  w.player().isHidden = true;
  // A thick wall across the floor with a tunnel 1.2 m wide and 0.7 m high.
  block(w, "WallWest", {-10.3f, 1.5f, 3}, {19.4f, 3, 1}, true);
  // The centre at 10.3 with a width of 19.4 puts the inner face at 10.3 - 9.7 = 0.6. The west wall
  // mirrors it at -0.6, which leaves the 1.2 m gap.
  block(w, "WallEast", {10.3f, 1.5f, 3}, {19.4f, 3, 1}, true);
  // Spans 1.85 - 1.15 = 0.7 up to 3.0, so it leaves 0.7 m free below and ends level with the tops
  // of the side walls.
  block(w, "Lintel", {0, 1.85f, 3}, {1.2f, 2.3f, 1}, true);
  engine::GameObject* crawlFloor = w.world().CreateObject("TunnelFloor");
  // Centred 0.05 m down with a thickness of 0.1, so the top of the tunnel floor lies at height 0.
  crawlFloor->transform().setPosition({0, -0.05f, 3});
  auto* floorNav = crawlFloor->AddComponent<engine::NavGeometry>();
  floorNav->size = {1.2f, 0.1f, 1.0f};
  // Sets this strip apart from ordinary floor, since the clearance above it is too low for an
  // upright body.
  floorNav->crawlOpening = true;
  // One plate stands at each mouth of the tunnel. They fill z 2.2 to 2.5 and 3.5 to 3.8, flush
  // against the wall's faces at 2.5 and 3.5, and hang from 0.7 to 2.0 m high, where an upright
  // body meets them.
  for (float z : {2.35f, 3.65f}) {
    engine::GameObject* plate = w.addWall({0, 1.35f, z}, {1.2f, 1.3f, 0.3f});
    plate->setName("CrawlEntrance");
    plate->setTag("CrawlEntrance");
    // As a trigger the plate reports the touch without stopping the body.
    plate->GetComponent<engine::BoxCollider>()->isTrigger = true;
  }
  // Rebuilt once the walls, lintel and tunnel floor are in place and before a path is requested; a
  // path planned on the old mesh would not know the tunnel.
  ASSERT_TRUE(w.world().service<engine::NavMeshSurface>().Rebuild());

  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, -2}, 0);
  engine::GameObject* goal = w.world().CreateObject("Goal");
  goal->transform().setPosition({0, 0.3f, 8});
  // Enters the patrol state first; the next two lines then replace its goal with the point beyond
  // the wall.
  grell.StartRandomWay();
  grell.currentRandomPoint = &goal->transform();
  grell.TryToSetTargetPosition(goal->transform().position());
  ASSERT_TRUE(grell.hasDestination());

  bool crawled = false;
  bool lowUnderTheLintel = false;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        const engine::Vec3 at = grell.transform().position();
        if (grell.animState == ZombieAnimation::CRAWL) crawled = true;
        // Lies 0.1 m inside the lintel's own span of 2.5 to 3.5. The expectations sit in the
        // condition, so they are tested each time it is evaluated and one upright moment under the
        // lintel fails the test.
        if (at.z > 2.6f && at.z < 3.4f) {
          EXPECT_FALSE(grell.standup) << "upright under the lintel at z " << at.z;
          EXPECT_EQ(grell.animState, ZombieAnimation::CRAWL);
          lowUnderTheLintel = true;
        }
        return crawled && at.z > 3.5f && grell.standup;
      },
      40.0f));
  EXPECT_TRUE(crawled);
  // Without this the test could pass with the checks inside the condition having run on no
  // position at all.
  EXPECT_TRUE(lowUnderTheLintel);
  EXPECT_NE(grell.animState, ZombieAnimation::CRAWL);
  // Standing up hands over to the idle hub, which chooses the next patrol.
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_FLOAT_EQ(grell.grellModel->localPosition().y, KRV_ZombieBehaviour::kModelHeightUpright);
}

TEST(GrellCrawl, CrawlingItMovesAtOneTwoAndHearsNothing) {
  GrellTestWorld w(GrellTestWorld::Options{2});
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  grell.animState = ZombieAnimation::CRAWL;
  grell.UpdateStandUp(false);
  grell.shouldMove = true;
  // Called directly, so the speed is computed from the crawling pose set above without stepping
  // the world.
  grell.UpdateSpeed();
  EXPECT_FLOAT_EQ(grell.maxSpeed, 1.2f);
  // The noise is 1 m away with an amount of 20. The distance staying at 40 and the state staying
  // idle show that it was not taken in.
  grell.AddNoise(grell.transform().position() + engine::Vec3(1, 0, 0), 20);
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 40);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
}

// ---------------------------------------------------------------- a walk the mesh thinks is free

TEST(GrellStall, APatrolHeldByWhatTheMeshDoesNotKnowIsPlannedAgainThenGivenUp) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  // A solid wall with no navigation geometry: the path runs straight into it.
  w.addWall({0, 1.5f, 3}, {16, 3, 0.3f});
  // The goal lies 5 m behind the wall, which reaches from x -8 to 8.
  engine::GameObject* goal = w.world().CreateObject("Goal");
  goal->transform().setPosition({0, 0.3f, 8});
  grell.StartRandomWay();
  grell.currentRandomPoint = &goal->transform();
  grell.TryToSetTargetPosition(goal->transform().position());
  const double start = w.now();
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::RANDOM_WAY; }, 20.0f));
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_LT(grell.transform().position().z, 3.0f);
  // The watch's span in which it walks up to the wall, a span of no headway
  // answered with a fresh path, and a second one that ends the walk.
  EXPECT_GT(w.now() - start, 2 * KRV_ZombieBehaviour::kStallSeconds);
  // At most the three spans described above, plus one second of slack.
  EXPECT_LT(w.now() - start, 3 * KRV_ZombieBehaviour::kStallSeconds + 1.0);
}

TEST(GrellStall, AChaseThatMakesNoHeadwayGoesOnAsALostSight) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  w.placePlayer({0, 0, 7}, 180);
  // A low wall the mesh does not know: the body cannot pass it, the sight
  // ray passes over it.
  w.addWall({0, 0.6f, 3}, {16, 1.2f, 0.3f});
  // Stamps the lost-sight time with the present, so the chase starts with a fresh value.
  grell.timerLostSeenPlayer = static_cast<float>(w.now());
  grell.StartFollowingPlayer();
  const double start = w.now();
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::FOLLOWING_PLAYER; }, 20.0f));
  EXPECT_TRUE(grell.canSeePlayer) << "it still sees him: only the stall ends the chase";
  EXPECT_EQ(grell.state(), GrellState::FOLLOWING_LAST_SEEN_POSITION);
  // One span without headway must not be enough to end the chase, so the lower bound is two spans,
  // as for the patrol.
  EXPECT_GT(w.now() - start, 2 * KRV_ZombieBehaviour::kStallSeconds);
  EXPECT_LT(grell.transform().position().z, 3.0f);
}

TEST(GrellStall, ANoiseItCannotGetToIsSearchedForWhereItStands) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  w.addWall({0, 1.5f, 3}, {16, 3, 0.3f});
  // The noise lies 3 m behind the wall, so it can be heard but not reached.
  grell.AddNoise({0, 0, 6}, 20);
  // Hearing does not start the walk at once, so the test waits for the walk before it waits for
  // its end. Without this first wait the second one would be satisfied immediately.
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() == GrellState::FOLLOWING_LAST_HEARD_POSITION; }, 3.0f));
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::FOLLOWING_LAST_HEARD_POSITION; }, 15.0f));
  EXPECT_EQ(grell.state(), GrellState::LOOKING_AROUND);
  EXPECT_LT(grell.transform().position().z, 3.0f);
}

TEST(GrellStall, StandingStillOnPurposeIsNoStall) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  engine::GameObject* goal = w.world().CreateObject("Goal");
  goal->transform().setPosition({0, 0.3f, 15});
  grell.StartRandomWay();
  grell.currentRandomPoint = &goal->transform();
  grell.TryToSetTargetPosition(goal->transform().position());
  grell.canMove = false;  // frozen by someone else, e.g. a cinematic
  // The stall watch must not count time in which movement is switched off, so the patrol has to
  // survive the whole hold.
  w.step(8.0f);
  EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY);
  grell.canMove = true;
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::RANDOM_WAY; }, 20.0f));
  // Measured on the floor plane, since the goal floats at 0.3 m. Ending within 1 m of it shows
  // that the patrol ended by arriving and not by being given up.
  EXPECT_LT(std::hypot(grell.transform().position().x, grell.transform().position().z - 15), 1.0f);
}

// ---------------------------------------------------------------- the noise trap

struct Trap {
  // The component whose used flag tells whether the trap has gone off.
  game::KRV_NoiseBehaviour* noise;
  // Kinematic while the trap is armed and loose once it is set off.
  engine::Rigidbody* body;
};

// Builds a vase held in place by a kinematic body, with a trigger volume as its child. The noise
// component is added last, when the collider, the body and the zone already exist.
Trap addTrap(GrellTestWorld& w, const engine::Vec3& at) {
  engine::GameObject* vase = w.world().CreateObject("Vase");
  vase->transform().setPosition(at);
  vase->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
  auto* body = vase->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  engine::GameObject* zone = w.world().CreateObject("Trigger", &vase->transform());
  // Relative to the vase: with the vase at (0, 1.2, 0) the zone is centred at (2, 0.6, 0). It
  // covers x 1.25 to 2.75 and reaches from the floor to 1.2 m, so a player put at x 2 stands
  // inside it.
  zone->transform().setLocalPosition({2.0f, -0.6f, 0});
  auto* volume = zone->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {1.5f, 1.2f, 1.5f};
  auto* noise = vase->AddComponent<game::KRV_NoiseBehaviour>();
  return {noise, body};
}

TEST(GrellNoiseTrap, ThePlayerSetsItOffAndTheGrellHearsItAMomentLater) {
  GrellTestWorld w;
  Trap trap = addTrap(w, {0, 1.2f, 0});
  KRV_ZombieBehaviour& grell = w.grell();
  w.player().isHidden = true;
  quiet(grell);
  w.placeGrell({-5, 0, 0}, 90);
  // Runs with the player still outside, to show that the trap does not go off by itself.
  w.step(0.1f);
  EXPECT_FALSE(trap.noise->used);
  w.placePlayer({2.0f, 0, 0}, 0);
  ASSERT_TRUE(w.stepUntil([&] { return trap.noise->used; }, 0.5f));
  const double entered = w.now();
  EXPECT_FALSE(trap.body->isKinematic);
  ASSERT_TRUE(w.stepUntil([&] { return !w.eventsNamed("noise").empty(); }, 1.0f));
  const GrellEvent heard = w.eventsNamed("noise").front();
  // Both moments are seen at frame boundaries, so each may be off by a frame; hence the tolerance
  // of two.
  EXPECT_NEAR(heard.t - entered, game::KRV_NoiseBehaviour::kNoiseDelay, 2 * GrellTestWorld::kFrame);
  EXPECT_EQ(heard.fields["amount"], 10.0);
  EXPECT_EQ(heard.fields["heard"], true);
  EXPECT_EQ(grell.state(), GrellState::HEAR_NOISE);
  // A second walk through sets off nothing.
  w.placePlayer({-2, 0, -6});
  w.step(0.2f);
  w.placePlayer({2.0f, 0, 0});
  w.step(1.0f);
  // The log keeps earlier events, so a count of one means that the second entry added none.
  EXPECT_EQ(w.eventsNamed("noise").size(), 1u);
}

TEST(GrellNoiseTrap, AResetReArmsItWithChanceOneHalf) {
  GrellTestWorld w;
  Trap trap = addTrap(w, {0, 1.2f, 0});
  w.step(0.1f);
  const engine::Vec3 start = trap.noise->startPos;
  int rearmed = 0;
  constexpr int kResets = 400;
  for (int i = 0; i < kResets; ++i) {
    // Puts the trap back into its spent state each round: used, loose and 1 m below its start.
    // Otherwise a trap re-armed in one round would look re-armed in the next, whatever Reset did.
    trap.noise->used = true;
    trap.body->isKinematic = false;
    trap.noise->transform().setPosition(start + engine::Vec3(0, -1, 0));
    trap.noise->Reset();
    if (!trap.noise->used) {
      ++rearmed;
      EXPECT_TRUE(trap.body->isKinematic);
      EXPECT_EQ(trap.noise->transform().position(), start);
    } else {
      // A trap that is not re-armed stays loose, so the flag and the body must agree in both
      // outcomes.
      EXPECT_FALSE(trap.body->isKinematic);
    }
  }
  // 400 resets should re-arm about 200 times, and the test allows 40 either way. The standard
  // deviation of a fair draw is 10 here, so chance alone rarely fails it.
  EXPECT_NEAR(rearmed, kResets / 2, kResets / 10);
}

// ---------------------------------------------------------------- pushable props

game::KRV_PushBehaviour* addChair(GrellTestWorld& w, const engine::Vec3& at) {
  engine::GameObject* chair = w.world().CreateObject("Chair");
  chair->setTag("Pushable");
  chair->transform().setPosition(at);
  // With a height of 0.5, a chair placed at y 0.25 rests on the floor and does not drop onto it.
  chair->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  chair->AddComponent<engine::Rigidbody>()->mass = 5;
  auto* push = chair->AddComponent<game::KRV_PushBehaviour>();
  w.sync();
  return push;
}

TEST(GrellPushable, AShovedPropIsHeardOnlyWhileItsWindowIsOpen) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({-15, 0, -15}, 0);
  // Without its tick the Grell stays out of the way in the far corner. The noises are read from
  // the event log, so its reaction is not needed.
  grell.StopRoutine("DoingIA");
  game::KRV_PushBehaviour* chair = addChair(w, {0, 0.25f, 6});
  // Lets the chair settle; without a contact from the player even that movement must stay silent.
  w.step(0.3f);
  EXPECT_TRUE(w.eventsNamed("noise").empty());

  // Opens the window before the chair is set moving; the velocity alone would make no noise.
  chair->ContactWithPlayer();
  chair->rb->setVelocity({3, 0, 0});
  w.step(0.5f);
  const auto during = w.eventsNamed("noise");
  ASSERT_FALSE(during.empty());
  // The first noise of a shove is the loud one, and later ones may be either loud or low.
  EXPECT_EQ(during.front().fields["amount"], game::KRV_PushBehaviour::kHighNoise);
  for (const auto& e : during) {
    const double amount = e.fields["amount"].get<double>();
    EXPECT_TRUE(amount == game::KRV_PushBehaviour::kHighNoise || amount == game::KRV_PushBehaviour::kLowNoise);
  }
  // Now 1.1 s have passed since the contact, and the window must have closed by itself.
  w.step(0.6f);
  EXPECT_FALSE(chair->doNoise);
  const auto afterWindow = w.eventsNamed("noise").size();
  // The same speed as before in the other direction, so the closed window is what differs.
  chair->rb->setVelocity({-3, 0, 0});
  w.step(0.5f);
  EXPECT_EQ(w.eventsNamed("noise").size(), afterWindow);

  // A touch by the Grell closes the window at once, even one the player has only just opened.
  chair->ContactWithPlayer();
  chair->ContactWithGrell();
  EXPECT_FALSE(chair->doNoise);
}

TEST(GrellPushable, TheGrellShovesAPropOutOfItsWayAndMutesIt) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  // Stands on the straight line between the Grell at z 0 and its goal at z 8.
  game::KRV_PushBehaviour* chair = addChair(w, {0, 0.25f, 2.5f});
  const engine::Vec3 before = chair->transform().position();
  engine::GameObject* goal = w.world().CreateObject("Goal");
  goal->transform().setPosition({0, 0.3f, 8});
  grell.StartRandomWay();
  grell.currentRandomPoint = &goal->transform();
  grell.TryToSetTargetPosition(goal->transform().position());
  w.step(0.2f);
  chair->ContactWithPlayer();
  // A shift of 0.3 m is more than half the chair's width, well beyond a chair merely settling.
  ASSERT_TRUE(w.stepUntil([&] { return glm::distance(chair->transform().position(), before) > 0.3f; }, 10.0f));
  EXPECT_FALSE(chair->doNoise);
}

// ---------------------------------------------------------------- the scripted scare

struct ScareCase {
  const char* name;
  // Heading in degrees, which decides whether the trigger acts at all.
  float playerYaw;
  float grellDistance;
  // The object's state before the player enters; when it equals the expected state, the row shows
  // that nothing was changed or that nothing had to change.
  bool initiallyShown;
  bool shown;
};

void PrintTo(const ScareCase& c, std::ostream* os) { *os << c.name; }

class GrellScare : public ::testing::TestWithParam<ScareCase> {};

// Puts the player outside the trigger for a step and then inside it, so that a real entry takes
// place. The object's visibility afterwards is compared with the table.
TEST_P(GrellScare, ShowsOnlyFacingTheRightWayWithTheGrellFarOff) {
  const ScareCase& c = GetParam();
  GrellTestWorld w;
  w.player().isHidden = true;
  engine::GameObject* trigger = w.world().CreateObject("ScareTrigger");
  trigger->transform().setPosition({0, 1, -4});
  auto* volume = trigger->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  // A 2 m cube centred at z -4 covers z -5 to -3, so the player's first place at z -10 is well
  // outside.
  volume->size = {2, 2, 2};
  auto* scare = trigger->AddComponent<game::KRV_HorrorTrigger>();
  engine::GameObject* ghost = w.world().CreateObject("Ghost");
  ghost->SetActive(c.initiallyShown);
  scare->horrorObject = ghost;
  KRV_ZombieBehaviour& grell = w.grell();
  // Frozen so that it stays at the distance the case asks for.
  grell.BlockGrell();
  // Offset along x from the trigger's centre, where the player will stand, so the case value is
  // the distance between the two.
  w.placeGrell({c.grellDistance, 0, -4}, 0);
  w.placePlayer({0, 0, -10}, c.playerYaw);
  w.step(0.1f);
  // The trigger has found the player by itself during the first step; the test assigns only the
  // object to show.
  ASSERT_TRUE(scare->player);
  w.placePlayer({0, 0, -4}, c.playerYaw);
  w.step(0.1f);
  EXPECT_EQ(ghost->activeSelf(), c.shown);
}

// At 100 and 130 degrees the Grell's distance decides: 10 m shows the object and 3 m hides it. At
// 0 and 200 degrees the entry leaves it as it was, hidden in one row and shown in the other.
INSTANTIATE_TEST_SUITE_P(Table, GrellScare,
                         ::testing::Values(ScareCase{"FacingItGrellFar", 100, 10, false, true},
                                           ScareCase{"FacingItGrellNear", 100, 3, true, false},
                                           ScareCase{"EdgeOfTheRange", 130, 10, false, true},
                                           ScareCase{"FacingAwayNothingChanges", 0, 10, false, false},
                                           ScareCase{"FacingAwayStaysShown", 200, 3, true, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace test
