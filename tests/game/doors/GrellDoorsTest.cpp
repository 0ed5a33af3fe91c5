// The Grell and closed doors on its way: the look-ahead, the approach and the
// door routine, driven through the real Grell on small floors with real doors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GrellDoorWorld.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KRV_HiddenElement.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace doortest {
namespace {

using game::GrellState;
using game::KRV_OpenCloseBehaviour;
using game::openState;
using json = nlohmann::json;

constexpr float kOpenClip = 1.2f;        // "KRV_open"
constexpr float kOpenInsideClip = 3.2f;  // "KRV_open_inside"

std::optional<double> firstTime(const GrellDoorWorld& w, const std::string& event, const json& match) {
  for (const GrellEvent& e : w.events()) {
    if (e.name != event) continue;
    bool all = true;
    for (const auto& [k, v] : match.items()) all = all && e.fields.contains(k) && e.fields[k] == v;
    if (all) return e.t;
  }
  return std::nullopt;
}

std::vector<std::string> doorStates(const GrellDoorWorld& w) {
  std::vector<std::string> out;
  for (const GrellEvent& e : w.eventsNamed("door")) {
    out.push_back(e.fields["state"].get<std::string>() + " " + e.fields["by"].get<std::string>());
  }
  return out;
}

// A wall across the floor at z = 0 with a one-metre doorway at x = 0 and a door in it,
// +Z its front; the Grell starts in front and patrols to a goal behind.
struct Corridor {
  KRV_OpenCloseBehaviour* door = nullptr;
  engine::Transform* goal = nullptr;
};

GrellDoorWorld::Options corridor(Corridor& c, json doorParams = json::object(), std::uint64_t seed = 1) {
  GrellDoorWorld::Options o;
  o.seed = seed;
  o.layout = [&c, doorParams](GrellDoorWorld& g) {
    g.wallWithDoorway(0, -12, 12, 0, 1.0f);
    c.door = g.door(g.spawn("Doors/Door", {0, 0, 0}, doorParams));
    c.goal = g.marker("Goal", {0, 0, -5});
  };
  return o;
}

// ---- The look-ahead ------------------------------------------------------------------------

TEST(GrellDoors, ADoorAheadIsFoundOnlyWithinTwoMetresOfTheWay) {
  Corridor c;
  GrellDoorWorld w(corridor(c));
  w.placeGrell({0, 0, 6}, 180);
  w.patrolTo(*c.goal);
  float lastSeenAt = 100;
  bool foundFar = false;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        const float ahead = w.grellFeet().z;
        if (w.grell().state() == GrellState::GO_TO_DOOR) return true;
        foundFar = foundFar || ahead > 2.6f;
        lastSeenAt = ahead;
        return false;
      },
      10));
  EXPECT_TRUE(foundFar) << "the Grell walked from beyond 2.6 m without finding the door";
  // The ray starts at the path's first point, where the Grell stood when the path was last planned.
  EXPECT_LE(lastSeenAt, 2.05f);
  EXPECT_GE(lastSeenAt, 1.4f);
  EXPECT_EQ(c.door->state, openState::CLOSED) << "finding it does not touch it";
  EXPECT_EQ(w.grellStates(), (std::vector<std::string>{"NONE>IDLE", "IDLE>RANDOM_WAY", "RANDOM_WAY>GO_TO_DOOR"}));
}

// The way runs through a baffle and a doorway with a door; behind the door it either ends
// (seven way points in all) or winds on round two more baffles (many more).
TEST(GrellDoors, LongPathsAreLookedAlongOverTheirFirstFivePointsOnly) {
  engine::Transform* nearGoal = nullptr;
  engine::Transform* farGoal = nullptr;
  KRV_OpenCloseBehaviour* door = nullptr;
  GrellDoorWorld w({.floor = {30, 10}, .layout = [&](GrellDoorWorld& g) {
    g.wall({0, 1.3f, -3.1f}, {30, 2.6f, 0.2f});
    g.wall({0, 1.3f, 3.1f}, {30, 2.6f, 0.2f});
    g.wall({-8, 1.3f, -1.0f}, {0.2f, 2.6f, 4.0f});
    g.wall({-5, 1.3f, -2.75f}, {0.2f, 2.6f, 0.5f});
    g.wall({-5, 1.3f, 0.75f}, {0.2f, 2.6f, 4.5f});
    door = g.door(g.spawn("Doors/Door", {-5, 0, -2}, nullptr, -90));
    g.wall({-2, 1.3f, 1.0f}, {0.2f, 2.6f, 4.0f});
    g.wall({1, 1.3f, -1.0f}, {0.2f, 2.6f, 4.0f});
    nearGoal = g.marker("NearGoal", {-3.5f, 0, -2});
    farGoal = g.marker("FarGoal", {4, 0, 0});
  }});

  struct Run {
    std::size_t points = 0;
    std::size_t doorSegment = 0;  // i of the segment from way point i - 1 to i that crosses the door
    bool foundAtOnce = false;
  };
  auto run = [&](engine::Transform& goal) {
    Run r;
    w.placeGrell({-11, 0, 0}, 90);
    w.patrolTo(goal);
    w.stepUntil([&] { return w.grell().hasPath(); }, 1.0f);
    const auto& points = w.grell().wayPoints();
    r.points = points.size();
    for (std::size_t i = 1; i < points.size() && !r.doorSegment; ++i) {
      if (points[i - 1].x < -5 && points[i].x >= -5) r.doorSegment = i;
    }
    // The first tick after the path arrives decides.
    w.step(0.25f);
    r.foundAtOnce = w.grell().state() == GrellState::GO_TO_DOOR;
    return r;
  };

  const Run seven = run(*nearGoal);
  ASSERT_EQ(seven.points, 7u);
  ASSERT_GE(seven.doorSegment, 5u) << "the door lies beyond the first five points";
  EXPECT_TRUE(seven.foundAtOnce) << "a path of seven is looked along to its end";

  const Run many = run(*farGoal);
  ASSERT_GE(many.points, 8u);
  ASSERT_GE(many.doorSegment, 5u);
  EXPECT_FALSE(many.foundAtOnce) << "a long path is looked along its first five points only";
  // As the Grell rounds the baffle the door comes within the first points of its path.
  ASSERT_TRUE(w.stepUntil([&] { return w.grell().state() == GrellState::GO_TO_DOOR; }, 15));
  EXPECT_LT(w.grellFeet().x, -5.8f);
  EXPECT_EQ(door->state, openState::CLOSED);
}

