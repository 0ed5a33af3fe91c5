// The Grell's neck turning toward the player it chases, and its spine bending toward the
// camera within its limits, in the fixture school.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "GrellTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_BendingSegment.h"
#include "game/stalker/KRV_HeadLookController.h"
#include "game/stalker/KRV_NeckBehaviour.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

// Writes the neck's animated pose every frame before the neck turns it, as the clips do.
class RestPose : public engine::Component {
 public:
  // The identity rotation, w first as glm takes it, so whatever local rotation a bone has after a
  // step was put there by the component under test.
  void Update() override { transform().setLocalRotation({1, 0, 0, 0}); }
};

// A player further round than ninety degrees is expected to leave the neck unturned, not held at
// the limit. The expected turn has no sign: a bearing of -80 still expects 80.
struct NeckCase {
  const char* name;
  float bearing;  // of the player from the Grell's forward, clockwise from above [degrees]
  float turned;   // expected turn of the neck from its animated pose [degrees]
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const NeckCase& c, std::ostream* os) { *os << c.name; }

class GrellNeck : public ::testing::TestWithParam<NeckCase> {};

TEST_P(GrellNeck, TurnsTowardThePlayerItChasesButNeverPastNinetyDegrees) {
  const NeckCase& c = GetParam();
  GrellTestWorld w;
  game::KRV_ZombieBehaviour& grell = w.grell();
  w.step(0.5f);
  // Routines and pending invokes are stopped so that the Grell's own decisions don't replace the
  // state set by hand below.
  grell.StopAllRoutines();
  grell.CancelInvoke();
  engine::GameObject* neck = w.world().CreateObject("Neck", grell.grellModel.get());
  neck->AddComponent<RestPose>();
  auto* turn = neck->AddComponent<game::KRV_NeckBehaviour>();
  turn->turnAxis = {0, -1, 0};
  w.placeGrell({0, 0, 0}, 0);
  const float b = glm::radians(c.bearing);
  // Six metres away with +z as zero bearing: Right40 puts the player near (3.86, 0, 4.60), Left80
  // near (-5.91, 0, 1.04).
  w.placePlayer({6 * std::sin(b), 0, 6 * std::cos(b)});
  grell.setState(game::GrellState::FOLLOWING_PLAYER);
  w.step(2.0f);
  // The angle of a quaternion tells how far the neck turned but not to which side, hence the
  // separate check of the side below.
  const float turned = glm::degrees(glm::angle(neck->transform().localRotation()));
  EXPECT_NEAR(turned, c.turned, 4.0f) << "the body itself settles a few degrees as it stands";
  EXPECT_LE(turned, game::KRV_NeckBehaviour::kLimit + 0.5f);
  // Forward x and the sine of the bearing share a sign when the neck turns to the player's side.
  // Cases that expect no turn are left out, since their product is about zero or of arbitrary
  // sign.
  if (c.turned > 10) {
    EXPECT_GT(neck->transform().forward().x * std::sin(b), 0) << "toward the player, not away";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GrellNeck,
                         ::testing::Values(NeckCase{"Ahead", 0, 0}, NeckCase{"Right40", 40, 40},
                                           NeckCase{"Left80", -80, 80}, NeckCase{"BehindRight", 120, 0},
                                           NeckCase{"BehindLeft", -150, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike in NeckCase, the expected angles are signed: yaw is negative to the left and pitch
// positive upward.
struct BendCase {
  const char* name;
  game::GrellState state;
  float bearing, elevation;  // of the camera from the chest, clockwise from above / upward [degrees]
  float threshold, multiplier, maxDifference, maxBend;
  float turned, raised;      // expected yaw and pitch of the chest from its animated pose [degrees]
  bool clipWrites = true;    // a clip writes the bones' pose every frame
};
void PrintTo(const BendCase& c, std::ostream* os) { *os << c.name; }

class GrellSpine : public ::testing::TestWithParam<BendCase> {};

TEST_P(GrellSpine, BendsTowardTheCameraByItsShareAndNeverPastItsLimits) {
  const BendCase& c = GetParam();
  GrellTestWorld w;
  game::KRV_ZombieBehaviour& grell = w.grell();
  w.step(0.5f);
  grell.StopAllRoutines();
  grell.CancelInvoke();
  engine::World& world = w.world();
  engine::GameObject* spine = world.CreateObject("Spine", grell.grellModel.get());
  spine->transform().setLocalPosition({0, 1.0f, 0});
  engine::GameObject* chest = world.CreateObject("Chest", &spine->transform());
  chest->transform().setLocalPosition({0, 0.35f, 0});
  // Without these writers nothing restores the pose between frames, so a bend added on top of the
  // previous frame's bend would keep growing; the case without a clip expects the same 30 degrees
  // as the one with it.
  if (c.clipWrites) {
    spine->AddComponent<RestPose>();
    chest->AddComponent<RestPose>();
  }
  auto* segment = spine->AddComponent<game::KRV_BendingSegment>();
  // The segment sits on the first bone and names the last one, which makes the chain of two
  // checked below.
  segment->lastTransform.reset(&chest->transform());
  segment->thresholdAngleDifference = c.threshold;
  segment->bendingMultiplier = c.multiplier;
  segment->maxAngleDifference = c.maxDifference;
  segment->maxBendingAngle = c.maxBend;
  segment->responsiveness = 5;
  auto* look = grell.grellModel->gameObject().AddComponent<game::KRV_HeadLookController>();
  look->segments.emplace_back(segment);
  w.placeGrell({0, 0, 0}, 0);

  // Taken after the Grell is placed and before any bend, so bearing and elevation are measured
  // from the chest's resting position.
  const engine::Vec3 at = chest->transform().position();
  const float b = glm::radians(c.bearing), e = glm::radians(c.elevation);
  engine::GameObject* eye = world.CreateObject("Eye");
  eye->setTag("MainCamera");
  eye->AddComponent<engine::Camera>();
  // A unit direction from the two angles, scaled to 8 m: bearing 0 and elevation 20 put the eye
  // about 2.74 m above the chest and 7.52 m ahead.
  eye->transform().setPosition(at + 8.0f * engine::Vec3(std::sin(b) * std::cos(e), std::sin(e), std::cos(b) * std::cos(e)));
  grell.setState(c.state);
  w.step(3.0f);

  EXPECT_EQ(segment->chainLength, 2);
  const engine::Vec3 f = chest->transform().forward();
  // With x first, atan2 measures yaw from +z toward +x, the same sense as the bearing.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.turned, 1.5f);
  // Rounding can leave a unit vector's y just past 1, where asin would give NaN.
  EXPECT_NEAR(glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f))), c.raised, 1.5f);
  // The limit holds for yaw and pitch separately, with a little slack for float rounding.
  EXPECT_LE(std::abs(segment->angleH), c.maxBend + 1e-3f);
  EXPECT_LE(std::abs(segment->angleV), c.maxBend + 1e-3f);
}

using game::GrellState;
// The expected turn is the bearing times the multiplier, cut at maxBend: 70 stops at 40, and 30 at
// half share gives 15. In NeverLagsMore half of 50 would leave the chest 25 short, more than the
// 20 allowed, so it turns 50 - 20 = 30. A bearing of 8 inside a threshold of 10 gives no bend, and
// neither does IDLE. A camera behind, at 150, still bends the spine to its full 60, where the neck
// would give up.
INSTANTIATE_TEST_SUITE_P(
    Table, GrellSpine,
    ::testing::Values(BendCase{"Within", GrellState::FOLLOWING_PLAYER, 30, 0, 0, 1, 90, 60, 30, 0},
                      BendCase{"RightAtLimit", GrellState::SEEN_PLAYER, 70, 0, 0, 1, 90, 40, 40, 0},
                      BendCase{"LeftAtLimit", GrellState::HEAR_NOISE, -70, 0, 0, 1, 90, 40, -40, 0},
                      BendCase{"BehindAtLimit", GrellState::ATTACK, 150, 0, 0, 1, 90, 60, 60, 0},
                      BendCase{"InsideDeadZone", GrellState::FOLLOWING_PLAYER, 8, 0, 10, 1, 90, 60, 0, 0},
                      BendCase{"HalfShare", GrellState::FOLLOWING_PLAYER, 30, 0, 0, 0.5f, 90, 80, 15, 0},
                      BendCase{"NeverLagsMore", GrellState::FOLLOWING_PLAYER, 50, 0, 0, 0.5f, 20, 80, 30, 0},
                      BendCase{"Above", GrellState::FOLLOWING_PLAYER, 0, 20, 0, 1, 90, 60, 0, 20},
                      BendCase{"NotWhileIdle", GrellState::IDLE, 30, 0, 0, 1, 90, 60, 0, 0},
                      BendCase{"NoClipOnTheBones", GrellState::FOLLOWING_PLAYER, 30, 0, 0, 1, 90, 60, 30, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
