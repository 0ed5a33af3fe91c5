/*
 * Walks a NavAgent through a small scene whose navigation mesh is built from components, and
 * checks planning, walking, falling and re-planning. The fixture loads the scene through the
 * world's scene loader and keeps pointers to the agent, the door cut and the mesh surface. A test
 * then sets a destination or changes the cut, steps the world and compares positions with the path
 * completions that RecordingAgent has stored. A resized cut reaches the mesh through Refresh(), so
 * that call has to come before the step or query that relies on it. The NavSurface tests at the
 * end use worlds of their own, one without a mesh and one that calls Rebuild() itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCut.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMover.h"

using engine::GameObject;
using engine::NavAgent;
using engine::NavCut;
using engine::NavGeometry;
using engine::NavMeshSurface;
using engine::NavPathStatus;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records what it is told, the way the Grell builds on the agent.
class RecordingAgent : public NavAgent {
 public:
  // A snapshot from the moment a path was completed. It holds its own copy of the way points, so a
  // later re-plan does not alter it.
  struct Completion {
    long frame;
    Vec3 feet;
    std::vector<Vec3> wayPoints;
  };
  // The base class runs first, then the snapshot is taken. An override that left out the base call
  // would take away whatever the agent itself does on completion.
  void OnPathComplete() override {
    NavAgent::OnPathComplete();
    completions.push_back({world().time().frameCount(), feetPosition(), wayPoints()});
  }
  void OnTargetReached() override {
    NavAgent::OnTargetReached();
    ++reached;
  }
  std::vector<Completion> completions;
  int reached = 0;
};

// The box is centred on the object's position and size is its full extent, not half of it. The
// object is returned so that a test can change its components later, as the crawl floor test does.
GameObject* addBox(World& world, const std::string& name, const Vec3& center, const Vec3& size, bool walkable = true) {
  GameObject* o = world.CreateObject(name);
  o->transform().setPosition(center);
  auto* g = o->AddComponent<NavGeometry>();
  g->size = size;
  g->walkable = walkable;
  return o;
}

// Two 10 x 5 rooms joined by a 1 m doorway at x = 0 in the wall along z = 0,
// a door cut in the doorway (closed: zero size) and an agent in the south room.
void twoRoomScene(World& world) {
  // Centre -0.1 and height 0.2 put the top of the floor at y = 0, the height the tests expect the
  // feet at.
  addBox(world, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  // Spans x from -5 to -0.5. Its twin covers 0.5 to 5, which leaves the gap of 1 m.
  addBox(world, "WallWest", {-2.75f, 1.5f, 0}, {4.5f, 3, 0.2f});
  addBox(world, "WallEast", {2.75f, 1.5f, 0}, {4.5f, 3, 0.2f});
  // Spans y from 2.2 to 3.0, so the doorway is 2.2 m high.
  addBox(world, "Lintel", {0, 2.6f, 0}, {1, 0.8f, 0.2f});
  GameObject* door = world.CreateObject("Door");
  door->transform().setPosition({0, 1, 0});
  door->AddComponent<NavCut>()->rectangle = {0, 0};
  GameObject* grell = world.CreateObject("Grell");
  grell->transform().setPosition({-2, 0, -3});
  auto* agent = grell->AddComponent<RecordingAgent>();
  agent->maxSpeed = 1.4f;
}

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.log().setEchoToStderr(false);
    world.setBuildTable({"NavFixture"});
    // The loader builds the scene in code whatever name it is given, and returns true to report
    // success.
    world.setSceneLoader([](World& w, const std::string&, std::string&) {
      twoRoomScene(w);
      return true;
    });
    // No Rebuild() follows: the mesh is there once the scene is loaded, as the hasMesh() check
    // below requires. A fatal failure in SetUp keeps the test body from running on null pointers.
    ASSERT_TRUE(world.LoadSceneNow("NavFixture"));
    agent = world.Find("Grell")->GetComponent<RecordingAgent>();
    cut = world.Find("Door")->GetComponent<NavCut>();
    surface = &world.service<NavMeshSurface>();
    ASSERT_TRUE(surface->hasMesh());
  }

  // Steps until the predicate holds; false after `seconds` of game time.
  template <class Pred>
  bool stepUntil(Pred pred, float seconds) {
    // 20 seconds come to about 1200 steps. The predicate is tested after each step, so a condition
    // that already holds still costs one frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.step(kFrame);
      if (pred()) return true;
    }
    return false;
  }
  void steps(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }

  World world;
  RecordingAgent* agent = nullptr;
  NavCut* cut = nullptr;
  NavMeshSurface* surface = nullptr;
};

}  // namespace

TEST_F(NavAgentTest, ReachesItsDestinationThroughTheDoorAndFacesItsTravel) {
  const Vec3 goal{2, 0, 3};
  agent->SetDestination(goal);
  // The way is about 7.2 m, a little over 5 s at 1.4 m/s, so 20 s is a generous limit.
  ASSERT_TRUE(stepUntil([&] { return agent->reachedEndOfPath(); }, 20.0f));
  EXPECT_GE(agent->reached, 1);
  EXPECT_LT(glm::distance(agent->feetPosition(), goal), 0.25f);
  // The end counts as reached while the agent is still up to 0.25 m away. Half a second more must
  // bring it within 0.06 m.
  steps(30);
  EXPECT_LT(glm::distance(agent->feetPosition(), goal), 0.06f);
  EXPECT_NEAR(agent->feetPosition().y, 0.0f, 0.06f);
  // The first path started where the agent stood and passed the doorway.
  const auto& first = agent->completions.front().wayPoints;
  // Start, at least one bend near the doorway, and the end.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first.front(), Vec3(-2, 0, -3));
  // It stays put at the end, and faces the way it last walked (north-east).
  const Vec3 there = agent->transform().position();
  steps(60);
  EXPECT_LT(glm::distance(agent->transform().position(), there), 1e-4f);
  const Vec3 facing = agent->transform().forward();
  // The goal lies toward +X and +Z from the start, so both parts of the facing must be positive.
  EXPECT_GT(facing.z, 0.3f);
  EXPECT_GT(facing.x, 0.0f);
}

TEST_F(NavAgentTest, SpeedZeroAndMovementOffStopIt) {
  agent->SetDestination({2, 0, 3});
  // Half a second at 1.4 m/s is at most 0.7 m. Asking for 0.3 m leaves room for a slower start.
  steps(30);
  const Vec3 moving = agent->transform().position();
  EXPECT_GT(glm::distance(moving, Vec3(-2, 0, -3)), 0.3f);

  // The destination is left alone, so this stops the agent in the middle of its path without
  // cancelling it.
  agent->maxSpeed = 0;
  steps(60);
  EXPECT_LT(glm::distance(agent->transform().position(), moving), 1e-5f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-4f);

  agent->maxSpeed = 1.4f;
  agent->canMove = false;
  steps(60);
  EXPECT_LT(glm::distance(agent->transform().position(), moving), 1e-5f);

  // The agent goes on without a new SetDestination call and covers 1.4 * 0.5 = 0.7 m in the 30
  // frames.
  agent->canMove = true;
  steps(30);
  EXPECT_NEAR(glm::distance(agent->transform().position(), moving), 1.4f * 0.5f, 0.1f);
}

TEST_F(NavAgentTest, RepathsToAMovingDestinationAndIsToldBeforeItMovesOnTheNewPath) {
  agent->SetDestination({3, 0, -3});
  world.step(kFrame);
  ASSERT_EQ(agent->completions.size(), 1u);
  // Told in the frame it planned, before a single step along the path.
  EXPECT_EQ(agent->completions[0].feet, Vec3(-2, 0, -3));
  steps(40);
  const size_t before = agent->completions.size();
  EXPECT_GT(before, 1u);  // re-planned on its own schedule meanwhile

  // The destination jumps into the other room: the next frame re-plans.
  const Vec3 standing = agent->transform().position();
  // Exactly one completion may be added in the next frame. Waiting for the regular re-plan, or
  // planning twice, would fail the count.
  agent->SetDestination({-3, 0, 3});
  world.step(kFrame);
  ASSERT_EQ(agent->completions.size(), before + 1);
  const auto& fresh = agent->completions.back();
  // This compares feet with the transform position read before the step. The two are the same
  // point for this agent, and it has not moved before being told.
  EXPECT_EQ(fresh.feet, standing);
  ASSERT_GE(fresh.wayPoints.size(), 3u);
  EXPECT_LT(glm::distance(fresh.wayPoints.back(), Vec3(-3, 0, 3)), 0.1f);
  // And then it walks that path: it has turned toward the doorway.
  const float toCorner = glm::distance(agent->feetPosition(), fresh.wayPoints[1]);
  // Way point 0 is the start, so index 1 is the first corner to walk to. One step must already
  // have brought the agent closer to it.
  EXPECT_LT(toCorner, glm::distance(standing, fresh.wayPoints[1]));
  ASSERT_TRUE(stepUntil([&] { return agent->reachedEndOfPath(); }, 20.0f));
  EXPECT_LT(glm::distance(agent->feetPosition(), Vec3(-3, 0, 3)), 0.25f);
}

TEST_F(NavAgentTest, DoorCutSwitchesTheRouteWithinTheFrame) {
  const Vec3 a{-2, 0, -3}, b{2, 0, 3};
  EXPECT_TRUE(surface->IsPathPossible(a, b));  // closed doors cut nothing
  // 1.2 x 0.6 m covers the full 1 m width of the doorway and reaches past the wall, which is 0.2 m
  // thick.
  cut->rectangle = {1.2f, 0.6f};
  EXPECT_TRUE(surface->IsPathPossible(a, b));  // not until refreshed
  cut->Refresh();
  EXPECT_FALSE(surface->IsPathPossible(a, b));

  // An agent on its way re-plans the moment the mesh changes.
  cut->rectangle = {0, 0};
  cut->Refresh();
  agent->SetDestination(b);
  // In 20 frames the agent gets at most 0.47 m, so it is still in the south room when the door is
  // blocked. The new path can then be no more than Partial.
  steps(20);
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
  const size_t plans = agent->completions.size();
  cut->rectangle = {1.2f, 0.6f};
  cut->Refresh();
  world.step(kFrame);
  EXPECT_EQ(agent->completions.size(), plans + 1);
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);

  // Disabling the cut component gives the doorway back.
  cut->setEnabled(false);
  // Disabling works at once: no Refresh() is called before this query.
  EXPECT_TRUE(surface->IsPathPossible(a, b));
}

TEST_F(NavAgentTest, FallsUnderGravityUntilItLands) {
  agent->Teleport({-2, 1.0f, -3});
  // Free fall for 0.2 s is 0.5 * 9.81 * 0.04 = 0.196 m. The check asks for 80 percent of it, so y
  // must be below about 0.843, and the speed of about -1.96 must be below -1.5.
  steps(12);  // 0.2 s
  const float y = agent->feetPosition().y;
  EXPECT_LT(y, 1.0f - 0.5f * 9.81f * 0.2f * 0.2f * 0.8f);
  EXPECT_GT(y, 0.5f);
  EXPECT_LT(agent->verticalSpeed(), -1.5f);
  steps(60);
  EXPECT_NEAR(agent->feetPosition().y, 0.0f, 0.06f);
  // Landing sets the speed to exactly 0, hence no tolerance here.
  EXPECT_EQ(agent->verticalSpeed(), 0.0f);
  EXPECT_TRUE(agent->mover().grounded());
}

TEST_F(NavAgentTest, DebugDumpHasPolygonsCutsAndPaths) {
  cut->rectangle = {1.2f, 0.6f};
  cut->Refresh();
  agent->SetDestination({3, 0, -3});
  world.step(kFrame);
  const engine::NavDebugData dump = surface->DebugDump();
  EXPECT_GT(dump.polygons.size(), 2u);
  ASSERT_EQ(dump.cuts.size(), 1u);
  // The dump holds half extents: a rectangle of 1.2 x 0.6 gives 0.6 and 0.3, which the JSON text
  // below prints with three decimals.
  EXPECT_NEAR(dump.cuts[0].halfExtents.x, 0.6f, 1e-6f);
  ASSERT_EQ(dump.paths.size(), 1u);
  EXPECT_EQ(dump.paths[0].agent, "Grell");
  EXPECT_EQ(dump.paths[0].wayPoints, agent->wayPoints());
  const std::string json = dump.toJson();
  EXPECT_NE(json.find("\"agent\":\"Grell\""), std::string::npos);
  EXPECT_NE(json.find("\"halfExtents\":[0.600,1.000,0.300]"), std::string::npos);
  // A second dump of the unchanged state must give the same text, so the order of its entries has
  // to be stable.
  EXPECT_EQ(json, surface->DebugDump().toJson());
}

TEST(NavSurface, SceneWithoutNavigationGeometryHasNoMeshAndEveryPathIsPossible) {
  World world;
  world.log().setEchoToStderr(false);
  world.setBuildTable({"Empty"});
  world.setSceneLoader([](World& w, const std::string&, std::string&) {
    w.CreateObject("Walker")->AddComponent<NavAgent>()->maxSpeed = 2.0f;
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow("Empty"));
  NavMeshSurface& surface = world.service<NavMeshSurface>();
  EXPECT_FALSE(surface.hasMesh());
  // Without a mesh a path counts as possible between any points, while NearestPoint finds nothing.
  // Callers cannot take the one answer from the other.
  EXPECT_TRUE(surface.IsPathPossible({0, 0, 0}, {50, 3, 50}));
  EXPECT_FALSE(surface.NearestPoint({0, 0, 0}, 0.6f).has_value());
  auto* walker = world.Find("Walker")->GetComponent<NavAgent>();
  walker->SetDestination({3, 0, 0});
  // 120 frames are 2 s, enough for 4 m at 2 m/s, and the target is 3 m away. The agent walks there
  // although no mesh exists.
  for (int i = 0; i < 120; ++i) world.step(kFrame);
  EXPECT_LT(glm::distance(walker->feetPosition(), Vec3(3, 0, 0)), 0.25f);
}

TEST(NavSurface, ObstacleGeometryAndCrawlFloorsFromComponents) {
  World world;
  world.log().setEchoToStderr(false);
  addBox(world, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  addBox(world, "Table", {0, 0.5f, 3}, {2, 1, 2}, false);
  addBox(world, "WallWest", {-2.8f, 1.5f, 0}, {4.4f, 3, 0.2f});
  addBox(world, "WallEast", {2.8f, 1.5f, 0}, {4.4f, 3, 0.2f});
  // Spans y from 0.7 to 3.0 and fills the 1.2 m gap between the walls, so the one way through is
  // 0.7 m high.
  addBox(world, "Low", {0, 1.85f, 0}, {1.2f, 2.3f, 0.2f});
  GameObject* hole = addBox(world, "CrawlFloor", {0, 0.005f, 0}, {1.2f, 0.01f, 2.4f});
  NavMeshSurface& surface = world.service<NavMeshSurface>();
  // The boxes are added straight to the world, without loading a scene, so the mesh is built by
  // hand.
  ASSERT_TRUE(surface.Rebuild());
  EXPECT_FALSE(surface.NearestPoint({0, 1.05f, 3}, 0.3f).has_value());  // table top
  EXPECT_FALSE(surface.IsPathPossible({-3, 0, -3}, {3, 0, 3}));
  // The flag is picked up by the next Rebuild(). The geometry stays the same, and the low gap
  // opens just because its floor is now marked for crawling.
  hole->GetComponent<NavGeometry>()->crawlOpening = true;
  ASSERT_TRUE(surface.Rebuild());
  EXPECT_TRUE(surface.IsPathPossible({-3, 0, -3}, {3, 0, 3}));
}
