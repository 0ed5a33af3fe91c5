// Both creatures in the real school, in process and seeded: the Grell and its
// copy Ysolde, who waits frozen in her cell until the gym's trap sets her
// loose. Their patrol legs must lead somewhere, and neither may stand wedged
// in a walk.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFileWorld.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace test {
namespace {

using game::GrellState;
using game::KRV_ZombieBehaviour;

constexpr float kFrame = 1.0f / 60.0f;

// What one creature did over a run.
struct Track {
  std::string name;
  int stateChanges = 0;
  int legs = 0;
  /// Legs that ended in an idle at once, away from their point: the patrol gave up on them unwalked.
  int droppedLegs = 0;
  double walked = 0;
  double walkedOnLegs = 0;
};

class SchoolRun {
 public:
  SchoolRun(unsigned seed, int difficulty) : scenes_(difficulty, seed) {
    std::string error;
    scenes_.library().install(world());
    EXPECT_TRUE(world().LoadSceneNow("KRV_School Scene", &error)) << error;
    grell_ = KRV_ZombieBehaviour::instance;
    if (engine::GameObject* y = world().Find("Ysolde")) ysolde_ = y->GetComponent<KRV_ZombieBehaviour>();
  }

  engine::World& world() { return scenes_.world(); }
  KRV_ZombieBehaviour* grell() { return grell_; }
  game::KRV_MyController* player() { return game::KRV_PlayersManager::CurrentChild(); }

  /// Both creatures stand still with no routine running: only what a test calls happens.
  void holdCreatures() {
    for (KRV_ZombieBehaviour* c : {grell_, ysolde_}) {
      if (c) c->BlockGrell();
    }
  }
  /// Puts the creature's feet at `feet`, facing `yawDegrees`, idle, with no path.
  void placeCreature(KRV_ZombieBehaviour& c, const engine::Vec3& feet, float yawDegrees) {
    const engine::Vec3 offset = c.feetPosition ? -c.feetPosition->localPosition() : engine::Vec3(0);
    c.Teleport(feet + offset);
    c.ClearDestination();
    c.transform().setEulerAngles({0, yawDegrees, 0});
    c.setState(GrellState::IDLE);
    c.canSeePlayer = false;
    sync();
  }
  void placePlayer(const engine::Vec3& feet, float yawDegrees) {
    game::KRV_MyController& p = *player();
    p.transform().setPosition(feet - p.feetPosition->localPosition());
    p.transform().setEulerAngles({0, yawDegrees, 0});
    p.isHidden = false;
    sync();
  }
  void sync() { world().service<engine::PhysicsWorld>().SyncTransforms(); }
  void step(double seconds) {
    for (long f = 0, n = std::lround(seconds / kFrame); f < n; ++f) world().step(kFrame);
  }
  KRV_ZombieBehaviour* ysolde() { return ysolde_; }

  // Steps `seconds` with the player kept hidden where he stands, and tracks both creatures.
  // A patrol leg can begin and end within one frame, so the changes are read off the
  // creatures' own state events, not sampled.
  std::vector<Track> run(double seconds) {
    std::vector<Watch> watches;
    for (KRV_ZombieBehaviour* c : {grell_, ysolde_}) {
      if (c) watches.push_back(Watch{c, {c->gameObject().name()}, 0, feet(*c), 0});
    }
    auto& stream = world().service<engine::EventStream>();
    const int listener = stream.addListener([&](const std::string& name, const engine::EventStream::Fields& e) {
      if (name != "grell") return;
      for (Watch& w : watches) {
        if (e["object"] == w.track.name) w.changed(e["state"], e["from"], world().time().time());
      }
    });
    game::KRV_MyController* player = game::KRV_PlayersManager::CurrentChild();
    const long frames = static_cast<long>(seconds / kFrame);
    for (long f = 0; f < frames; ++f) {
      if (player) player->isHidden = true;
      world().step(kFrame);
      for (Watch& w : watches) w.sample();
    }
    stream.removeListener(listener);
    std::vector<Track> out;
    for (Watch& w : watches) out.push_back(w.track);
    return out;
  }

 private:
  static engine::Vec3 feet(const KRV_ZombieBehaviour& c) {
    return c.feetPosition ? c.feetPosition->position() : c.transform().position();
  }

  struct Watch {
    KRV_ZombieBehaviour* creature;
    Track track;
    double since;
    engine::Vec3 last;
    double legWalked;

