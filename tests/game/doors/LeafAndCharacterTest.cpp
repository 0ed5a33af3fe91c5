// A moving leaf and a character in its way: the leaf never carries the
// character through the cupboard or wall it closes on.

#include <gtest/gtest.h>

#include "GrellDoorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace doortest {
namespace {

using game::KRV_OpenCloseBehaviour;
using game::openState;

// A wardrobe at the origin, its front (+Z) at z = 0.35, its leaf hinged at x = -0.5.
constexpr float kFront = 0.35f;

// Spots in front of the opening, inside the leaf's swing: by the hinge, the middle, the free edge.
class LeafShutOnTheGrell : public ::testing::TestWithParam<engine::Vec2> {};

TEST_P(LeafShutOnTheGrell, DoesNotSweepItIntoTheCupboard) {
  KRV_OpenCloseBehaviour* leaf = nullptr;
  GrellDoorWorld w({.layout = [&](GrellDoorWorld& g) { leaf = g.door(g.spawn("Doors/Wardrobe", {0, 0, 0})); }});
  w.placeGrell({3, 0, 3}, 180);
  leaf->Touched(true, false);
  ASSERT_TRUE(w.stepUntil([&] { return leaf->state == openState::OPENED; }, 3));

  const engine::Vec2 spot = GetParam();
  w.placeGrell({spot.x, 0, spot.y}, 180);
  w.grell().StartIdle();
  w.step(0.2f);
  leaf->Touched(true, false);
  w.step(1.5f);
  const engine::Vec3 feet = w.grellFeet();
  // Its body (radius 0.35) stays clear of the closed front.
  EXPECT_GT(feet.z, kFront + 0.3f) << "the Grell was carried to " << feet.x << ", " << feet.z;
  EXPECT_LT(glm::length(engine::Vec2(feet.x, feet.z) - spot), 0.1f) << "the leaf pushed the Grell";
  EXPECT_NE(leaf->state, openState::CLOSED) << "the leaf closed through the Grell";

  // Once the Grell is out of the way, the leaf finishes its motion.
  w.placeGrell({3, 0, 3}, 180);
  EXPECT_TRUE(w.stepUntil([&] { return leaf->state == openState::CLOSED; }, 2));
}

INSTANTIATE_TEST_SUITE_P(Wardrobe, LeafShutOnTheGrell,
                         ::testing::Values(engine::Vec2(-0.15f, kFront + 0.45f), engine::Vec2(0.1f, kFront + 0.5f),
                                           engine::Vec2(0.3f, kFront + 0.75f)));

}  // namespace
}  // namespace doortest
