// The AI tick's decisions on the fixture school: sight, the catch reaches,
// hearing by state and difficulty, unreachable goals and speeds.

#include <gtest/gtest.h>

#include <functional>

#include <ostream>
#include <string>
#include <vector>

#include "GrellTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;
using game::GrellTarget;
using game::KRV_ZombieBehaviour;
using game::ZombieAnimation;

// The Grell with nothing running, standing idle, so that one call of the tick
// (or of an entry point) is the only thing that decides.
void quiet(KRV_ZombieBehaviour& grell) {
  // Routines and invokes are stopped separately, so both calls are needed. They come before the
  // fields are reset, and from here on time can pass without the Grell's own tick running until
  // something starts it again.
  grell.StopAllRoutines();
  grell.CancelInvoke();
  grell.setState(GrellState::IDLE);
  grell.animState = ZombieAnimation::IDLE;
  grell.targetType = GrellTarget::NONE;
  grell.canSeePlayer = false;
  grell.sawPlayerHiding = false;
  // Reports add to the level that is already there, so a remainder would shift every expected
  // level.
  grell.currentNoiseDistance = 0;
  // This is a moment in game time and not a duration. Tests that depend on how recent the last
  // sighting was set it again from now().
  grell.timerLostSeenPlayer = 0;
}

// ---------------------------------------------------------------- sight

struct SightCase {
  const char* name;
  engine::Vec3 playerFeet;
  // 0 looks along +Z, so 180 faces the Grell from in front but turns away from it when the player
  // stands behind.
  float playerYaw;
  bool hidden;
  bool wall;
  float range;
  // Whether the sight ray reaches the player, apart from any reaction: in BehindFar the player is
  // seen and the Grell still stays IDLE.
  bool seen;
  GrellState after;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it just ties the suite to its parameter type. Each test builds its own world,
// so nothing carries over between cases.
class GrellSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(GrellSight, TheTickSeesAndReacts) {
  const SightCase& c = GetParam();
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  w.placePlayer(c.playerFeet, c.playerYaw);
  w.player().isHidden = c.hidden;
  grell.distanceToSeePlayer = c.range;
  // Stands midway to a player 5 m ahead and is 3 m high, so the line between the two has to cross
  // it.
  if (c.wall) w.addWall({0, 1.5f, 2.5f}, {6, 3, 0.3f});

  // Exactly one decision, with no frame stepped after the setup, so the state below is the direct
  // answer to the case.
  grell.IA();

