/*
 * Moves a NavAgent whose object also carries a CharacterController, in a scene where each box is
 * both navigation geometry and a solid collider. ControllerScene builds the two rooms, the agent
 * and its controller, and rebuilds the mesh last. The tests step the world and check that
 * controller and agent agree on standing, falling and reaching the goal.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"

using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A box that is both navigation geometry and a solid collider, as static
// scene geometry is.
void solidBox(World& world, const std::string& name, const Vec3& center, const Vec3& size) {
  GameObject* o = world.CreateObject(name);
  o->transform().setPosition(center);
  o->AddComponent<engine::NavGeometry>()->size = size;
  // Both components get the same size, so the mesh describes exactly the walls the controller
  // collides with.
  o->AddComponent<engine::BoxCollider>()->size = size;
}

struct ControllerScene {
  World world;
  engine::NavAgent* agent = nullptr;
  engine::CharacterController* controller = nullptr;

  ControllerScene() {
    world.log().setEchoToStderr(false);
    solidBox(world, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    solidBox(world, "WallWest", {-2.75f, 1.5f, 0}, {4.5f, 3, 0.2f});
    solidBox(world, "WallEast", {2.75f, 1.5f, 0}, {4.5f, 3, 0.2f});
    solidBox(world, "Lintel", {0, 2.6f, 0}, {1, 0.8f, 0.2f});
    GameObject* grell = world.CreateObject("Grell");
    // Starts 0.05 m above the floor, so the capsule does not begin in contact with it.
    grell->transform().setPosition({-2, 0.05f, -3});
    agent = grell->AddComponent<engine::NavAgent>();
    agent->maxSpeed = 1.4f;
    controller = grell->AddComponent<engine::CharacterController>();
    controller->radius = 0.25f;
    controller->height = 1.6f;
    // Half of the 1.6 m height, which puts the bottom of the capsule at the object's origin.
    controller->center = {0, 0.8f, 0};
    // Must come after the boxes have been added, because the mesh is made from the geometry
    // present at this call.
    world.service<engine::NavMeshSurface>().Rebuild();
  }
};

}  // namespace

TEST(NavControllerAgent, WalksThroughTheDoorwayOnItsCharacterController) {
  ControllerScene s;
  const Vec3 goal{2, 0, 3};
  s.agent->SetDestination(goal);
  bool reached = false;
  // At most 1200 frames, or 20 s; the loop ends early once the goal is reached.
  for (int i = 0; i < 1200 && !reached; ++i) {
    s.world.step(kFrame);
    reached = s.agent->reachedEndOfPath();
  }
  ASSERT_TRUE(reached);
  EXPECT_TRUE(s.controller->isGrounded());
  EXPECT_TRUE(s.agent->mover().grounded());
  // The feet are the capsule's bottom, standing on the floor.
  EXPECT_NEAR(s.agent->feetPosition().y, 0.0f, 0.12f);
  // Horizontal distance only. The height has its own, looser check above.
  EXPECT_LT(std::hypot(s.agent->feetPosition().x - goal.x, s.agent->feetPosition().z - goal.z), 0.25f);
}

TEST(NavControllerAgent, FallsOntoTheFloorThroughTheController) {
  ControllerScene s;
  s.world.step(kFrame);
  s.agent->Teleport({-2, 1.5f, -3});
  // After 0.2 s the body has dropped about 0.2 m of the 1.5 m, so it must still be in the air at
  // nearly 2 m/s.
  for (int i = 0; i < 12; ++i) s.world.step(kFrame);
  EXPECT_FALSE(s.controller->isGrounded());
  EXPECT_LT(s.agent->verticalSpeed(), -1.5f);
  // The whole fall takes about 0.55 s, so 1.5 s more is ample for landing.
  for (int i = 0; i < 90; ++i) s.world.step(kFrame);
  EXPECT_TRUE(s.controller->isGrounded());
  EXPECT_NEAR(s.agent->feetPosition().y, 0.0f, 0.12f);
}