    void sample() {
      const engine::Vec3 now = feet(*creature);
      const double step = std::hypot(now.x - last.x, now.z - last.z);
      // A reset's teleport is no walk.
      if (step < 1.0) {
        track.walked += step;
        legWalked += step;
      }
      last = now;
    }

    void changed(const std::string& state, const std::string& from, double t) {
      ++track.stateChanges;
      if (from == "RANDOM_WAY" && state == "IDLE") {
        ++track.legs;
        track.walkedOnLegs += legWalked;
        const engine::Transform* point = creature->currentRandomPoint.get();
        const float away = point ? KRV_ZombieBehaviour::GetDistanceBetween(point->position(), feet(*creature)) : 0.0f;
        if (t - since < 0.25 && away > 1.0f) ++track.droppedLegs;
      }
      if (state == "RANDOM_WAY") legWalked = 0;
      since = t;
    }
  };

  SceneFileWorld scenes_;
  KRV_ZombieBehaviour* grell_ = nullptr;
  KRV_ZombieBehaviour* ysolde_ = nullptr;
};

// Every patrol leg is walked: a creature that no path leads from (Ysolde in
// her cell, off the mesh) stays idle instead of starting and dropping a leg
// each idle period, and the Grell's legs carry it across the school.
TEST(GrellInTheSchool, PatrolLegsLeadSomewhereForBothCreatures) {
  for (unsigned seed : {1u, 5u, 9u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SchoolRun school(seed, 1);
    ASSERT_NE(school.grell(), nullptr);
    ASSERT_NE(school.ysolde(), nullptr);
    ASSERT_NE(school.grell(), school.ysolde());
    const double seconds = 120;
    const std::vector<Track> tracks = school.run(seconds);
    ASSERT_EQ(tracks.size(), 2u);
    for (const Track& t : tracks) {
      std::printf("[ school   ] seed %u %s: %d state changes, %d legs (%d dropped), %.0f m walked, %.0f on legs\n", seed,
                  t.name.c_str(), t.stateChanges, t.legs, t.droppedLegs, t.walked, t.walkedOnLegs);
      EXPECT_EQ(t.droppedLegs, 0) << t.name;
    }
    const Track& grell = tracks[0];
    const Track& ysolde = tracks[1];
    // Walking at 1.4 m/s with idles between legs.
    EXPECT_GT(grell.walkedOnLegs, 40.0);
    EXPECT_GE(grell.legs, 2);
    EXPECT_GT(grell.walkedOnLegs / grell.legs, 3.0);
    // Frozen in her cell: the reset and her first idle, and then nothing.
    EXPECT_LE(ysolde.stateChanges, 4);
    EXPECT_LT(ysolde.walked, 0.5);
  }
}


// ---------------------------------------------------------------- sight

// The Grell's eye and the point of the player it aims at, above the feet. [Units: m]
constexpr float kGrellEyeAboveFeet = 0.75f + 0.7f;
constexpr float kPlayerAimAboveFeet = 1.2f - 0.2f;

// Its sight stops where the school's solid things stop a view, and nowhere else: for
// pairs of walkable points across both floors, the Grell's ray (its own mask, triggers
// included, as rays meet them) is blocked exactly where a ray against every solid
// collider (triggers left out) is. A wall, floor or door on a layer the mask leaves out
// would let it see through; a trigger or stray collider on a masked layer would blind it.
TEST(GrellInTheSchool, ItsSightStopsAtEverySolidThingAndAtNothingElse) {
  SchoolRun school(1, 1);
  ASSERT_NE(school.grell(), nullptr);
  school.world().step(kFrame);
  school.holdCreatures();
  engine::World& w = school.world();
  const KRV_ZombieBehaviour& grell = *school.grell();
  const auto& surface = w.service<engine::NavMeshSurface>();
  std::vector<engine::Vec3> points;
  for (float y : {0.0f, 3.6f}) {
    for (float x = -28; x <= 28; x += 1.0f) {
      for (float z = -12; z <= 12; z += 1.0f) {
        const auto n = surface.NearestPoint({x, y, z}, 0.4f);
        if (n && std::hypot(n->x - x, n->z - z) < 0.2f && std::fabs(n->y - y) < 0.5f) points.push_back(*n);
      }
    }
  }
  ASSERT_GT(points.size(), 1000u);
  // Layers of content/scenes/tags_and_layers.json: no view is stopped by the bodies or by
  // the crawl entrances' trigger volumes.
  const std::uint32_t player = 1u << 12;
  const std::uint32_t unseen = (1u << engine::PhysicsWorld::kIgnoreRaycastLayer) | player | (1u << 13) | (1u << 15);
  // The first collider on the way that is no creature's and not the player's.
  auto blocker = [&](const engine::Vec3& from, const engine::Vec3& to, std::uint32_t mask,
                     engine::QueryTriggerInteraction triggers) -> engine::GameObject* {
    for (const engine::RaycastHit& h : engine::PhysicsWorld::RaycastAll(w, from, to - from, glm::length(to - from), mask, triggers)) {
      if (!h.gameObject || h.gameObject->compareTag("Player")) continue;
      if (h.transform && h.transform->root()->gameObject().GetComponent<KRV_ZombieBehaviour>()) continue;
      return h.gameObject;
    }
    return nullptr;
  };
  int pairs = 0;
  std::map<std::string, int> seenThrough, blindedBy;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i % 2; j < points.size(); j += 2) {
      const engine::Vec3 from = points[i] + engine::Vec3(0, kGrellEyeAboveFeet, 0);
      const engine::Vec3 to = points[j] + engine::Vec3(0, kPlayerAimAboveFeet, 0);
      const float d = glm::length(to - from);
      if (d < 1 || d > grell.distanceToSeePlayer) continue;
      ++pairs;
      engine::GameObject* sight = blocker(from, to, grell.layersToCheckifSeePlayer & ~player, engine::QueryTriggerInteraction::Collide);
      engine::GameObject* solid = blocker(from, to, ~unseen, engine::QueryTriggerInteraction::Ignore);
      if (!sight && solid) ++seenThrough[solid->path()];
      if (sight && !solid) ++blindedBy[sight->path()];
    }
  }
  EXPECT_GT(pairs, 100000);
  for (const auto& [path, n] : seenThrough) ADD_FAILURE() << "the Grell sees through " << path << " (" << n << " views)";
  for (const auto& [path, n] : blindedBy) ADD_FAILURE() << "the Grell's sight is stopped by " << path << " (" << n << " views)";
}

