// The capture in a headless run: its timeline up to the revive offer, the
// decline that starts the next day and resets the Grell, the crawling capture
// and the smash of a quick hide through the attack clip's event.

#include <gtest/gtest.h>

#include <cmath>

#include "GrellTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_MyController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace test {
namespace {

using game::GrellState;
using game::KRV_ZombieBehaviour;

constexpr double kFrameTolerance = 2.5 * GrellTestWorld::kFrame;

// Sets up a chase that the next tick ends with a catch: the player in sight, 1 m ahead.
void catchNextTick(GrellTestWorld& w) {
  KRV_ZombieBehaviour& grell = w.grell();
  grell.StopAllRoutines();
  w.placeGrell({0, 0, 0}, 0);
  w.placePlayer({0, 0, 1.0f}, 180);
  grell.StartFollowingPlayer();
  grell.timerLostSeenPlayer = static_cast<float>(w.now());
}

double firstTime(const GrellTestWorld& w, const char* event, const char* field, const char* value, double after) {
  for (const auto& e : w.events()) {
    if (e.t >= after && e.name == event && e.fields.contains(field) && e.fields[field] == value) return e.t;
  }
  return -1;
}

TEST(GrellCapture, TheReviveOfferComesThreeSecondsAfterTheAttackClipAndADeclineStartsTheNextDay) {
  GrellTestWorld w(GrellTestWorld::Options{1, true, true});
  // The first day has started (1 s after the scene), which reset the Grell.
  ASSERT_TRUE(w.stepUntil([&] { return !w.eventsNamed("day").empty(); }, 2.0f));
  KRV_ZombieBehaviour& grell = w.grell();
  game::KRV_MyController& player = w.player();
  catchNextTick(w);

  grell.IA();
  const double caught = w.now();
  ASSERT_EQ(grell.state(), GrellState::ATTACK);
  EXPECT_TRUE(player.dead);
  EXPECT_GE(firstTime(w, "capture", "phase", "start", caught), caught);

  ASSERT_TRUE(w.stepUntil([&] { return grell.anim->IsPlaying("KRV_attack"); }, 1.0f));
  EXPECT_NEAR(w.now() - caught, 0.5, kFrameTolerance);
  const double attackLength = grell.anim->clipLength("KRV_attack");
  ASSERT_GT(attackLength, 0.5);

  ASSERT_TRUE(w.stepUntil([&] { return w.revivePanel()->activeSelf(); }, 10.0f));
  EXPECT_NEAR(w.now() - caught, 0.5 + attackLength + 3.0, kFrameTolerance);
  EXPECT_NEAR(firstTime(w, "capture", "phase", "hand_over", caught) - caught, 0.5 + attackLength + 3.0,
              kFrameTolerance);
  // Still the same day: only the decline counts it.
  EXPECT_EQ(game::KRV_ProgressManager::instance->day, 1);

  w.step(1.0f);
  const double declined = w.now();
  w.ui()->Revivelost();
  EXPECT_EQ(game::KRV_ProgressManager::instance->day, 2);
  EXPECT_FALSE(w.revivePanel()->activeSelf());
  EXPECT_TRUE(w.newDayPanel()->activeSelf());

  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::ATTACK; }, 5.0f));
  EXPECT_NEAR(w.now() - declined, 3.0, kFrameTolerance);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  // Reset to a common zone's centre, raised by half a metre.
  const engine::Vec3 at = grell.transform().position();
  bool atACentre = false;
  for (const engine::Vec3& c : w.comunCentres()) {
    if (std::hypot(at.x - c.x, at.z - c.z) < 0.05f && std::fabs(at.y - (c.y + 0.5f)) < 0.2f) atACentre = true;
  }
  EXPECT_TRUE(atACentre) << at.x << " " << at.y << " " << at.z;
  EXPECT_FALSE(grell.destroyOnAttack);
  EXPECT_TRUE(grell.IsRoutineRunning("DoingIA"));
  EXPECT_TRUE(grell.IsRoutineRunning("NoiseBehaviour"));
  const auto days = w.eventsNamed("day");
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days.back().fields["day"], 2);
}

