/*
 * Checks the rotation convention and the transform hierarchy by numbers worked out beforehand. The
 * Euler table turns angles into a quaternion and back and compares the directions they produce.
 * The hierarchy tests move, scale and reparent objects in a World and read back world and local
 * poses. Comparisons go through expectNear or EXPECT_NEAR, since the results carry float error.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

using engine::Vec3;
namespace math = engine::math;

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
  Vec3 euler;
  Vec3 forward;
};

class EulerConvention : public ::testing::TestWithParam<EulerCase> {};

// Y up, +Z forward, left-handed: positive yaw turns right, positive pitch looks down.
TEST_P(EulerConvention, ForwardAndRoundTrip) {
  const auto c = GetParam();
  const engine::Quat q = math::fromEuler(c.euler);
  expectNear(q * math::forward(), c.forward);
  expectNear(math::fromEuler(math::toEuler(q)) * math::forward(), c.forward);
  // Compares directions instead of angles, because different Euler triples can describe one
  // rotation, as at a pitch of 90 degrees. Forward and up together pin the rotation down.
  expectNear(math::fromEuler(math::toEuler(q)) * math::up(), q * math::up());
}

// In the last row the forward vector is (sin 45 * cos 30, -sin 30, cos 45 * cos 30); the roll of
// 20 turns about forward itself and leaves it unchanged.
INSTANTIATE_TEST_SUITE_P(Table, EulerConvention,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}}, EulerCase{{0, 90, 0}, {1, 0, 0}},
                                           EulerCase{{90, 0, 0}, {0, -1, 0}}, EulerCase{{-90, 0, 0}, {0, 1, 0}},
                                           EulerCase{{0, 180, 0}, {0, 0, -1}},
                                           EulerCase{{5, 185, 0}, {-0.0868241f, -0.0871557f, -0.9924039f}},
                                           EulerCase{{30, 45, 20}, {0.6123724f, -0.5f, 0.6123724f}}));

TEST(EulerConvention, AnglesComeBackInZeroTo360) {
  // Negative angles come back with 360 added: -10 as 350 and -30 as 330.
  const Vec3 e = math::toEuler(math::fromEuler({-10, -30, 0}));
  EXPECT_NEAR(e.x, 350, 1e-3);
  EXPECT_NEAR(e.y, 330, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST(TransformHierarchy, WorldPoseFollowsParentAndReparentingKeepsOrSetsIt) {
  engine::World world;
  auto* parent = world.CreateObject("Parent");
  auto* child = world.CreateObject("Child");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  child->transform().setPosition({10, 0, 5});

  child->transform().setParent(&parent->transform(), true);
  expectNear(child->transform().position(), {10, 0, 5});
  // The child lies 5 units along world +Z from the parent. Under a yaw of 90 that is the parent's
  // local -X, and its scale of 2 halves the distance, giving -2.5.
  expectNear(child->transform().localPosition(), {-2.5f, 0, 0});
  expectNear(child->transform().lossyScale(), {1, 1, 1});

  const unsigned long before = child->transform().poseVersion();
  parent->transform().translate({0, 1, 0}, engine::Space::World);
  EXPECT_NE(child->transform().poseVersion(), before) << "a parent move must reach the child";
  expectNear(child->transform().position(), {10, 1, 5});

  auto* other = world.CreateObject("Other");
  // Passing false keeps the local position, so under a parent at the origin -2.5 becomes the world
  // position.
  child->transform().setParent(&other->transform(), false);
  expectNear(child->transform().position(), {-2.5f, 0, 0});
  expectNear(other->transform().transformPoint({0, 0, 1}), {0, 0, 1});
  // The parent now stands at (10, 1, 0), so the offset (0, 0, 2) turns into local (-2, 0, 0) and
  // halves to -1.
  expectNear(parent->transform().inverseTransformPoint({10, 1, 2}), {-1, 0, 0});
}

TEST(TransformHierarchy, LookAtTurnsForwardToTheTarget) {
  engine::World world;
  auto* o = world.CreateObject("Eye");
  o->transform().setPosition({1, 2, 3});
  o->transform().lookAt({1, 2, 13});
  expectNear(o->transform().forward(), {0, 0, 1});
  o->transform().lookAt({-9, 2, 3});
  expectNear(o->transform().forward(), {-1, 0, 0});
  // The target lies along -X, a yaw of -90, which is reported as 270.
  EXPECT_NEAR(o->transform().eulerAngles().y, 270, 1e-3);
}

}  // namespace
