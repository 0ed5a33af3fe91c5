/*
 * Builds a room with a doorway purely through string-keyed registry calls and checks that the
 * fields and operations sent that way reach the navigation components. Everything shares one
 * World: geometry, cut and agent are created inside a load batch, the surface is rebuilt once the
 * batch has ended, and the path queries and the walking agent come after that.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCut.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

using engine::ComponentRegistry;
using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

// Creates an object with one component and fills it with one registry.set per JSON key. A rejected
// field is reported through EXPECT, since GoogleTest's ASSERT macros need a function that returns
// void; the remaining fields are still tried.
GameObject* addFromRegistry(World& world, const ComponentRegistry& registry, const std::string& name,
                            const std::string& type, const nlohmann::json& fields, const Vec3& position) {
  GameObject* o = world.CreateObject(name);
  o->transform().setPosition(position);
  engine::Component* c = o->AddComponent(registry.create(type));
  for (const auto& [field, value] : fields.items()) {
    std::string error;
    EXPECT_TRUE(registry.set(*c, field, value, &error)) << type << "." << field << ": " << error;
  }
  return o;
}

}  // namespace

// The navigation components as scene files and the automation interface see them.
TEST(NavRegistration, FieldsAndOperationsDriveTheComponents) {
  ComponentRegistry registry;
  engine::registerNavComponents(registry);
  World world;
  world.log().setEchoToStderr(false);
  // As a scene load does: fields are filled before the components wake.
  world.beginLoadBatch();
  addFromRegistry(world, registry, "Floor", "NavGeometry", {{"size", {10, 0.2, 10}}}, {0, -0.1f, 0});
  // The two 4.5 m walls cover x -5 to -0.5 and 0.5 to 5, which leaves a 1 m doorway around x = 0.
  addFromRegistry(world, registry, "WallWest", "NavGeometry", {{"size", {4.5, 3, 0.2}}}, {-2.75f, 1.5f, 0});
  addFromRegistry(world, registry, "WallEast", "NavGeometry", {{"size", {4.5, 3, 0.2}}}, {2.75f, 1.5f, 0});
  addFromRegistry(world, registry, "Table", "NavGeometry", {{"size", {2, 1, 2}}, {"walkable", false}}, {0, 0.5f, 3});
  GameObject* door = addFromRegistry(world, registry, "Door", "NavCut", {{"rectangle", {0, 0}}}, {0, 1, 0});
  GameObject* grell = addFromRegistry(world, registry, "Grell", "NavAgent", {{"maxSpeed", 2.0}}, {-2, 0, -3});
  world.endLoadBatch();
  engine::NavMeshSurface& surface = world.service<engine::NavMeshSurface>();
  ASSERT_TRUE(surface.Rebuild());
  // The table top is at y = 1, so this point hovers 5 cm above it; nothing may be found because
  // the table is marked as not walkable.
  EXPECT_FALSE(surface.NearestPoint({0, 1.05f, 3}, 0.3f).has_value());

  const Vec3 a{-2, 0, -3}, b{2, 0, 3};
  EXPECT_TRUE(surface.IsPathPossible(a, b));
  auto* cut = door->GetComponent<engine::NavCut>();
  // 1.2 by 0.6 m spans the whole 1 m doorway and the 0.2 m thickness of the wall, so no gap is
  // left beside the cut.
  ASSERT_TRUE(registry.set(*cut, "rectangle", {1.2, 0.6}));
  ASSERT_TRUE(registry.call(*cut, "Refresh"));
  EXPECT_FALSE(surface.IsPathPossible(a, b));
  ASSERT_TRUE(registry.set(*cut, "rectangle", {0, 0}));
  ASSERT_TRUE(registry.call(*cut, "Refresh"));

  auto* agent = grell->GetComponent<engine::NavAgent>();
  std::string error;
  // The outer array is the argument list; its one element is the target point.
  ASSERT_TRUE(registry.call(*agent, "SetDestination", nlohmann::json::array({{2, 0, 3}}), &error)) << error;
  // Allows 10 s. The straight line is about 7.2 m, or 3.6 s at 2 m/s, which leaves time for
  // speeding up and detours.
  for (int i = 0; i < 600 && !agent->reachedEndOfPath(); ++i) world.step(1.0f / 60);
  const nlohmann::json seen = registry.inspect(*agent);
  EXPECT_EQ(seen["reachedEndOfPath"], true);
  EXPECT_FALSE(seen["wayPoints"].empty());
  EXPECT_FLOAT_EQ(seen["maxSpeed"].get<float>(), 2.0f);
}
