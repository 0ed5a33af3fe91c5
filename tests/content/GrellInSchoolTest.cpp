// The Grell in the real school, seeded: it keeps moving on patrol, a chase
// ends in a catch or a loss by its rules, nothing catches the player before
// the first day has begun or straight after a revive, and the dealt items lie
// quiet. The suite runs a few seeds; GRELL_LONG_SOAK=1 runs the full soaks and
// prints their figures.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "SchoolGrellRuns.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_PositionBehaviour.h"

namespace {

using namespace contenttest;

bool longSoak() { return LongSoakRequested(); }

TEST(GrellInSchool, PatrolsBothFloorsWithoutStandingStill) {
  const int seeds = longSoak() ? 8 : 1;
  const float seconds = longSoak() ? 600.0f : 150.0f;
  int worst = 0, givenUp = 0, runs = 0;
  for (int difficulty = 0; difficulty <= 2; ++difficulty) {
    for (int seed = 1; seed <= seeds; ++seed) {
      const PatrolFigures f = RunPatrol(static_cast<unsigned long long>(seed), difficulty, seconds);
      std::printf("[ patrol   ] difficulty %d seed %d: still %d s at (%.1f, %.1f, %.1f) %s, %d walks planned again, %d given up, floors %s%s, %d captures\n",
                  difficulty, seed, f.longestStill, f.stillAt.x, f.stillAt.y, f.stillAt.z, f.stillState.c_str(), f.replanned, f.givenUp,
                  f.groundFloor ? "ground " : "", f.upperFloor ? "upper" : "", f.captures);
      EXPECT_LE(f.longestStill, 15) << "difficulty " << difficulty << " seed " << seed;
      EXPECT_LT(f.givenUp * 600.0f / seconds, 3.0f) << "difficulty " << difficulty << " seed " << seed;
      if (longSoak()) {
        EXPECT_TRUE(f.groundFloor && f.upperFloor) << "difficulty " << difficulty << " seed " << seed;
      }
      worst = std::max(worst, f.longestStill);
      givenUp += f.givenUp;
      ++runs;
    }
  }
  std::printf("[ patrol   ] %d runs of %.0f s: longest still %d s, %d walks given up in all\n", runs, seconds, worst,
              givenUp);
}

TEST(GrellInSchool, EveryChaseEndsInACatchOrALoss) {
  const std::vector<engine::Vec3> spots = ChaseSpots();
  int frozen = 0, caught = 0, lost = 0, runs = 0;
  float worstNoHeadway = 0;
  for (int difficulty = 0; difficulty <= 2; ++difficulty) {
    for (std::size_t i = 0; i < spots.size(); ++i) {
      // The short version takes every third spot, a different third per difficulty.
      if (!longSoak() && (i + static_cast<std::size_t>(difficulty)) % 3 != 0) continue;
      const ChaseFigures f = RunChase(static_cast<unsigned long long>(i + 1), difficulty, spots[i], 30.0f);
      ++runs;
      if (f.end == ChaseEnd::Frozen) {
        ++frozen;
        std::printf("[ chase    ] difficulty %d from (%.1f, %.1f, %.1f): frozen, Grell at (%.1f, %.1f, %.1f)\n",
                    difficulty, spots[i].x, spots[i].y, spots[i].z, f.grellAt.x, f.grellAt.y, f.grellAt.z);
      }
      (f.end == ChaseEnd::Caught ? caught : lost) += f.end != ChaseEnd::Frozen;
      worstNoHeadway = std::max(worstNoHeadway, f.longestNoHeadway);
      EXPECT_NE(f.end, ChaseEnd::Frozen) << "difficulty " << difficulty << " from " << spots[i].x << ", " << spots[i].y
                                         << ", " << spots[i].z;
    }
  }
  std::printf("[ chase    ] %d chases: %d caught, %d lost, %d frozen; longest without headway %.1f s\n", runs, caught,
              lost, frozen, worstNoHeadway);
}

TEST(GrellInSchool, NothingCatchesThePlayerBeforeTheFirstDayBegins) {
  const int seeds = longSoak() ? 200 : 12;
  int bad = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const DayStartFigures f = RunDayStart(static_cast<unsigned long long>(seed), seed % 3, 8.0f);
    if (f.captures + f.attackClips + f.reviveOffers) {
      ++bad;
      std::printf("[ day one  ] seed %d: %d captures, %d attack clips, %d revive offers\n", seed, f.captures,
                  f.attackClips, f.reviveOffers);
    }
    EXPECT_EQ(f.captures, 0) << "seed " << seed;
    EXPECT_EQ(f.attackClips, 0) << "seed " << seed;
    EXPECT_EQ(f.reviveOffers, 0) << "seed " << seed;
  }
  std::printf("[ day one  ] %d seeds of the first 8 s: %d with a catch\n", seeds, bad);
}

