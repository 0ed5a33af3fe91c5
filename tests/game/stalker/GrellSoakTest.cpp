// A long headless run of the Grell in a school built from scene files: the
// Grell prefab, the player prefab hidden in the start room, walls, doorways
// and the area markers. The Grell must keep patrolling: no state held longer
// than its routines allow, and its feet always on the walkable mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/RegisterCoreComponents.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/stalker/RegisterStalkerComponents.h"
#include "game/world/RegisterTouchableComponents.h"

namespace test {
namespace {

using game::GrellState;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSoakSeconds = 30 * 60;

// The longest a state may last with the player out of reach. An idle period
// is at most the longest idle clip (3.5 s) and chains with chance 0.3, so a
// minute of idling is a chain of 17 (about 1e-9); a patrol leg crosses the
// school (about 35 m of path at 1.4 m/s) in well under a minute.
const std::map<GrellState, double> kLongestAllowed = {
    {GrellState::NONE, 0.5},           {GrellState::IDLE, 60.0},          {GrellState::RANDOM_WAY, 60.0},     {GrellState::LOOKING_AROUND, 5.0},
    {GrellState::HEAR_NOISE, 2.5},     {GrellState::SEEN_PLAYER, 1.0},     {GrellState::OPEN_DOOR, 0.5},
    {GrellState::OPENING_DOOR, 12.0},  {GrellState::GO_TO_DOOR, 60.0},
};

TEST(GrellSoak, ThirtyGameMinutesOfPatrolWithThePlayerHidden) {
  game::KRV_VariablesGlobales::ResetToDefaults();
  engine::ComponentRegistry registry;
  engine::registerEngineComponents(registry);
  game::registerCoreComponents(registry);
  game::registerTouchableComponents(registry);
  game::registerPlayerComponents(registry);
  game::registerStalkerComponents(registry);
  engine::SceneLibrary library(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  ASSERT_TRUE(library.loadIndex(&error)) << error;
  const std::string file = std::string(GRELL_TEST_SOURCE_DIR) + "/data/GrellSoakSchool.json";

  auto world = std::make_unique<engine::World>();
  world->log().setEchoToStderr(false);
  world->service<engine::Application>().openStore("");
  int captures = 0;
  world->service<engine::EventStream>().addListener([&](const std::string& name, const auto&) {
    if (name == "capture") ++captures;
  });
  world->setBuildTable({"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"});
  world->setSceneLoader([&](engine::World& w, const std::string&, std::string& why) {
    return library.loadFile(w, file, why);
  });
  ASSERT_TRUE(world->LoadSceneNow("KRV_School Scene", &error)) << error;
  ASSERT_NE(game::KRV_ZombieBehaviour::instance, nullptr);
  ASSERT_NE(game::KRV_PlayersManager::CurrentChild(), nullptr);
  game::KRV_ZombieBehaviour& grell = *game::KRV_ZombieBehaviour::instance;
  game::KRV_MyController& player = *game::KRV_PlayersManager::CurrentChild();
  player.isHidden = true;
  const auto& surface = world->service<engine::NavMeshSurface>();
  ASSERT_TRUE(surface.hasMesh());

  std::map<GrellState, double> longest;
  std::map<GrellState, int> entered;
  GrellState current = grell.state();
  double since = 0;
  int offMesh = 0;
  int legs = 0;
  std::set<std::string> reached;
  double walked = 0;
  engine::Vec3 last = grell.transform().position();
  const long frames = static_cast<long>(kSoakSeconds / kFrame);
  for (long f = 0; f < frames; ++f) {
    world->step(kFrame);
    const double t = world->time().time();
    if (grell.state() != current) {
      longest[current] = std::max(longest[current], t - since);
      if (current == GrellState::RANDOM_WAY && grell.state() == GrellState::IDLE) {
        ++legs;
        if (grell.currentRandomPoint) reached.insert(grell.currentRandomPoint->gameObject().name());
      }
      current = grell.state();
      entered[current]++;
      since = t;
    }
    if (f % 30 == 0) {
      const engine::Vec3 feet = grell.feetPosition->position();
      if (!surface.NearestPoint(feet, 0.5f)) {
        ++offMesh;
        std::printf("[ soak     ] off the mesh at %.2f s: feet %.2f %.2f %.2f, %s\n", t, feet.x, feet.y, feet.z,
                    game::grellStateName(grell.state()));
      }
      const engine::Vec3 at = grell.transform().position();
      walked += std::hypot(at.x - last.x, at.z - last.z);
      last = at;
    }
  }
  longest[current] = std::max(longest[current], world->time().time() - since);

  std::printf("[ soak     ] %.0f game s, %d patrol legs, %.0f m walked, %d off-mesh samples\n", kSoakSeconds, legs,
              walked, offMesh);
  for (const auto& [state, seconds] : longest)
    std::printf("[ soak     ] %-30s longest %6.2f s, entered %d times\n", game::grellStateName(state), seconds,
                entered[state]);

  EXPECT_EQ(offMesh, 0);
  EXPECT_EQ(captures, 0);
  EXPECT_GT(legs, 60);
  // With no ritual piece placed it patrols the common zones only, and the gym
  // stays shut until the school opens: the corridor's nine markers.
  EXPECT_EQ(reached.size(), 9u);
  for (const std::string& point : reached) EXPECT_EQ(point.rfind("FLOOR1_PASS", 0), 0u) << point;
  for (const auto& [state, seconds] : longest) {
    auto allowed = kLongestAllowed.find(state);
    ASSERT_NE(allowed, kLongestAllowed.end()) << "unexpected state " << game::grellStateName(state);
    EXPECT_LE(seconds, allowed->second) << game::grellStateName(state);
  }
  world.reset();
  EXPECT_EQ(game::KRV_ZombieBehaviour::instance, nullptr);
}

}  // namespace
}  // namespace test