  EXPECT_EQ(grell.canSeePlayer, c.seen);
  EXPECT_EQ(grell.state(), c.after) << game::grellStateName(grell.state());
}

// The Grell faces +Z. Sight is a ray with a range; the reaction needs the
// player in front, or closer than 2 behind; facing the Grell makes it pause first.
INSTANTIATE_TEST_SUITE_P(
    Table, GrellSight,
    ::testing::Values(
        SightCase{"InFrontFacingIt", {0, 0, 5}, 180, false, false, 15, true, GrellState::SEEN_PLAYER},
        SightCase{"InFrontFacingAway", {0, 0, 5}, 0, false, false, 15, true, GrellState::FOLLOWING_PLAYER},
        SightCase{"BehindFar", {0, 0, -5}, 180, false, false, 15, true, GrellState::IDLE},
        SightCase{"BehindWithinTwo", {0, 0, -1.5f}, 180, false, false, 15, true, GrellState::FOLLOWING_PLAYER},
        SightCase{"HiddenInFront", {0, 0, 5}, 180, true, false, 15, false, GrellState::IDLE},
        SightCase{"BehindAWall", {0, 0, 5}, 180, false, true, 15, false, GrellState::IDLE},
        SightCase{"BeyondRange", {0, 0, 9}, 180, false, false, 8, false, GrellState::IDLE}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------- catching

struct CatchCase {
  const char* name;
  // Metres along +Z, straight ahead of the Grell.
  float distance;
  float playerHeight;  // feet above the Grell's floor
  bool seen;
  // Written to the player's standup flag. It matters when the player is unseen: crouching at 0.6
  // is caught, while upright at 0.5 is not.
  bool upright;
  bool caught;
};

void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }

class GrellCatch : public ::testing::TestWithParam<CatchCase> {};

TEST_P(GrellCatch, TheChaseCatchesWithinItsReach) {
  const CatchCase& c = GetParam();
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  w.placePlayer({0, c.playerHeight, c.distance}, 180);
  w.player().standup = c.upright;
  // Unseen: the sight ray tests no layer at all.
  if (!c.seen) grell.layersToCheckifSeePlayer = 0;
  // Catching is tested out of a running chase, so the Grell is put into one before the tick.
  grell.StartFollowingPlayer();
  // Makes the last sighting this very moment, so that an unseen player does not count as long
  // lost.
  grell.timerLostSeenPlayer = static_cast<float>(w.now());

  grell.IA();

  EXPECT_EQ(grell.canSeePlayer, c.seen);
  // Compares two truths instead of two states, so a case without a catch accepts whatever else the
  // tick chose.
  EXPECT_EQ(grell.state() == GrellState::ATTACK, c.caught) << game::grellStateName(grell.state());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GrellCatch,
    ::testing::Values(CatchCase{"InSightAt1_1", 1.1f, 0, true, true, true},
                      CatchCase{"InSightAt1_3", 1.3f, 0, true, true, false},
                      CatchCase{"UnseenCrouchingAt0_8", 0.8f, 0, false, false, false},
                      CatchCase{"UnseenCrouchingAt0_6", 0.6f, 0, false, false, true},
                      CatchCase{"UnseenUprightAt0_5", 0.5f, 0, false, true, false},
                      CatchCase{"OneFloorUpInSight", 0.5f, 2.0f, true, true, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A plain TEST beside the parameterised ones of the same name: those are registered under the
// Table prefix, so the two do not clash.
TEST(GrellCatch, AHiddenPlayerSeenHidingIsSoughtAtTheHide) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  game::KRV_FastHide* hide = w.addQuickHide({0, 0, 3});
  w.placePlayer({0, 0, 3}, 180);
  grell.StartFollowingPlayer();
  grell.timerLostSeenPlayer = static_cast<float>(w.now());
  // These three assignments stand for a player who hid while being watched. isHidden alone would
  // not tell the Grell where to look, or that it saw the hiding.
  w.player().isHidden = true;
  w.player().currentHide = hide;
  grell.sawPlayerHiding = true;

  grell.IA();

  EXPECT_EQ(grell.state(), GrellState::GO_TO_HIDE);
  // Stops here if the position is missing, so the identity check below has something to compare.
  ASSERT_TRUE(grell.currentHidePositionToDiscover);
  EXPECT_EQ(grell.currentHidePositionToDiscover.get(), hide->grellPositionDiscover.get());
}

// ---------------------------------------------------------------- hearing

struct NoiseCase {
  const char* name;
  GrellState state;
  int mode;
  // One AddNoise call per entry, all from the same place, so that the summing can be tested.
  std::vector<float> amounts;
  float distance;
  // Metres above the Grell. Beyond roughly 1.5 the noise counts as on another floor, which adds 5
  // to its distance.
  float height;
  bool crawling;
  // Seconds since the player was last seen. It is subtracted from now() and matters for
  // FOLLOWING_LAST_SEEN_POSITION, where noises are ignored within the first second.
  float sinceChase;
  // The level after all reports. It rises even when the noise is too far to act on, but stays 0 in
  // states that ignore noise.
  float level;
  bool heard;
};

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }

class GrellHearing : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(GrellHearing, TheLevelAddsUpAndIsActedOnWhenCloser) {
  const NoiseCase& c = GetParam();
  // Sets the difficulty alone; the other options keep their defaults, so the navigation mesh is
  // there.
  GrellTestWorld w(GrellTestWorld::Options{c.mode});
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  // Comes after quiet(), which would put the state back to IDLE.
  grell.setState(c.state);
  if (c.crawling) grell.animState = ZombieAnimation::CRAWL;
  grell.timerLostSeenPlayer = static_cast<float>(w.now()) - c.sinceChase;
  const engine::Vec3 at = grell.transform().position() + engine::Vec3(c.distance, c.height, 0);

  for (float amount : c.amounts) grell.AddNoise(at, amount, "test");

  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, c.level);
  EXPECT_EQ(grell.state() == GrellState::HEAR_NOISE, c.heard) << game::grellStateName(grell.state());
  EXPECT_EQ(grell.targetType == GrellTarget::NOISE, c.heard);
}

using S = GrellState;
// Mode 0 halves an amount, mode 1 keeps it and mode 2 doubles it. Two reports of 10 in mode 2
// therefore make 40, which reaches 39, while one makes 20 and does not. In
// OtherFloorCountsFiveFarther the 3 m across and 2 m up, plus 5 for the floor, exceed the level of
// 8 that was enough on the same floor.
INSTANTIATE_TEST_SUITE_P(
    Table, GrellHearing,
    ::testing::Values(
        NoiseCase{"Mode0HalvesAndReachesFour", S::IDLE, 0, {10}, 4, 0, false, 10, 5, true},
        NoiseCase{"Mode0HalvesAndMissesSix", S::IDLE, 0, {10}, 6, 0, false, 10, 5, false},
        NoiseCase{"Mode1Plain", S::RANDOM_WAY, 1, {10}, 9, 0, false, 10, 10, true},
        NoiseCase{"Mode2TwoReportsReach39", S::RANDOM_WAY, 2, {10, 10}, 39, 0, false, 10, 40, true},
        NoiseCase{"Mode2OneReportMisses39", S::RANDOM_WAY, 2, {10}, 39, 0, false, 10, 20, false},
        NoiseCase{"SameFloorAt3", S::IDLE, 1, {8}, 3, 0, false, 10, 8, true},
        NoiseCase{"OtherFloorCountsFiveFarther", S::IDLE, 1, {8}, 3, 2.0f, false, 10, 8, false},
        NoiseCase{"CrawlingAddsButNeverHears", S::IDLE, 1, {10, 10}, 2, 0, true, 10, 20, false},
        NoiseCase{"LookingAround", S::LOOKING_AROUND, 1, {10}, 2, 0, false, 10, 10, true},
        NoiseCase{"GoingToADoor", S::GO_TO_DOOR, 1, {10}, 2, 0, false, 10, 10, true},
        NoiseCase{"OpeningADoor", S::OPENING_DOOR, 1, {10}, 2, 0, false, 10, 10, true},
        NoiseCase{"LastSeenAfterASecond", S::FOLLOWING_LAST_SEEN_POSITION, 1, {10}, 2, 0, false, 1.5f, 10, true},
        NoiseCase{"LastSeenWithinASecondIgnores", S::FOLLOWING_LAST_SEEN_POSITION, 1, {10}, 2, 0, false, 0.5f, 0,
                  false},
        NoiseCase{"ChasingIgnores", S::FOLLOWING_PLAYER, 1, {10}, 2, 0, false, 10, 0, false},
        NoiseCase{"NoticingIgnores", S::SEEN_PLAYER, 1, {10}, 2, 0, false, 10, 0, false},
        NoiseCase{"GoingToAHideIgnores", S::GO_TO_HIDE, 1, {10}, 2, 0, false, 10, 0, false},
        NoiseCase{"GoingToPrayIgnores", S::GO_TO_PRAY, 1, {10}, 2, 0, false, 10, 0, false},
        NoiseCase{"PrayingIgnores", S::PRAYING, 1, {10}, 2, 0, false, 10, 0, false},
        NoiseCase{"StunnedIgnores", S::DEAD, 1, {10}, 2, 0, false, 10, 0, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(GrellHearing, ANewerNoiseMovesTheGoalWithoutRestartingTheRoutine) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  grell.AddNoise({3, 0, 0}, 10);
  ASSERT_EQ(grell.state(), GrellState::HEAR_NOISE);
  // Long enough for the Grell to finish noticing the noise and set off towards it.
  w.step(2.0f);
  ASSERT_EQ(grell.state(), GrellState::FOLLOWING_LAST_HEARD_POSITION);
  // State changes would show up as further events of this name, so an equal count afterwards means
  // that the routine was not entered again.
  const auto hearingsBefore = w.eventsNamed("grell").size();

  grell.AddNoise({-4, 0, 2}, 10);

  EXPECT_EQ(grell.lastNoisePosition, engine::Vec3(-4, 0, 2));
  EXPECT_EQ(grell.state(), GrellState::FOLLOWING_LAST_HEARD_POSITION);
  EXPECT_EQ(w.eventsNamed("grell").size(), hearingsBefore);
}

// A noise off the walkable floor (here beyond its edge; in the school, between two floors)
// is as near as the end of the way to it: the Grell searches the room nearest to it from
// there rather than running on the spot until the walk is given up.
TEST(GrellHearing, ANoiseOffTheFloorIsReachedWhereTheWayToItEnds) {
  GrellTestWorld w;
  // Far off in a corner, to keep the player from drawing the Grell away from the noise.
  w.placePlayer({-15, 0, -15});
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({14, 0, 0}, 90);
  // The floor ends at x = 20, so this lies 1.5 m beyond it.
  const engine::Vec3 noise(21.5f, 0.2f, 0);
  ASSERT_EQ(grell.GetNearestPointToTarget(noise), engine::Vec3(0)) << "the noise must lie off the mesh";
  // From x = 14 the noise is 7.5 m away, well within a level of 40.
  grell.AddNoise(noise, 40);
  ASSERT_EQ(grell.state(), GrellState::HEAR_NOISE);
  // The decisions the stopped tick would take, five a second.
  auto decideUntil = [&](const std::function<bool()>& done, double seconds) {
    // Five rounds for each second: a limit of 2 gives 10 decisions and a limit of 20 gives 100.
    // Each round steps the world first, so the Grell has moved before it decides again.
    for (int i = 0; i < seconds * 5; ++i) {
      w.step(0.2f);
      grell.IA();
      if (done()) return true;
    }
    return false;
  };
  ASSERT_TRUE(decideUntil([&] { return grell.state() == GrellState::FOLLOWING_LAST_HEARD_POSITION; }, 2));
  const double start = w.now();
  ASSERT_TRUE(decideUntil([&] { return grell.state() != GrellState::FOLLOWING_LAST_HEARD_POSITION; }, 20));
  EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY) << game::grellStateName(grell.state());
  // The walk to the floor's edge, and not the four seconds and more of a stalled walk on top.
  EXPECT_LT(w.now() - start, 9.0);
  // It has to have walked from 14 to within 1.5 m of the edge. Giving up on the way would also
  // leave the state, so the state alone proves too little.
  EXPECT_GT(grell.feetPosition->position().x, 18.5f);
}

// The one hearing test that leaves the Grell's own timers running, since the decay depends on
// them.
TEST(GrellHearing, TheLevelDecaysByHalfASecondWithinZeroToFifty) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  w.player().isHidden = true;  // nothing but the decay changes the level
  grell.currentNoiseDistance = 60;  // over the cap, as reports may push it between decays
  // The phase of the decay is unknown, so this waits for the first change; 1.1 s covers a full
  // period of one second.
  ASSERT_TRUE(w.stepUntil([&] { return grell.currentNoiseDistance != 60; }, 1.1f));
  // 60 less 0.5 is 59.5, which the cap brings down to 50.
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 50);
  // Counted from a decay, 3.5 s holds three more: 50 - 3 × 0.5 = 48.5. The spare half second keeps
  // the fourth from slipping in.
  w.step(3.5f);
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 48.5f);