// ---- Locks -----------------------------------------------------------------------------------

TEST(GrellDoors, ALockedDoorIsRattledForcedAndOpened) {
  Corridor c;
  GrellDoorWorld w(corridor(c, {{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 8}}));
  w.placeGrell({0, 0, 4}, 180);
  w.patrolTo(*c.goal);
  ASSERT_TRUE(w.stepUntil([&] { return w.grell().state() == GrellState::OPENING_DOOR; }, 10));
  const double began = w.now();
  EXPECT_EQ(w.grell().animState, game::ZombieAnimation::IDLE);
  ASSERT_TRUE(w.stepUntil([&] { return c.door->state == openState::OPENING; }, 10));
  // 1 s standing, half the clip, the rattle, the other half (by then the lock has given), the touch.
  EXPECT_NEAR(w.now() - began, 1.0 + kOpenInsideClip, 2 * GrellDoorWorld::kFrame);
  EXPECT_EQ(doorStates(w).front(), "CLOSED grell");
  ASSERT_TRUE(firstTime(w, "sound", {{"name", "flickDoor"}}).has_value());
  EXPECT_NEAR(*firstTime(w, "door", {{"state", "CLOSED"}}) - *firstTime(w, "sound", {{"name", "flickDoor"}}), 1.5,
              1e-3);
}

TEST(GrellDoors, TheCodeDoorIsRattledButNeverOpens) {
  Corridor c;
  GrellDoorWorld w(corridor(c, {{"state", "CLOSED_BY_KEY"}, {"id", 100}}));
  w.placeGrell({0, 0, 4}, 180);
  w.patrolTo(*c.goal);
  ASSERT_TRUE(w.stepUntil([&] { return w.grell().state() == GrellState::OPENING_DOOR; }, 10));
  ASSERT_TRUE(w.stepUntil([&] { return w.grell().state() != GrellState::OPENING_DOOR; }, 6));
  w.step(20);
  EXPECT_EQ(c.door->state, openState::CLOSED_BY_KEY);
  EXPECT_TRUE(doorStates(w).empty());
  EXPECT_TRUE(firstTime(w, "sound", {{"name", "flickDoor"}}).has_value());
}

// ---- Through the doorway on a patrol -------------------------------------------------------

struct PatrolOutcome {
  bool closedBehind = false;
  bool endedBehind = false;
  double routineSeconds = 0;  // from OPENING_DOOR to the handover after closing
  double passSeconds = 0;     // the walk-through tween
};

PatrolOutcome patrolOnce(std::uint64_t seed, const json& doorParams) {
  Corridor c;
  GrellDoorWorld w(corridor(c, doorParams, seed));
  w.placeGrell({0, 0, 4}, 180);
  w.patrolTo(*c.goal);
  EXPECT_TRUE(w.stepUntil([&] { return w.grell().state() == GrellState::OPENING_DOOR; }, 10));
  const double began = w.now();
  w.step(25);
  PatrolOutcome o;
  const auto states = doorStates(w);
  o.closedBehind = states.size() == 4 && states[2] == "CLOSING grell" && states[3] == "CLOSED grell";
  o.endedBehind = w.grellFeet().z < -3.0f;
  EXPECT_TRUE(states.size() >= 2 && states[0] == "OPENING grell" && states[1] == "OPENED grell");
  if (o.closedBehind) {
    // The hand-over after closing: back on the patrol 0.3 s after the door was touched.
    if (auto closing = firstTime(w, "door", {{"state", "CLOSING"}})) o.routineSeconds = *closing + 0.3 - began;
    const engine::Transform* front = c.door->openPositionForEnemie[0].get();
    const engine::Transform* back = c.door->openPositionForEnemie[1].get();
    o.passSeconds = 1.5 * glm::distance(front->position(), back->position());
  }
  return o;
}

