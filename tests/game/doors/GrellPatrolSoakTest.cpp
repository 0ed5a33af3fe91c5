// Thirty game minutes of the Grell patrolling a small school whose rooms are
// closed by doors of every sort (two-sided, one-sided, locked, randomly locked,
// double, one left open), with nobody else about: it must keep going through
// them without ever standing stuck at a door.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GrellDoorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace doortest {
namespace {

using game::GrellState;
using game::KRV_OpenCloseBehaviour;
using json = nlohmann::json;

constexpr float kWallHigh = 2.6f;
constexpr float kWallThick = 0.2f;

struct Gap {
  float at;
  float width;
};

// A wall along x (at z) or along z (at x) from `from` to `to`, open at the gaps.
void wallWithGaps(GrellDoorWorld& g, bool alongX, float line, float from, float to, std::vector<Gap> gaps) {
  std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.at < b.at; });
  float start = from;
  auto piece = [&](float a, float b) {
    if (b - a < 0.01f) return;
    const float mid = (a + b) / 2;
    if (alongX) {
      g.wall({mid, kWallHigh / 2, line}, {b - a, kWallHigh, kWallThick});
    } else {
      g.wall({line, kWallHigh / 2, mid}, {kWallThick, kWallHigh, b - a});
    }
  };
  for (const Gap& gap : gaps) {
    piece(start, gap.at - gap.width / 2);
    start = gap.at + gap.width / 2;
  }
  piece(start, to);
}

struct School {
  std::vector<KRV_OpenCloseBehaviour*> doors;
};

// Corridor z in [-2, 2] along x in [-14, 14], cut in two by a double door at x = 0; four
// rooms to the north, two to the south joined by their own door.
void buildSchool(GrellDoorWorld& g, School& s) {
  using P = game::KRV_PositionPlace;
  wallWithGaps(g, true, 9.1f, -14.2f, 14.2f, {});
  wallWithGaps(g, true, -9.1f, -14.2f, 14.2f, {});
  wallWithGaps(g, false, -14.1f, -9.2f, 9.2f, {});
  wallWithGaps(g, false, 14.1f, -9.2f, 9.2f, {});
  wallWithGaps(g, true, 2, -14, 14, {{-10.5f, 1.0f}, {-3.5f, 1.0f}, {3.5f, 1.0f}, {10.5f, 1.8f}});
  wallWithGaps(g, true, -2, -14, 14, {{-7, 1.0f}, {7, 1.0f}});
  for (float x : {-7.0f, 0.0f, 7.0f}) wallWithGaps(g, false, x, 2, 9, {});
  wallWithGaps(g, false, 0, -9, -2, {{-5.5f, 1.0f}});
  wallWithGaps(g, false, 0, -2, 2, {{0, 1.8f}});

  auto add = [&](KRV_OpenCloseBehaviour* d) {
    if (d) s.doors.push_back(d);
  };
  // North doors face the corridor (their front, +Z of the root, points south: yaw 180).
  add(g.door(g.spawn("Doors/Door", {-10.5f, 0, 2}, json::object(), 180)));
  add(g.door(g.spawn("Doors/Door", {-3.5f, 0, 2}, {{"state", "CLOSED_BY_KEY"}}, 180)));
  add(g.door(g.spawn("Doors/Door", {3.5f, 0, 2}, {{"enterPoints", json::array({"../EnterFront"})}}, 180)));
  engine::GameObject* north4 = g.spawn("Doors/DoubleDoor", {10.5f, 0, 2}, json::object(), 180);
  add(g.door(north4, "Left/Leaf"));
  add(g.door(north4, "Right/Leaf"));
  add(g.door(g.spawn("Doors/Door", {-7, 0, -2})));
  add(g.door(g.spawn("Doors/Door", {7, 0, -2}, {{"state", "OPENED"}})));
  add(g.door(g.spawn("Doors/Door", {0, 0, -5.5f}, {{"randomLock", true}}, 90)));
  engine::GameObject* middle = g.spawn("Doors/DoubleDoor", {0, 0, 0}, json::object(), 90);
  add(g.door(middle, "Left/Leaf"));
  add(g.door(middle, "Right/Leaf"));

  g.world().CreateObject("Positions")->AddComponent<game::KRV_PositionsController>();
  struct Area {
    P place;
    std::vector<engine::Vec3> points;  // the first is the centre
  };
  const Area areas[] = {
      {P::FLOOR1_PASS1, {{-8, 0, 0}, {-12.5f, 0, 0.5f}, {-4, 0, -0.8f}}},
      {P::FLOOR1_PASS2, {{8, 0, 0}, {12.5f, 0, -0.5f}, {4, 0, 0.8f}}},
      {P::CLASSROOM1, {{-10.5f, 0, 6}, {-12.5f, 0, 8}, {-8.5f, 0, 4}}},
      {P::CLASSROOM2, {{-3.5f, 0, 6}, {-5.5f, 0, 7.5f}, {-1.5f, 0, 4}}},
      {P::KITCHEN_BIG, {{3.5f, 0, 6}, {1.5f, 0, 8}, {5.5f, 0, 4}}},
      {P::GYM, {{10.5f, 0, 6}, {12.5f, 0, 8}, {8.5f, 0, 4}}},
      {P::BATHS, {{-7, 0, -6}, {-12, 0, -8}, {-2, 0, -4}}},
      {P::HEADS_ROOM, {{7, 0, -6}, {12, 0, -4}, {2, 0, -8}}},
  };
  int n = 0;
  for (const Area& a : areas) {
    for (std::size_t i = 0; i < a.points.size(); ++i) {
      engine::GameObject* o = g.world().CreateObject("Zone" + std::to_string(n++));
      o->transform().setPosition(a.points[i]);
      auto* pb = o->AddComponent<game::KRV_PositionBehaviour>();
      pb->place = a.place;
      pb->type = game::KRV_PositionType::COMUN;
      pb->isCenter = i == 0;
    }
  }
}