TEST(GrellCapture, DuringTheFirstHalfSecondThePlayerIsFrozenAndTheGrellStill) {
  GrellTestWorld w(GrellTestWorld::Options{1, true, true});
  ASSERT_TRUE(w.stepUntil([&] { return !w.eventsNamed("day").empty(); }, 2.0f));
  KRV_ZombieBehaviour& grell = w.grell();
  catchNextTick(w);
  grell.IA();
  const engine::Vec3 at = grell.transform().position();
  w.step(0.4f);
  EXPECT_TRUE(w.player().dead);
  EXPECT_FALSE(grell.canMove);
  EXPECT_FALSE(grell.IsRoutineRunning("DoingIA"));
  EXPECT_NEAR(grell.transform().position().x, at.x, 1e-3f);
  EXPECT_NEAR(grell.transform().position().z, at.z, 1e-3f);
}

TEST(GrellCapture, ACrawlingCaptureHandsOverAFifthOfASecondAfterItsClip) {
  GrellTestWorld w(GrellTestWorld::Options{1, true, true});
  ASSERT_TRUE(w.stepUntil([&] { return !w.eventsNamed("day").empty(); }, 2.0f));
  KRV_ZombieBehaviour& grell = w.grell();
  catchNextTick(w);
  grell.animState = game::ZombieAnimation::CRAWL;
  grell.UpdateStandUp(false);
  grell.IA();
  const double caught = w.now();
  ASSERT_EQ(grell.state(), GrellState::ATTACK);
  ASSERT_TRUE(w.stepUntil([&] { return grell.anim->IsPlaying("KRV_crawl_attack"); }, 1.0f));
  const double length = grell.anim->clipLength("KRV_crawl_attack");
  ASSERT_TRUE(w.stepUntil([&] { return w.revivePanel()->activeSelf(); }, 10.0f));
  EXPECT_NEAR(w.now() - caught, 0.5 + length + 0.2, kFrameTolerance);
  // A Grell caught while crawling stays low until the next reset.
  EXPECT_FALSE(grell.standup);
  grell.ResetGrell();
  EXPECT_TRUE(grell.standup);
}

TEST(GrellCapture, AQuickHideTheGrellSawIsSmashedAtTheBlow) {
  GrellTestWorld w(GrellTestWorld::Options{1, true, true});
  ASSERT_TRUE(w.stepUntil([&] { return !w.eventsNamed("day").empty(); }, 2.0f));
  KRV_ZombieBehaviour& grell = w.grell();
  game::KRV_MyController& player = w.player();
  w.placeGrell({0, 0, 0}, 0);
  game::KRV_FastHide* hide = w.addQuickHide({0, 0, 4});
  engine::Ref<engine::GameObject> hideObject(&hide->gameObject());
  w.placePlayer({0, 0, 4}, 180);
  grell.StartFollowingPlayer();
  grell.timerLostSeenPlayer = static_cast<float>(w.now());
  player.isHidden = true;
  player.currentHide = hide;
  grell.sawPlayerHiding = true;

  // The running tick turns the chase to the hide, walks to its uncover point and strikes.
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() == GrellState::ATTACK; }, 8.0f));
  const double caught = w.now();
  EXPECT_TRUE(grell.destroyOnAttack);
  ASSERT_TRUE(w.stepUntil([&] { return w.revivePanel()->activeSelf(); }, 5.0f));
  const double handOver = w.now() - caught;
  // At the smash event, well before the clip ends.
  EXPECT_LT(handOver, 0.5 + grell.anim->clipLength("KRV_attack"));
  EXPECT_GT(handOver, 0.5);
  EXPECT_FALSE(player.currentHide);
  EXPECT_TRUE(hideObject);  // broken half a second after the blow
  w.step(0.6f);
  EXPECT_FALSE(hideObject);
}

}  // namespace
}  // namespace test