  // Less than one step above zero: 0.2 - 0.5 would be negative, so the lower limit has to hold it
  // at 0.
  grell.currentNoiseDistance = 0.2f;
  ASSERT_TRUE(w.stepUntil([&] { return grell.currentNoiseDistance != 0.2f; }, 1.1f));
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 0);
  w.step(2.0f);
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 0);
}

TEST(GrellHearing, AnObjectDroppedWithinReachIsNotHeard) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  const engine::Vec3 body = grell.transform().position();
  // About 0.71 m away. The level stays at 0, so the report is dropped altogether and not just
  // judged too quiet.
  grell.OnDidNoiseWithObject(body + engine::Vec3(0.5f, 0, 0.5f), 10);
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 0);
  // At 1 m the same amount counts in full, which places the limit between 0.71 and 1.
  grell.OnDidNoiseWithObject(body + engine::Vec3(1.0f, 0, 0), 10);
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 10);
  EXPECT_EQ(grell.state(), GrellState::HEAR_NOISE);
}

TEST(GrellHearing, EveryReportIsLoggedWithItsOutcome) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  // A chase ignores noise, which gives the refused report. The same call from IDLE gives the
  // accepted one.
  grell.setState(GrellState::FOLLOWING_PLAYER);
  grell.AddNoise({1, 0, 0}, 4);
  grell.setState(GrellState::IDLE);
  grell.AddNoise({1, 0, 0}, 4);
  const auto noises = w.eventsNamed("noise");
  // The entries are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(noises.size(), 2u);
  EXPECT_EQ(noises[0].fields["accepted"], false);
  EXPECT_EQ(noises[0].fields["level"], 0.0);
  EXPECT_EQ(noises[1].fields["accepted"], true);
  EXPECT_EQ(noises[1].fields["level"], 4.0);
  EXPECT_EQ(noises[1].fields["amount"], 4.0);
  EXPECT_EQ(noises[1].fields["pos"], nlohmann::ordered_json({1.0, 0.0, 0.0}));
}