TEST(GrellInSchool, ARevivedPlayerHasTimeToMove) {
  const int seeds = longSoak() ? 50 : 6;
  float shortest = 1e9f;
  int unfair = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const ReviveFigures f = RunRevive(static_cast<unsigned long long>(seed), seed % 3, 10.0f);
    ASSERT_TRUE(f.captured && f.revived) << "seed " << seed;
    if (f.controlBeforeCatch < 3.0f) {
      ++unfair;
      std::printf("[ revive   ] seed %d: caught again %.1f s after getting up, the Grell %.1f away\n", seed,
                  f.controlBeforeCatch, f.grellDistanceAtRevive);
    }
    shortest = std::min(shortest, f.controlBeforeCatch);
    EXPECT_GE(f.controlBeforeCatch, 3.0f) << "seed " << seed;
  }
  std::printf("[ revive   ] %d revives: %d caught within 3 s, shortest control %.1f s\n", seeds, unfair, shortest);
}

TEST(GrellInSchool, DealtItemsMakeNoImpactNoiseWhenNothingTouchesThem) {
  const int seeds = longSoak() ? 40 : 4;
  int total = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const ImpactFigures f = RunDealtItems(static_cast<unsigned long long>(seed), 10.0f);
    if (f.untouchedImpacts) {
      std::printf("[ items    ] seed %d: %d impact noises, first from %s\n", seed, f.untouchedImpacts,
                  f.firstItem.c_str());
    }
    total += f.untouchedImpacts;
    EXPECT_EQ(f.untouchedImpacts, 0) << "seed " << seed;
  }
  std::printf("[ items    ] %d seeds of 10 s: %d impact noises from untouched dealt items\n", seeds, total);
}

}  // namespace

namespace {

// Every area centre and patrol point, on the real school's mesh: a walkable
// point within the Grell's reach of it, and a complete path to every other of
// its part of the school, on its floor and across the stairs. The inner school
// waits behind the shutters, one on each floor, and its two floors meet only
// through the rest of the school. Closed doors cut nothing from the mesh; the
// Grell's door routine opens them on the way. The mesh keeps the body's own
// clearance from walls, so a path along it is one the body can walk.
TEST(GrellInSchool, EveryAreaPointIsReachableByTheGrellsBody) {
  contenttest::ContentWorld w;
  std::string error;
  ASSERT_TRUE(w.start("KRV_School Scene", error)) << error;
  w.runFor(1.0f);
  auto& surface = w.world().service<engine::NavMeshSurface>();
  ASSERT_TRUE(surface.hasMesh());
  ASSERT_NE(game::KRV_ZombieBehaviour::instance, nullptr);
  const auto* body = game::KRV_ZombieBehaviour::instance->gameObject().GetComponent<engine::CharacterController>();
  ASSERT_NE(body, nullptr);
  EXPECT_LE(body->radius + body->skinWidth, surface.settings.agentRadius + 1e-4f)
      << "the mesh must keep at least the body's width and skin from the walls";

  std::set<int> innerPlaces;
  std::vector<const game::KRV_PositionBehaviour*> points;
  for (const auto* p : w.world().FindObjectsOfType<game::KRV_PositionBehaviour>(true)) {
    points.push_back(p);
    if (p->isCenter && p->needSchoolOpened) innerPlaces.insert(static_cast<int>(p->place));
  }
  ASSERT_GT(points.size(), 60u);
  // The outer school is one part; each floor of the inner school is another.
  auto part = [&](const game::KRV_PositionBehaviour& p) {
    if (innerPlaces.count(static_cast<int>(p.place)) == 0) return 0;
    return p.transform().position().y > 2.0f ? 2 : 1;
  };
  const engine::NavMesh& mesh = surface.navMesh();
  int routes = 0;
  for (const auto* a : points) {
    const engine::Vec3 from = a->transform().position();
    EXPECT_TRUE(mesh.nearestPoint(from, game::KRV_ZombieBehaviour::kWalkableReach).has_value())
        << a->gameObject().path() << " lies off the mesh";
    for (const auto* b : points) {
      if (a == b || part(*a) != part(*b)) continue;
      std::vector<engine::Vec3> corners;
      EXPECT_EQ(mesh.findPath(from, b->transform().position(), corners), engine::NavPathStatus::Complete)
          << a->gameObject().path() << " -> " << b->gameObject().path();
      ++routes;
    }
  }
  std::printf("[ reach    ] %zu points, %d routes\n", points.size(), routes);
}

}  // namespace
