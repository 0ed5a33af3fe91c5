// The physics memos in the real school: the player standing in the start
// room has his move and ground probe answered from the last ones nearly every step, and every
// answer agrees with the move worked out afresh, also while the Grell chases
// him through doors and props.

#include <gtest/gtest.h>

#include <string>

#include "ContentWorld.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace {

using namespace contenttest;

TEST(SchoolPhysicsMemo, StandingAndChasedItAgreesWithAFreshMove) {
  ContentWorld school(7);
  std::string error;
  ASSERT_TRUE(school.start("KRV_School Scene", error)) << error;
  auto& physics = school.world().service<engine::PhysicsWorld>();
  physics.setVerifyMemos(true);
  school.runFor(30.0f);
  EXPECT_GT(physics.memoStats().replayedMoves, 30 * 60 / 2) << "the standing player is answered from the memo most steps";
  EXPECT_GT(physics.memoStats().replayedCasts, 30 * 60 / 2) << "and so is his ground probe";

  auto* grell = game::KRV_ZombieBehaviour::instance;
  auto* player = school.world().service<engine::AutomationAvatars>().get();
  ASSERT_TRUE(grell && player);
  ASSERT_TRUE(player->teleportTo({-16.0f, 0.0f, 0.0f}, error)) << error;
  grell->StartFollowingPlayer();
  school.runFor(20.0f);

  const engine::PhysicsMemoStats stats = physics.memoStats();
  EXPECT_EQ(stats.verified, stats.replayedMoves + stats.replayedCasts);
  EXPECT_EQ(stats.mismatched, 0) << "of " << stats.verified << " replayed moves and casts";
}

}  // namespace
