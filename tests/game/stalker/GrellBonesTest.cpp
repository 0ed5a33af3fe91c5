// The Grell's neck turning toward the player it chases, in the fixture school.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "GrellTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_NeckBehaviour.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

// Writes the neck's animated pose every frame before the neck turns it, as the clips do.
class RestPose : public engine::Component {
 public:
  void Update() override { transform().setLocalRotation({1, 0, 0, 0}); }
};

struct NeckCase {
  const char* name;
  float bearing;  // of the player from the Grell's forward, clockwise from above [degrees]
  float turned;   // expected turn of the neck from its animated pose [degrees]
};
void PrintTo(const NeckCase& c, std::ostream* os) { *os << c.name; }

class GrellNeck : public ::testing::TestWithParam<NeckCase> {};

TEST_P(GrellNeck, TurnsTowardThePlayerItChasesButNeverPastNinetyDegrees) {
  const NeckCase& c = GetParam();
  GrellTestWorld w;
  game::KRV_ZombieBehaviour& grell = w.grell();
  w.step(0.5f);
  grell.StopAllRoutines();
  grell.CancelInvoke();
  engine::GameObject* neck = w.world().CreateObject("Neck", grell.grellModel.get());
  neck->AddComponent<RestPose>();
  auto* turn = neck->AddComponent<game::KRV_NeckBehaviour>();
  turn->turnAxis = {0, -1, 0};
  w.placeGrell({0, 0, 0}, 0);
  const float b = glm::radians(c.bearing);
  w.placePlayer({6 * std::sin(b), 0, 6 * std::cos(b)});
  grell.setState(game::GrellState::FOLLOWING_PLAYER);
  w.step(2.0f);
  const float turned = glm::degrees(glm::angle(neck->transform().localRotation()));
  EXPECT_NEAR(turned, c.turned, 4.0f) << "the body itself settles a few degrees as it stands";
  EXPECT_LE(turned, game::KRV_NeckBehaviour::kLimit + 0.5f);
  if (c.turned > 10) {
    EXPECT_GT(neck->transform().forward().x * std::sin(b), 0) << "toward the player, not away";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GrellNeck,
                         ::testing::Values(NeckCase{"Ahead", 0, 0}, NeckCase{"Right40", 40, 40},
                                           NeckCase{"Left80", -80, 80}, NeckCase{"BehindRight", 120, 0},
                                           NeckCase{"BehindLeft", -150, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
