// Long headless runs of the Grell in schools built from scene files: the
// miniature school of this folder (walls and doorways, no doors) and the
// game's own school level (two floors, stairs, doors, crawl spaces), each
// with the player hidden. The Grell must keep patrolling: no state held longer
// than its routines allow, and its feet always on the walkable mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "SceneFileWorld.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSoakSeconds = 30 * 60;

// The longest a state may last with the player out of reach. An idle period
// is at most the longest idle clip (3.5 s) and chains with chance 0.3, so a
// minute of idling is a chain of 17 (about 1e-9); a patrol leg crosses a
// school floor in well under a minute, and one that stops making headway is
// given up after four seconds. A door routine is its waits plus the walk
// through and the closing behind. NONE is the tenth of a second before the
// Grell's own first reset.
const std::map<GrellState, double> kLongestAllowed = {
    {GrellState::NONE, 0.5},          {GrellState::IDLE, 60.0},       {GrellState::RANDOM_WAY, 60.0},
    {GrellState::LOOKING_AROUND, 5.0}, {GrellState::HEAR_NOISE, 2.5}, {GrellState::OPEN_DOOR, 0.5},
    {GrellState::OPENING_DOOR, 12.0},  {GrellState::GO_TO_DOOR, 30.0}, {GrellState::FOLLOWING_LAST_HEARD_POSITION, 60.0},
};

struct SoakResult {
  std::map<GrellState, double> longest;
  std::map<GrellState, int> entered;
  std::set<std::string> reached;
  int legs = 0;
  int offMesh = 0;
  int captures = 0;
  double walked = 0;
};

class Soak {
 public:
  Soak() {
    world().service<engine::EventStream>().addListener([this](const std::string& name, const auto&) {
      if (name == "capture") ++result_.captures;
    });
  }

  engine::World& world() { return scenes_.world(); }
  engine::SceneLibrary& library() { return scenes_.library(); }

  // Runs the loaded scene for the soak's length and gathers what the Grell did.
  SoakResult run(const char* label) {
    engine::World& w = world();
    game::KRV_ZombieBehaviour* g = game::KRV_ZombieBehaviour::instance;
    EXPECT_NE(g, nullptr);
    EXPECT_NE(game::KRV_PlayersManager::CurrentChild(), nullptr);
    if (!g || !game::KRV_PlayersManager::CurrentChild()) return result_;
    game::KRV_ZombieBehaviour& grell = *g;
    game::KRV_MyController& player = *game::KRV_PlayersManager::CurrentChild();
    const auto& surface = w.service<engine::NavMeshSurface>();
    EXPECT_TRUE(surface.hasMesh());

    GrellState current = grell.state();
    double since = 0;
    engine::Vec3 last = grell.transform().position();
    const long frames = static_cast<long>(kSoakSeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
      // A new day puts the player back in the start room; he hides there at once.
      player.isHidden = true;
      w.step(kFrame);
      const double t = w.time().time();
      if (grell.state() != current) {
        result_.longest[current] = std::max(result_.longest[current], t - since);
        if (current == GrellState::RANDOM_WAY && grell.state() == GrellState::IDLE) {
          ++result_.legs;
          if (grell.currentRandomPoint) result_.reached.insert(grell.currentRandomPoint->gameObject().path());
        }
        current = grell.state();
        result_.entered[current]++;
        since = t;
      }
      if (f % 30 == 0) {
        const engine::Vec3 feet = grell.feetPosition->position();
        // The tile-cache mesh has no detail layer: over a flight of stairs its flat polygon can lie
        // up to about 0.6 m under the treads the body walks on. On the mesh therefore means a mesh
        // point within 0.5 m across and 0.6 m up or down.
        const auto onMesh = surface.NearestPoint(feet, 0.6f);
        if (!onMesh || std::hypot(onMesh->x - feet.x, onMesh->z - feet.z) > 0.5f) {
          ++result_.offMesh;
          std::printf("[ soak     ] %s: off the mesh at %.2f s: feet %.2f %.2f %.2f, %s\n", label, t, feet.x, feet.y,
                      feet.z, game::grellStateName(grell.state()));
        }
        const engine::Vec3 at = grell.transform().position();
        result_.walked += std::hypot(at.x - last.x, at.z - last.z);
        last = at;
      }
    }
    result_.longest[current] = std::max(result_.longest[current], w.time().time() - since);

    std::printf("[ soak     ] %s: %.0f game s, %d patrol legs to %zu points, %.0f m walked, %d off-mesh samples\n",
                label, kSoakSeconds, result_.legs, result_.reached.size(), result_.walked, result_.offMesh);
    for (const auto& [state, seconds] : result_.longest)
      std::printf("[ soak     ] %s: %-30s longest %6.2f s, entered %d times\n", label, game::grellStateName(state),
                  seconds, result_.entered[state]);
    return result_;
  }

 private:
  SceneFileWorld scenes_;
  SoakResult result_;
};

void expectKeptPatrolling(const SoakResult& r, int minimumLegs) {
  EXPECT_EQ(r.offMesh, 0);
  EXPECT_EQ(r.captures, 0);
  EXPECT_GT(r.legs, minimumLegs);
  for (const auto& [state, seconds] : r.longest) {
    auto allowed = kLongestAllowed.find(state);
    ASSERT_NE(allowed, kLongestAllowed.end()) << "unexpected state " << game::grellStateName(state);
    EXPECT_LE(seconds, allowed->second) << game::grellStateName(state);
  }
}

TEST(GrellSoak, ThirtyGameMinutesInTheMiniatureSchool) {
  Soak soak;
  const std::string file = std::string(GRELL_TEST_SOURCE_DIR) + "/data/GrellSoakSchool.json";
  soak.world().setBuildTable({"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"});
  soak.world().setSceneLoader([&](engine::World& w, const std::string&, std::string& why) {
    return soak.library().loadFile(w, file, why);
  });
  std::string error;
  ASSERT_TRUE(soak.world().LoadSceneNow("KRV_School Scene", &error)) << error;
  const SoakResult r = soak.run("miniature school");
  expectKeptPatrolling(r, 60);
  // With no ritual piece placed it patrols the common zones only, and the gym
  // stays shut until the school opens: the corridor's nine markers.
  EXPECT_EQ(r.reached.size(), 9u);
  for (const std::string& point : r.reached) EXPECT_NE(point.find("FLOOR1_PASS"), std::string::npos) << point;
}

TEST(GrellSoak, ThirtyGameMinutesInTheSchoolLevel) {
  Soak soak;
  soak.library().install(soak.world());
  std::string error;
  ASSERT_TRUE(soak.world().LoadSceneNow("KRV_School Scene", &error)) << error;
  // The level is built without the Grell so far; it joins the way a scene would hold it.
  if (!game::KRV_ZombieBehaviour::instance) {
    ASSERT_NE(soak.library().Instantiate(soak.world(), "Grell/Grell", &error), nullptr) << error;
  }
  const SoakResult r = soak.run("school level");
  expectKeptPatrolling(r, 30);
  EXPECT_GE(r.reached.size(), 5u);
}

}  // namespace
}  // namespace test
