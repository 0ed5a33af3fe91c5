// The stun's timeline beyond the plain minute: a second stun while down, a
// stun while crawling, and when the recovery effect shows.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeStrongboxKey.h"
#include "GrellTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/links/GrellKeyLink.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;
using game::KRV_ZombieBehaviour;
using game::ZombieAnimation;

using grelltest::FakeStrongboxKey;

// The second stun comes 30.1 s into the first, so every time measured from it tells a restarted
// clock from one that kept running. The key check works the other way round: the second stun sends
// the release again, but the drop count stays at one.
TEST(GrellStun, ASecondStunWhileDownStartsTheMinuteAgainAndTheKeyFallsOnce) {
  GrellTestWorld w;
  // A hidden player is not seen, so no chase mixes with the timeline.
  w.player().isHidden = true;
  auto* key = w.world().CreateObject("StrongboxKey")->AddComponent<FakeStrongboxKey>();
  KRV_ZombieBehaviour& grell = w.grell();
  grell.strongboxKey = &key->gameObject();
  engine::GameObject* effect = w.world().CreateObject("RecoverEffect");
  // Inactive from the start, so that activeSelf turning true can come from nothing but the
  // recovery.
  effect->SetActive(false);
  grell.recoverGrellEffect = effect;
  w.step(1.0f);
  grell.StartRagDoll({0, 0, 0});
  w.step(2.9f);
  EXPECT_EQ(key->drops, 0) << "the key drops 3 s after the stun, not before";
  w.step(0.2f);
  EXPECT_EQ(key->drops, 1);
  w.step(27.0f);  // 30 s down

  grell.StartRagDoll({0, 0, 0});
  const double second = w.now();
  w.step(3.1f);
  EXPECT_EQ(key->drops, 1) << "already off the Grell";
  EXPECT_EQ(key->releases, 2) << "told again that it is released";
  // The first stun's minute would have ended 33 s from here.
  w.step(30.0f);
  // This is 33.1 s after the second stun and 63.2 s after the first. A single stun ends at 63 s,
  // so still being DEAD here proves the clock was restarted.
  EXPECT_EQ(grell.state(), GrellState::DEAD);
  ASSERT_TRUE(w.stepUntil([&] { return effect->activeSelf(); }, 30.0f));
  // stepUntil looks once per frame, hence a tolerance of two frames instead of an exact time.
  EXPECT_NEAR(w.now() - second, 60.0, 2 * GrellTestWorld::kFrame) << "the effect shows a minute in";
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::DEAD; }, 5.0f));
  EXPECT_NEAR(w.now() - second, 63.0, 2 * GrellTestWorld::kFrame);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  ASSERT_TRUE(w.stepUntil([&] { return !effect->activeSelf(); }, 5.0f));
  EXPECT_NEAR(w.now() - second, 64.0, 2 * GrellTestWorld::kFrame);
}

TEST(GrellStun, AStunWhileCrawlingGetsUpCrawlingAndLooksForTheCeilingASecondLater) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  w.step(1.0f);
  // Ends the routines the Grell started by itself, so that none of them replaces the crawl set by
  // hand below.
  grell.StopAllRoutines();
  grell.animState = ZombieAnimation::CRAWL;
  grell.UpdateStandUp(false);
  const engine::Vec3 fell = grell.transform().position();
  grell.StartRagDoll({0, 0, 0});
  EXPECT_FALSE(grell.IsInvoking("CheckCrawling")) << "no ceiling check while down";
  w.step(61.0f);
  EXPECT_EQ(grell.state(), GrellState::DEAD);
  // 61 s plus 1.05 s lands just past the 62 s mark, while the state is still DEAD for about
  // another second.
  w.step(1.05f);  // 62 s: the model is back
  EXPECT_EQ(grell.animState, ZombieAnimation::CRAWL);
  EXPECT_FLOAT_EQ(grell.grellModel->localPosition().y, KRV_ZombieBehaviour::kModelHeightCrawling);
  EXPECT_FALSE(grell.standup);
  EXPECT_TRUE(grell.IsInvoking("CheckCrawling"));
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::DEAD; }, 2.0f));
  // Height is left out of the distance, since getting up may change y without the Grell having
  // moved.
  EXPECT_LT(std::hypot(grell.transform().position().x - fell.x, grell.transform().position().z - fell.z), 0.05f)
      << "it gets up where it fell";
  // Nothing above it in the open fixture: the ceiling check ends the crawl.
  ASSERT_TRUE(w.stepUntil([&] { return grell.standup; }, 2.0f));
}

}  // namespace
}  // namespace test