TEST(GrellDoors, OnAPatrolItWalksThroughATwoSidedDoorAndClosesItBehindSevenTimesInTen) {
  constexpr int kRuns = 40;
  int closed = 0;
  for (std::uint64_t seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PatrolOutcome o = patrolOnce(seed, json::object());
    EXPECT_TRUE(o.endedBehind) << "the patrol goes on to its goal either way";
    if (!o.closedBehind) continue;
    ++closed;
    // 0.3 s, the walk, 0.5 s standing, the 0.5 s turn, the open clip, 0.3 s.
    EXPECT_GE(o.routineSeconds, 1.0 + kOpenClip + 0.3 + o.passSeconds + 0.5 + 0.5 + kOpenClip + 0.3 - 0.05);
  }
  // Binomial(40, 0.7): 99.9 % of runs lie within 19..37.
  EXPECT_GE(closed, 19);
  EXPECT_LE(closed, 37);
  EXPECT_LT(closed, kRuns) << "some patrols leave the door open";
}

TEST(GrellDoors, ADoorWithOneEnterPointIsNeverWalkedThrough) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PatrolOutcome o = patrolOnce(seed, {{"enterPoints", json::array({"../EnterFront"})}});
    EXPECT_FALSE(o.closedBehind);
    EXPECT_TRUE(o.endedBehind) << "the patrol walks on through the open door";
  }
}

// Both leaves move as the Grell's: it neither hears its own hand on the other leaf nor takes
// it for the player shutting a door beside it.
TEST(GrellDoors, BothLeavesOfADoubleDoorMoveAsTheGrellsOwn) {
  int closedBehind = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::GameObject* pair = nullptr;
    engine::Transform* goal = nullptr;
    GrellDoorWorld w({.seed = seed, .layout = [&](GrellDoorWorld& g) {
      g.wallWithDoorway(0, -12, 12, 0, 1.8f);
      pair = g.spawn("Doors/DoubleDoor", {0, 0, 0});
      goal = g.marker("Goal", {0, 0, -5});
    }});
    w.placeGrell({0.45f, 0, 4}, 180);
    w.patrolTo(*goal);
    w.step(25);
    const auto leafStates = doorStates(w);
    ASSERT_GE(leafStates.size(), 4u) << "both leaves opened";
    for (const std::string& s : leafStates) EXPECT_NE(s.find("grell"), std::string::npos) << s;
    EXPECT_TRUE(w.eventsNamed("noise").empty()) << "no noise reported to it";
    const auto states = w.grellStates();
    EXPECT_EQ(std::count(states.begin(), states.end(), "OPEN_DOOR>OPENING_DOOR"), 1);
    for (const std::string& s : states) EXPECT_EQ(s.find("HEAR_NOISE"), std::string::npos) << s;
    EXPECT_EQ(w.grell().targetType, game::GrellTarget::RANDOM);
    closedBehind += leafStates.size() == 8;
    EXPECT_TRUE(leafStates.size() == 4 || leafStates.size() == 8);
  }
  EXPECT_GT(closedBehind, 0);
}

// ---- The player hiding behind the door ----------------------------------------------------

TEST(GrellDoors, AWardrobeHidingThePlayerIsOpenedAfterOneFrameAndHeIsCaught) {
  KRV_OpenCloseBehaviour* leaf = nullptr;
  engine::GameObject* wardrobe = nullptr;
  GrellDoorWorld w({.layout = [&](GrellDoorWorld& g) {
    wardrobe = g.spawn("Doors/Wardrobe", {0, 0, -3});
    leaf = g.door(wardrobe);
  }});
  auto* hide = wardrobe->transform().find("Inside")->gameObject().AddComponent<game::KRV_HiddenElement>();
  hide->door = leaf;
  game::KRV_MyController& player = w.player();
  player.transform().setPosition(wardrobe->transform().position() + engine::Vec3(0, 0.7f, 0));
  player.isHidden = true;
  player.currentHide = hide;
  hide->isHiddenHere = true;

  w.placeGrell({0, 0, 3}, 180);
  w.grell().sawPlayerHiding = true;
  w.grell().StartFollowingLastSeenPosition();
  ASSERT_TRUE(w.stepUntil([&] { return w.grell().state() == GrellState::OPENING_DOOR; }, 10));
  const double began = w.now();
  ASSERT_TRUE(w.stepUntil([&] { return leaf->state == openState::OPENING; }, 5));
  EXPECT_NEAR(w.now() - began, GrellDoorWorld::kFrame + kOpenClip, 2 * GrellDoorWorld::kFrame)
      << "one frame's pause instead of a second";
  EXPECT_EQ(w.grell().state(), GrellState::ATTACK);
  EXPECT_TRUE(firstTime(w, "capture", {{"phase", "start"}}).has_value());
  const auto states = w.grellStates();
  EXPECT_NE(std::find(states.begin(), states.end(), "FOLLOWING_LAST_SEEN_POSITION>GO_TO_DOOR"), states.end());
}

}  // namespace
}  // namespace doortest