TEST(GrellPatrol, ThirtyMinutesThroughClosedDoorsWithoutGettingStuck) {
  School school;
  GrellDoorWorld w({.difficulty = 1, .seed = 2024, .floor = {30, 20}, .layout = [&](GrellDoorWorld& g) {
    buildSchool(g, school);
  }});
  ASSERT_EQ(school.doors.size(), 10u);
  // The Grell starts in the west corridor and chooses its own patrols from its first idle on.
  w.placeGrell({-12, 0, 0}, 90);

  constexpr double kMinutes = 30;
  const auto& nav = w.world().service<engine::NavMeshSurface>();
  std::map<std::string, double> longestStay;
  std::string state = game::grellStateName(w.grell().state());
  double since = w.now();
  double doorRoutineBegan = -1;
  double longestDoorRoutine = 0;
  int doorRoutines = 0;
  double longestNearOneDoor = 0;
  const KRV_OpenCloseBehaviour* nearDoor = nullptr;
  double nearSince = 0;
  double offMesh = 0;
  std::size_t seen = 0;
  int frames = 0;

  while (w.now() < kMinutes * 60) {
    w.step(GrellDoorWorld::kFrame);
    ++frames;
    const auto& events = w.events();
    for (; seen < events.size(); ++seen) {
      const GrellEvent& e = events[seen];
      if (e.name != "grell") continue;
      longestStay[state] = std::max(longestStay[state], e.t - since);
      state = e.fields["state"].get<std::string>();
      since = e.t;
    }
    // The door routine, from its start to its end, whoever ends it.
    const bool inRoutine = w.grell().IsRoutineRunning("OpeningDoor");
    if (inRoutine && doorRoutineBegan < 0) {
      doorRoutineBegan = w.now();
      ++doorRoutines;
    } else if (!inRoutine && doorRoutineBegan >= 0) {
      longestDoorRoutine = std::max(longestDoorRoutine, w.now() - doorRoutineBegan);
      doorRoutineBegan = -1;
    }
    if (frames % 15) continue;
    // Standing within 1.5 m of one door for long means being stuck at it.
    const engine::Vec3 feet = w.grellFeet();
    const KRV_OpenCloseBehaviour* closest = nullptr;
    for (const KRV_OpenCloseBehaviour* d : school.doors) {
      if (glm::distance(d->movingPart()->position() * engine::Vec3(1, 0, 1), feet * engine::Vec3(1, 0, 1)) < 1.5f)
        closest = d;
    }
    if (closest != nearDoor) {
      nearDoor = closest;
      nearSince = w.now();
    } else if (closest) {
      longestNearOneDoor = std::max(longestNearOneDoor, w.now() - nearSince);
    }
    if (auto p = nav.NearestPoint(feet, 1.0f); !p || glm::distance(*p, feet) > 0.5f) offMesh += 0.25;
  }

  int opened = 0;
  int closedBehind = 0;
  int forced = 0;
  for (const GrellEvent& e : w.eventsNamed("door")) {
    if (e.fields["by"] != "grell") continue;
    opened += e.fields["state"] == "OPENING";
    closedBehind += e.fields["state"] == "CLOSING";
    forced += e.fields["from"] == "CLOSED_BY_KEY";
  }
  std::printf("[ soak     ] %d door routines; %d doors opened, %d closed behind, %d locks forced by the Grell in %.0f min\n",
              doorRoutines, opened, closedBehind, forced, kMinutes);
  std::printf("[ soak     ] longest door routine %.2f s; longest near one door %.2f s; off the mesh %.2f s\n",
              longestDoorRoutine, longestNearOneDoor, offMesh);
  for (const auto& [name, seconds] : longestStay) std::printf("[ soak     ]   longest %-30s %7.2f s\n", name.c_str(), seconds);
  RecordProperty("longest_door_routine_s", std::to_string(longestDoorRoutine));

  EXPECT_GE(opened, 8) << "the patrol went through closed doors";
  EXPECT_GE(closedBehind, 3) << "and shut some behind it";
  EXPECT_GE(forced, 1) << "the locked door was forced";
  // The longest routine a door can ask for: a second standing, the locked door's clip, the
  // walk through, the pause and turn, the open clip, and the last wait (about 9.4 s here).
  EXPECT_LE(longestDoorRoutine, 12.0);
  EXPECT_LE(longestStay["OPENING_DOOR"], 12.0);
  EXPECT_LE(longestStay["OPEN_DOOR"], 0.25);
  // The look-ahead may find a door ahead of a far way point; the walk to it is bounded by the plan.
  EXPECT_LE(longestStay["GO_TO_DOOR"], 40.0);
  EXPECT_LE(longestNearOneDoor, 30.0) << "stuck at a door";
  EXPECT_EQ(offMesh, 0.0);
}

}  // namespace
}  // namespace doortest