// ---------------------------------------------------------------- unreachable goals

struct GoalCase {
  const char* name;
  GrellState state;
  engine::Vec3 goal;
  // Whether the StartIdle routine is running afterwards. The state alone cannot tell, because some
  // cases begin in IDLE.
  bool idles;
  bool destination;
};

void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }

class GrellGoal : public ::testing::TestWithParam<GoalCase> {};

// Checks both halves of the outcome, the routine and the destination, because a refused goal may
// leave the Grell with neither.
TEST_P(GrellGoal, AnUnreachableGoalSendsTheGrellIdle) {
  const GoalCase& c = GetParam();
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  grell.setState(c.state);

  grell.TryToSetTargetPosition(c.goal);

  EXPECT_EQ(grell.IsRoutineRunning("StartIdle"), c.idles);
  EXPECT_EQ(grell.hasDestination(), c.destination);
  if (c.destination) {
    EXPECT_EQ(grell.destination(), c.goal);
  }
  if (c.idles) {
    EXPECT_EQ(grell.state(), GrellState::IDLE);
  }
}

// There are two ways to be unreachable. z = 26 is 6 m past the edge with no walkable point near,
// and an idle Grell simply stays as it is. The island has walkable ground but no path, and that
// starts StartIdle even from IDLE.
INSTANTIATE_TEST_SUITE_P(
    Table, GrellGoal,
    ::testing::Values(
        GoalCase{"ReachableOnTheFloor", GrellState::RANDOM_WAY, {6, 0, 4}, false, true},
        GoalCase{"OffTheMeshWhilePatrolling", GrellState::RANDOM_WAY, {0, 0, 26}, true, false},
        GoalCase{"OffTheMeshWhileIdle", GrellState::IDLE, {0, 0, 26}, false, false},
        GoalCase{"IslandWhilePatrolling", GrellState::RANDOM_WAY, {GrellTestWorld::kIslandX, 0, 0}, true, false},
        GoalCase{"IslandWhileIdle", GrellState::IDLE, {GrellTestWorld::kIslandX, 0, 0}, true, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(GrellGoal, WithoutAGraphEveryGoalIsReachable) {
  // The second option turns the navigation mesh off, and the first keeps the usual difficulty.
  GrellTestWorld w(GrellTestWorld::Options{1, false});
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  grell.setState(GrellState::RANDOM_WAY);
  const engine::Vec3 far(GrellTestWorld::kIslandX, 0, 0);
  EXPECT_TRUE(grell.IsWay(grell.transform().position(), far));
  grell.TryToSetTargetPosition(far);
  EXPECT_TRUE(grell.hasDestination());
  EXPECT_FALSE(grell.IsRoutineRunning("StartIdle"));
}

TEST(GrellGoal, TheNearestWalkablePointIsZeroWhenNoneIsNear) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  // The tolerance of 0.3 allows for the mesh answering with a point close to the one asked for.
  const engine::Vec3 near = grell.GetNearestPointToTarget({3, 0.3f, 3});
  EXPECT_NEAR(near.x, 3, 0.3f);
  EXPECT_NEAR(near.z, 3, 0.3f);
  EXPECT_EQ(grell.GetNearestPointToTarget({0, 0, 26}), engine::Vec3(0, 0, 0));
}

// ---------------------------------------------------------------- distance

TEST(GrellDistance, OtherFloorsCountFiveFarther) {
  // A 3-4-5 triangle: the height of 1.4 is left out, as with it the result would be about 5.19.
  EXPECT_FLOAT_EQ(KRV_ZombieBehaviour::GetDistanceBetween({0, 0, 0}, {3, 1.4f, 4}), 5);
  // Above the limit the height counts as well, and 5 is added on top.
  EXPECT_FLOAT_EQ(KRV_ZombieBehaviour::GetDistanceBetween({0, 0, 0}, {0, 1.6f, 0}), 1.6f + 5);
  // Just over the limit, which together with the 1.4 above places it between 1.4 and 1.51.
  EXPECT_GE(KRV_ZombieBehaviour::GetDistanceBetween({0, 0, 0}, {0.1f, 1.51f, 0}), 5);
}

// ---------------------------------------------------------------- speeds

struct SpeedCase {
  const char* name;
  int mode;
  ZombieAnimation anim;
  // Written to shouldMove. When false, the speed is 0 whatever the gait.
  bool moving;
  float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class GrellSpeed : public ::testing::TestWithParam<SpeedCase> {};

// A speed that no gait or difficulty gives, so finding it unchanged proves that UpdateSpeed left
// the value alone.
constexpr float kUntouched = 0.77f;

TEST_P(GrellSpeed, TheGaitAndTheDifficultySetTheSpeed) {
  const SpeedCase& c = GetParam();
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // Set after the world is made, because its constructor writes the difficulty. The next world
  // resets the globals, so the mode does not leak into other tests.
  game::KRV_VariablesGlobales::difficultyMode = c.mode;
  grell.animState = c.anim;
  grell.shouldMove = c.moving;
  grell.maxSpeed = kUntouched;
  grell.UpdateSpeed();
  EXPECT_FLOAT_EQ(grell.maxSpeed, c.speed);
}

using A = ZombieAnimation;
// Walking and running grow with the difficulty, while crawling is 1.2 in both modes tested. An
// idle Grell and an unknown mode keep the speed they had.
INSTANTIATE_TEST_SUITE_P(Table, GrellSpeed,
                         ::testing::Values(SpeedCase{"Walk0", 0, A::WALK, true, 1.0f},
                                           SpeedCase{"Walk1", 1, A::WALK, true, 1.4f},
                                           SpeedCase{"Walk2", 2, A::WALK, true, 2.0f},
                                           SpeedCase{"Run0", 0, A::RUN, true, 2.0f},
                                           SpeedCase{"Run1", 1, A::RUN, true, 2.7f},
                                           SpeedCase{"Run2", 2, A::RUN, true, 3.5f},
                                           SpeedCase{"Crawl0", 0, A::CRAWL, true, 1.2f},
                                           SpeedCase{"Crawl2", 2, A::CRAWL, true, 1.2f},
                                           SpeedCase{"NotMoving", 1, A::RUN, false, 0.0f},
                                           SpeedCase{"IdleLeavesIt", 1, A::IDLE, true, kUntouched},
                                           SpeedCase{"UnknownModeLeavesIt", 3, A::WALK, true, kUntouched}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(GrellSpeed, ANoiseFarFromTheUnseenPlayerIsRunTo) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  w.placeGrell({0, 0, 0}, 0);
  // The player is 12 m ahead and the noise 6 m behind, which puts 18 m between them.
  w.placePlayer({0, 0, 12}, 0);
  grell.layersToCheckifSeePlayer = 0;
  grell.setState(GrellState::FOLLOWING_LAST_HEARD_POSITION);
  grell.targetType = GrellTarget::NOISE;
  grell.lastNoisePosition = {0, 0, -6};
  grell.animState = A::WALK;
  grell.shouldMove = true;
  grell.IA();
  // Faster than any speed in the table above, where running in this difficulty gives 2.7. The tick
  // itself sets it, although the gait was WALK beforehand.
  EXPECT_FLOAT_EQ(grell.maxSpeed, 4.0f);
}

TEST(GrellGait, ACrawlingGrellAskedToRunStopsUntilItsNextPath) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  grell.animState = A::CRAWL;
  grell.shouldMove = true;
  // Asking for a run does not lift the Grell out of its crawl; it clears the movement until a path
  // is there, so UpdateSpeed gives 0.
  grell.StartRunning(false);
  grell.UpdateSpeed();
  EXPECT_FLOAT_EQ(grell.maxSpeed, 0);
  grell.SetDestination({4, 0, 4});
  // Called by hand because quiet() stopped whatever would search for the path. Its arrival sets
  // shouldMove again, and the gait is still CRAWL.
  grell.SearchPath();  // the path arrives
  grell.UpdateSpeed();
  EXPECT_TRUE(grell.shouldMove);
  EXPECT_EQ(grell.animState, A::CRAWL);
  EXPECT_FLOAT_EQ(grell.maxSpeed, 1.2f);
}

TEST(GrellGait, TheRunClipIsAlwaysTheFirst) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  // Repeated so that a clip picked by chance or in turn would show up within five runs.
  for (int i = 0; i < 5; ++i) {
    quiet(grell);
    grell.StartRunning(false);
    grell.SetDestination({4, 0, 4});
    grell.SearchPath();
    EXPECT_EQ(grell.animState, A::RUN);
    EXPECT_TRUE(grell.anim->IsPlaying("KRV_run1"));
    w.step(0.1f);
  }
}

TEST(GrellGait, WalkingWaitsForThePathToSwitchTheClip) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // Starts from NONE so that the change to IDLE below is visible as the work of StartWalking.
  grell.animState = A::NONE;
  grell.StartWalking(false);
  EXPECT_EQ(grell.animState, A::IDLE);
  // The wish to walk is kept apart from the gait being shown, so the Grell does not walk on the
  // spot while it waits for a path.
  EXPECT_EQ(grell.desiredAnimState, A::WALK);
  EXPECT_TRUE(grell.needMove);
  EXPECT_FALSE(grell.shouldMove);
  grell.SetDestination({4, 0, 4});
  grell.SearchPath();
  EXPECT_EQ(grell.animState, A::WALK);
  EXPECT_TRUE(grell.anim->IsPlaying("KRV_walk"));
  EXPECT_FLOAT_EQ(grell.grellModel->localPosition().y, KRV_ZombieBehaviour::kModelHeightUpright);
}

TEST(GrellAttack, AttackingWhileAttackingChangesNothing) {
  GrellTestWorld w;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // The argument ends up in destroyOnAttack. The second call passes the opposite value, so a
  // repeated attack that got through would be noticed.
  grell.AttackPlayer(false);
  ASSERT_EQ(grell.state(), GrellState::ATTACK);
  grell.AttackPlayer(true);
  EXPECT_FALSE(grell.destroyOnAttack);
  // One event for two calls: the second returns without starting another capture.
  EXPECT_EQ(w.eventsNamed("capture").size(), 1u);
}

}  // namespace
}  // namespace test
