#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {
namespace {

using engine::HingeJoint;
using engine::Rigidbody;

constexpr float kLinkLength = 0.3f;
constexpr int kLinks = 6;

// A chain as the school's chain prop assembles it: a fixed point with a
// kinematic body, links as its children, each with a body, a hinge about Z
// and a box one link long hanging below its origin; link i hangs from link
// i - 1 (the first from the fixed point), each placed L + 1 cm below the last.
class Chain : public ::testing::Test {
 protected:
  void SetUp() override {
    anchor = s.world.CreateObject("Anchor");
    anchor->transform().setPosition({0, 5, 0});
    anchor->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < kLinks; ++i) {
      GameObject* link = s.world.CreateObject("Link", &anchor->transform());
      GameObject* shape = s.world.CreateObject("Shape", &link->transform());
      shape->transform().setLocalScale({0.05f, kLinkLength, 0.05f});
      shape->transform().setLocalPosition({0, -kLinkLength / 2, 0});
      shape->AddComponent<engine::BoxCollider>();
      auto* rb = link->AddComponent<Rigidbody>();
      rb->mass = 0.2f;
      auto* hinge = link->AddComponent<HingeJoint>();
      hinge->connectedBody = i == 0 ? anchor->GetComponent<Rigidbody>() : links.back();
      hinge->axis = {0, 0, 1};
      if (i > 0) {
        link->transform().setPosition(links.back()->transform().position() - Vec3(0, kLinkLength + 0.01f, 0));
      }
      links.push_back(rb);
    }
  }
  float expectedY(int i) const { return 5 - static_cast<float>(i) * (kLinkLength + 0.01f); }
  Scene s;
  GameObject* anchor = nullptr;
  std::vector<Rigidbody*> links;
};

TEST_F(Chain, HangsStraightUnderGravity) {
  s.steps(150);
  EXPECT_EQ(s.physics->jointCount(), kLinks);
  for (int i = 0; i < kLinks; ++i) {
    const Vec3 p = links[static_cast<std::size_t>(i)]->transform().position();
    SCOPED_TRACE(i);
    EXPECT_NEAR(p.x, 0.0f, 0.005f);
    EXPECT_NEAR(p.z, 0.0f, 0.005f);
    EXPECT_NEAR(p.y, expectedY(i), 0.01f) << "the joints do not stretch";
  }
}

TEST_F(Chain, SwingsOnlyAboutItsHingeAxis) {
  // The same shove on the last link, across and along the hinges' plane. An
  // iterative solver lets the chain give a little across it for a moment (the
  // whole chain's momentum must reach the fixed point), but it swings along it.
  float mostAngle = 0;
  auto peak = [&](const Vec3& impulse, int axis) {
    links.back()->AddForce(impulse, engine::ForceMode::Impulse);
    float most = 0;
    for (int i = 0; i < 50; ++i) {
      s.steps(1);
      most = std::max(most, std::abs(links.back()->transform().position()[axis]));
      mostAngle = std::max(mostAngle, std::abs(links.back()->gameObject().GetComponent<HingeJoint>()->angle()));
    }
    return most;
  };
  s.steps(10);
  const float across = peak({0, 0, 0.2f}, 2);
  s.steps(50);
  for (Rigidbody* link : links) EXPECT_NEAR(link->transform().position().z, 0.0f, 0.01f) << "back in its plane";
  const float along = peak({0.2f, 0, 0}, 0);
  EXPECT_GT(along, 0.1f);
  EXPECT_LT(across, 0.4f * along);
  EXPECT_GT(mostAngle, 5.0f) << "the hinge angle follows the swing";
}

TEST_F(Chain, SettlesBackToStraightAfterASwing) {
  for (Rigidbody* link : links) {
    link->drag = 1;
    link->angularDrag = 1;
  }
  s.steps(5);
  links.back()->AddForce({0.5f, 0, 0}, engine::ForceMode::Impulse);
  s.steps(600);
  for (int i = 0; i < kLinks; ++i) {
    const Vec3 p = links[static_cast<std::size_t>(i)]->transform().position();
    SCOPED_TRACE(i);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, expectedY(i), 0.01f);
  }
}

TEST_F(Chain, CuttingAJointDropsTheRest) {
  s.steps(10);
  links[2]->gameObject().GetComponent<HingeJoint>()->setEnabled(false);
  s.steps(50);
  EXPECT_NEAR(links[1]->transform().position().y, expectedY(1), 0.01f);
  EXPECT_LT(links[2]->transform().position().y, expectedY(2) - 1.0f);
  EXPECT_LT(links.back()->transform().position().y, expectedY(kLinks - 1) - 1.0f);
  EXPECT_EQ(s.physics->jointCount(), kLinks - 1);
}

TEST(HingeJoint, WithoutAConnectedBodyHangsFromTheWorld) {
  Scene s;
  GameObject* lid = s.world.CreateObject("Lid");
  lid->transform().setPosition({0.5f, 2, 0});
  lid->AddComponent<engine::BoxCollider>()->size = {1, 0.05f, 1};
  lid->AddComponent<Rigidbody>()->angularDrag = 3;  // settles instead of swinging on
  auto* hinge = lid->AddComponent<HingeJoint>();
  hinge->anchor = {-0.5f, 0, 0};  // the lid's left edge
  hinge->axis = {0, 0, 1};
  s.steps(400);
  // Swung down about its edge at x = 0: the centre hangs 0.5 m below it.
  EXPECT_NEAR(lid->transform().position().x, 0.0f, 0.03f);
  EXPECT_NEAR(lid->transform().position().y, 1.5f, 0.03f);
  EXPECT_LT(hinge->angle(), -60.0f);
}

TEST(HingeJoint, WithoutABodyItIsReportedAndDoesNothing) {
  Scene s;
  std::vector<std::string> warnings;
  s.world.log().addSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  GameObject* o = s.world.CreateObject("Loose");
  o->AddComponent<HingeJoint>();
  s.steps(3);
  EXPECT_EQ(s.physics->jointCount(), 0);
  ASSERT_EQ(warnings.size(), 1u) << "said once, not every step";
  EXPECT_NE(warnings[0].find("Loose"), std::string::npos);
}

}  // namespace
}  // namespace physics_test