struct SightCase {
  const char* name;
  int mode;
  engine::Vec3 grell;
  float grellYaw;
  engine::Vec3 player;
  /// Classroom 1's door stands open.
  bool doorOpen;
  bool sees;
  bool reacts;
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class GrellSightInTheSchool : public ::testing::TestWithParam<SightCase> {};

// One decision of the Grell, standing idle in the ground-floor corridor (or the stair hall),
// with the player placed: whether its ray reaches him, and whether it turns to the chase.
TEST_P(GrellSightInTheSchool, SeesByRangeAngleWallsAndDoors) {
  const SightCase& c = GetParam();
  SchoolRun school(1, c.mode);
  ASSERT_NE(school.grell(), nullptr);
  school.world().step(kFrame);
  school.holdCreatures();
  if (c.doorOpen) {
    engine::GameObject* leaf = school.world().Find("School/Floor1/Classroom1/Door/Leaf");
    ASSERT_NE(leaf, nullptr);
    auto* door = leaf->GetComponent<game::KRV_OpenCloseBehaviour>();
    ASSERT_NE(door, nullptr);
    door->Touched(false, false);
    school.step(3.0);
    ASSERT_EQ(door->state, game::openState::OPENED);
  }
  KRV_ZombieBehaviour& grell = *school.grell();
  school.placeCreature(grell, c.grell, c.grellYaw);
  school.placePlayer(c.player, c.grellYaw + 180);
  grell.IA();
  EXPECT_EQ(grell.canSeePlayer, c.sees);
  const bool reacted = grell.state() == GrellState::SEEN_PLAYER || grell.state() == GrellState::FOLLOWING_PLAYER;
  EXPECT_EQ(reacted, c.reacts) << game::grellStateName(grell.state());
}

// Corridor 1 runs along x at z = 0; Classroom 1's door is at (-9, 0, 2), its room north of it.
INSTANTIATE_TEST_SUITE_P(
    Table, GrellSightInTheSchool,
    ::testing::Values(
        SightCase{"TenMetresAheadInTheCorridor", 1, {-20, 0, 0}, 90, {-10, 0, 0}, false, true, true},
        SightCase{"BeyondItsFifteenMetres", 1, {-20, 0, 0}, 90, {-4, 0, 0}, false, false, false},
        SightCase{"HardestModeSevenMetres", 2, {-20, 0, 0}, 90, {-13, 0, 0}, false, true, true},
        SightCase{"HardestModeBeyondEight", 2, {-20, 0, 0}, 90, {-11, 0, 0}, false, false, false},
        SightCase{"BehindItSeenButNotNoticed", 1, {-20, 0, 0}, 90, {-26, 0, 0}, false, true, false},
        SightCase{"BehindItWithinTwoMetres", 1, {-20, 0, 0}, 90, {-21.5f, 0, 0}, false, true, true},
        SightCase{"ThroughAShutClassroomDoor", 1, {-9, 0, -1}, 0, {-9, 0, 4}, false, false, false},
        SightCase{"ThroughTheOpenedDoor", 1, {-9, 0, -1}, 0, {-9, 0, 4}, true, true, true},
        SightCase{"ThroughTheClassroomWall", 1, {-4, 0, -1}, 0, {-4, 0, 4}, false, false, false},
        SightCase{"UpThroughTheStairHallsUpperFloor", 1, {-20, 0, -1}, 45, {-13, 3.6f, 8}, false, false, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------- wedges

// A walk the Grell is making (it should move, may move and has a speed) in which its feet
// cover less than kWedgeDistance in kWedgeSeconds. [Units: m, s]
constexpr double kWedgeSeconds = 3.0;
constexpr double kWedgeDistance = 0.3;

bool walking(const KRV_ZombieBehaviour& c) {
  switch (c.state()) {
    case GrellState::RANDOM_WAY:
    case GrellState::GO_TO_DOOR:
    case GrellState::GO_TO_HIDE:
    case GrellState::GO_TO_PRAY:
    case GrellState::FOLLOWING_PLAYER:
    case GrellState::FOLLOWING_LAST_SEEN_POSITION:
    case GrellState::FOLLOWING_LAST_HEARD_POSITION:
      return c.shouldMove && c.canMove && c.maxSpeed > 0;
    default:
      return false;
  }
}

struct Wedge {
  double at;
  engine::Vec3 feet;
  std::string state;
};

struct WedgeRun {
  std::vector<Wedge> wedges;
  int captures = 0;
  double walked = 0;
  /// Distance and time covered walking on patrol and running after the player. [Units: m, s]
  double walkMetres = 0, walkSeconds = 0, runMetres = 0, runSeconds = 0;
};

// The Grell over `seconds` with the player hidden in the start room, or (wandering) put down
// at a common point of the school every 20 s and left standing there in the open. A capture
// is answered as a watched revive ad would be: the day goes on.
WedgeRun watchForWedges(SchoolRun& school, double seconds, bool wandering) {
  WedgeRun out;
  KRV_ZombieBehaviour& grell = *school.grell();
  game::KRV_MyController& player = *school.player();
  engine::World& w = school.world();
  // The areas' markers register as the scene starts.
  w.step(kFrame);
  const auto* areas = game::KRV_PositionsController::instance;
  std::vector<engine::Vec3> spots;
  for (const auto& area : areas->positions) {
    if (area.type != game::KRV_PositionType::COMUN) continue;
    for (const auto& point : area.points) {
      if (point) spots.push_back(point->position());
    }
  }
  double walkingSince = -1, lastMove = 0, attackSince = -1;
  engine::Vec3 anchor = grell.feetPosition->position(), last = anchor;
  const long frames = std::lround(seconds / kFrame);
  for (long f = 0; f < frames; ++f) {
    const double t = w.time().time();
    if (wandering && f % std::lround(20 / kFrame) == 0 && !spots.empty() && grell.state() != GrellState::ATTACK) {
      school.placePlayer(spots[static_cast<std::size_t>(w.random().range(0, static_cast<int>(spots.size())))], 0);
    }
    if (!wandering) player.isHidden = true;
    w.step(kFrame);
    if (grell.state() == GrellState::ATTACK) {
      if (attackSince < 0) {
        attackSince = t;
        ++out.captures;
      } else if (t - attackSince > 4 && game::KRV_GameUIController::instance) {
        game::KRV_GameUIController::instance->ReviveFunction();
      }
    } else {
      attackSince = -1;
    }
    const engine::Vec3 feet = grell.feetPosition->position();
    const double step = std::hypot(feet.x - last.x, feet.z - last.z);
    if (step < 1.0) {
      out.walked += step;
      if (walking(grell) && grell.state() == GrellState::RANDOM_WAY && grell.animState == game::ZombieAnimation::WALK) {
        out.walkMetres += step;
        out.walkSeconds += kFrame;
      } else if (walking(grell) && grell.state() == GrellState::FOLLOWING_PLAYER &&
                 grell.animState == game::ZombieAnimation::RUN) {
        out.runMetres += step;
        out.runSeconds += kFrame;
      }
    }
    last = feet;
    if (!walking(grell)) {
      walkingSince = -1;
      continue;
    }
    if (walkingSince < 0 || std::hypot(feet.x - anchor.x, feet.z - anchor.z) > kWedgeDistance) {
      walkingSince = walkingSince < 0 ? t : walkingSince;
      anchor = feet;
      lastMove = t;
      continue;
    }
    if (t - lastMove > kWedgeSeconds) {
      out.wedges.push_back({t, feet, game::grellStateName(grell.state())});
      std::printf("[ wedge    ] at %.1f s: %s, feet %.2f %.2f %.2f\n", t, game::grellStateName(grell.state()), feet.x,
                  feet.y, feet.z);
      lastMove = t;  // one report per stretch of kWedgeSeconds
    }
  }
  return out;
}

struct WedgeCase {
  unsigned seed;
  int mode;
  bool wandering;
};
void PrintTo(const WedgeCase& c, std::ostream* os) {
  *os << "seed " << c.seed << " mode " << c.mode << (c.wandering ? " wandering" : " hidden");
}

class GrellWedges : public ::testing::TestWithParam<WedgeCase> {};

TEST_P(GrellWedges, NoWalkStandsWedged) {
  const WedgeCase& c = GetParam();
  const char* minutes = std::getenv("GRELL_WEDGE_MINUTES");
  const double seconds = (minutes ? std::atof(minutes) : 2.0) * 60;
  SchoolRun school(c.seed, c.mode);
  ASSERT_NE(school.grell(), nullptr);
  const WedgeRun r = watchForWedges(school, seconds, c.wandering);
  std::printf("[ wedge    ] seed %u mode %d %s: %.0f game s, %.0f m walked, %d captures, %zu wedges; walk %.2f m/s over %.0f s, run %.2f m/s over %.0f s\n",
              c.seed, c.mode, c.wandering ? "wandering" : "hidden", seconds, r.walked, r.captures, r.wedges.size(),
              r.walkSeconds > 0 ? r.walkMetres / r.walkSeconds : 0.0, r.walkSeconds,
              r.runSeconds > 0 ? r.runMetres / r.runSeconds : 0.0, r.runSeconds);
  EXPECT_TRUE(r.wedges.empty());
  EXPECT_GT(r.walked, seconds * 0.3);
  // The mode's speeds, as far as the school lets the body make them: corners and the walk
  // clip's two speed events (0.45 and 1.05 m/s until the next decision) take their share.
  static constexpr double kWalk[3] = {1.0, 1.4, 2.0};
  static constexpr double kRun[3] = {2.0, 2.7, 3.5};
  if (r.walkSeconds > 20) {
    EXPECT_LE(r.walkMetres / r.walkSeconds, kWalk[c.mode] * 1.02);
    EXPECT_GE(r.walkMetres / r.walkSeconds, kWalk[c.mode] * 0.7);
  }
  if (r.runSeconds > 3) {
    EXPECT_LE(r.runMetres / r.runSeconds, kRun[c.mode] * 1.02);
    EXPECT_GE(r.runMetres / r.runSeconds, kRun[c.mode] * 0.85);
  }
}

// Three short runs in the suite; with GRELL_WEDGE_MINUTES set, seeds 1 to 10 in every mode, both ways.
std::vector<WedgeCase> wedgeCases() {
  if (!std::getenv("GRELL_WEDGE_MINUTES")) return {{1, 1, false}, {2, 0, true}, {3, 2, true}};
  std::vector<WedgeCase> all;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    for (int mode = 0; mode < 3; ++mode) {
      for (bool wandering : {false, true}) all.push_back({seed, mode, wandering});
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Table, GrellWedges, ::testing::ValuesIn(wedgeCases()),
                         [](const auto& tc) {
                           return "Seed" + std::to_string(tc.param.seed) + "Mode" + std::to_string(tc.param.mode) +
                                  (tc.param.wandering ? "Wandering" : "Hidden");
                         });

}  // namespace
}  // namespace test
