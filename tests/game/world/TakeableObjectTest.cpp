// Picking up, carrying, dropping and throwing, in the headless fixture.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_TakeableObject.h"

namespace playertest {
namespace {

using engine::Vec2;

/// Aims at the item and presses the action button.
void pickUp(PlayerTestWorld& w, game::KRV_TakeableObject& item) {
  // The frames after aiming give the player time to find what is in front. A failed ASSERT leaves
  // just this helper and not the test that called it, so the caller's own checks still run.
  w.lookAt(item.transform().position());
  w.frames(2);
  ASSERT_TRUE(w.player->hasTouchableInFront) << item.gameObject().name() << " is offered";
  ASSERT_EQ(w.player->current.get(), &item);
  w.ui->OnClickAction();
  w.runFor(0.6);  // the action button's pause
}

Vec3 ahead(PlayerTestWorld& w, float metres) {
  // Takes the distance from the eye but sets the height to 0.1 m, so an item placed here lies near
  // the floor and the player has to look down at it.
  const Vec3 eye = w.player->eyesTrans->position();
  return {eye.x, 0.1f, eye.z - metres};  // the day starts facing -z (yaw 185, near enough)
}

TEST(Takeable, SecondPickUpDropsTheFirstWhichReturnsToItsSceneScale) {
  PlayerTestWorld w;
  w.startDay();
  game::KRV_TakeableObject* first = w.takeable("Bottle", ahead(w, 1.2f), 7, 1.5f);
  // Set 0.6 m to the side, so that aiming at one item does not pick out the other.
  game::KRV_TakeableObject* second = w.takeable("Book", ahead(w, 1.2f) + Vec3(0.6f, 0, 0), 8, 2.0f);
  w.frames(2);

  pickUp(w, *first);
  EXPECT_EQ(w.player->objectOnHand.get(), first);
  EXPECT_TRUE(w.player->hasObjectOnHand);
  EXPECT_EQ(first->transform().parent(), &w.hand->transform());
  // Held items shrink to 15 %: 1.5 * 0.15 = 0.225 here, and 2.0 * 0.15 = 0.3 for the book below.
  EXPECT_NEAR(first->transform().localScale().x, 1.5f * 0.15f, 1e-5f);
  EXPECT_TRUE(first->rb->isKinematic);
  EXPECT_FALSE(first->col->enabled());
  EXPECT_TRUE(w.ui->releaseButton->activeSelf());

  // Nothing is released first. Taking the second item has to drop the first by itself and give it
  // back its physics, its collider and its scale.
  pickUp(w, *second);
  EXPECT_EQ(w.player->objectOnHand.get(), second);
  EXPECT_NEAR(second->transform().localScale().x, 2.0f * 0.15f, 1e-5f) << "15 % of its own scale";
  EXPECT_EQ(first->transform().parent(), nullptr);
  EXPECT_FALSE(first->rb->isKinematic);
  EXPECT_TRUE(first->col->enabled());
  // Compared exactly, unlike the held scale, so even a small rounding error left over from
  // shrinking and growing would fail.
  EXPECT_EQ(first->transform().localScale(), Vec3(1.5f));

  w.runFor(3.0);  // the first one settles on the floor
  EXPECT_EQ(first->transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(w.player->objectOnHand.get(), second) << "the first one's settling leaves the new hold alone";
  EXPECT_EQ(second->transform().parent(), &w.hand->transform());

  EXPECT_EQ(w.eventsOf("item", {{"object", "Bottle"}, {"action", "taken"}}).size(), 1u);
  // The swap logs a release for the bottle although the release button was never pressed.
  EXPECT_EQ(w.eventsOf("item", {{"object", "Bottle"}, {"action", "released"}}).size(), 1u);
  EXPECT_EQ(w.eventsOf("item", {{"object", "Book"}, {"action", "taken"}}).size(), 1u);
  EXPECT_EQ(w.eventsOf("sound", {{"name", "grab"}}).size(), 2u);
}

struct ReleaseCase {
  const char* name;
  enum class Facing { Open, Ceiling, Cage } facing;
  Vec2 stick;   // held while releasing [px]
  float speed;  // of the object along the view right after the release [m/s]
};

class ReleaseThrow : public ::testing::TestWithParam<ReleaseCase> {};

// The velocity is read straight after OnClickRelease, before another frame runs, so gravity and
// collisions have not changed it yet.
TEST_P(ReleaseThrow, PushesByWhatIsAheadAndHowFastThePlayerMoves) {
  const ReleaseCase& c = GetParam();
  PlayerTestWorld w;
  w.startDay();
  game::KRV_TakeableObject* item = w.takeable("Crate", ahead(w, 1.2f));
  w.frames(2);
  pickUp(w, *item);

  const Vec3 eye = w.player->eyesTrans->position();
  Vec3 target = eye + Vec3(0, 0, -10);
  if (c.facing == ReleaseCase::Facing::Ceiling) {
    // The underside is 0.45 - 0.05 = 0.40 m above the eye. The view direction (0, 10, -6) has a
    // length of about 11.66, so the distance along it is 0.40 * 11.66 / 10, or about 0.47 m. That
    // is under 0.5 m, with little to spare.
    w.box("Ceiling", eye + Vec3(0, 0.45f, 0), {3, 0.1f, 3}, PlayerTestWorld::kCeilingLayer);
    target = eye + Vec3(0, 10, -6);  // looking up at it, well within 0.5 m along the view
  } else if (c.facing == ReleaseCase::Facing::Cage) {
    // The near face is 0.95 - 0.05 = 0.90 m ahead of the eye.
    w.box("Cage", eye + Vec3(0, 0, -0.95f), {3, 3, 0.1f}, PlayerTestWorld::kElevatorLayer);
  }
  if (c.stick.x != 0 || c.stick.y != 0) {
    Vec2 centre;
    ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*w.knob, centre));
    // The finger goes down in the middle of the knob and is then dragged by the row's offset. It
    // is not lifted again, so the player is still moving when the item is released.
    w.input().injectTouchBegan(4, centre);
    w.frames();
    w.input().injectTouchMoved(4, centre + c.stick);
    w.runFor(0.3);
  }
  // Turned off before aiming, so that mouse look does not move the view away from the target. The
  // frame afterwards lets the player see what is now ahead.
  w.look->canLook = false;
  w.lookAt(target);
  w.frames();

  const Vec3 view = glm::normalize(w.camera->transform().forward());
  w.ui->OnClickRelease();
  EXPECT_FALSE(w.player->hasObjectOnHand);
  const Vec3 v = item->rb->velocity();
  // The dot product is the speed along the view. The next check takes what remains of the velocity
  // after removing that part, which must be close to zero.
  EXPECT_NEAR(glm::dot(v, view), c.speed, 0.02f) << c.name;
  EXPECT_NEAR(glm::length(v - view * glm::dot(v, view)), 0, 0.02f) << "pushed along the view only";
}

// Walking gives 3.2 * 2.5 = 8 m/s, and the diagonal stick reaches the cap of 10. The ceiling and
// cage rows hold the stick too, and their 0 and 3 m/s show that what is ahead overrides the
// player's speed.
INSTANTIATE_TEST_SUITE_P(
    Player, ReleaseThrow,
    ::testing::Values(ReleaseCase{"standing_toss", ReleaseCase::Facing::Open, {0, 0}, 0.5f},
                      ReleaseCase{"walking_throw", ReleaseCase::Facing::Open, {0, 150}, 3.2f * 2.5f},
                      ReleaseCase{"fastest_throw_capped", ReleaseCase::Facing::Open, {150, 150}, 10.0f},
                      ReleaseCase{"ceiling_drops_in_place", ReleaseCase::Facing::Ceiling, {0, 150}, 0.0f},
                      ReleaseCase{"cage_toss_whatever_the_speed", ReleaseCase::Facing::Cage, {150, 150}, 3.0f}),
    [](const ::testing::TestParamInfo<ReleaseCase>& p) { return std::string(p.param.name); });

struct LandingCase {
  const char* name;
  const char* groundTag;
  float minForceForPlayingSound;
  std::size_t noises;
  bool sound;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

// The cup starts at 1.5 m and the block's top is at 0.5 m. The first 0.2 s are too short for that
// fall, so no noise may have been reported by then.
TEST_P(Landing, ReportsOneNoisePerCollisionStartUnlessItHitsTheGrell) {
  const LandingCase& c = GetParam();
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({20, 0, 20});
  w.box("Landing", {5, 0.25f, 5}, {2, 0.5f, 2}, 0, c.groundTag);
  game::KRV_TakeableObject* item = w.takeable("Cup", {5, 1.5f, 5});
  item->noiseDistance = 3;
  item->minForceForPlayingSound = c.minForceForPlayingSound;
  auto* sound = item->gameObject().AddComponent<engine::AudioSource>();
  sound->setClip(silentClip("cup", 1.0));
  w.runFor(0.2);
  ASSERT_TRUE(grell->objectNoises.empty());
  bool played = false;
  for (int i = 0; i < 120; ++i) {
    w.frames();
    // Remembers whether the source played in at least one frame. The clip lasts just 1.0 s, so
    // asking once at the end could miss it.
    played = played || sound->isPlaying();
  }
  ASSERT_EQ(grell->objectNoises.size(), c.noises) << c.name;
  if (c.noises > 0) {
    EXPECT_NEAR(grell->objectNoises[0].point.y, 0.5f, 0.05f) << "at the contact point";
    EXPECT_FLOAT_EQ(grell->objectNoises[0].amount, 3.0f);
  }
  EXPECT_EQ(played, c.sound);
}

// The noise for the Grell and the audible sound are decided separately: a soft landing is still
// reported without a sound, and landing on the Grell plays the sound without a report.
INSTANTIATE_TEST_SUITE_P(Player, Landing,
                         ::testing::Values(LandingCase{"floor_loud", "Floor", 0.5f, 1, true},
                                           LandingCase{"floor_too_soft_for_a_sound", "Floor", 1000.0f, 1, false},
                                           LandingCase{"on_the_grell", "Grell", 0.5f, 0, true}),
                         [](const ::testing::TestParamInfo<LandingCase>& p) { return std::string(p.param.name); });

TEST(Takeable, ADealtItemSettlesSilentlyUntilAMovingBodyStrikesIt) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({20, 0, 20});
  w.box("Shelf", {5, 0.25f, 5}, {2, 0.5f, 2});
  // Dealt a few centimetres above the shelf, as a container's spot may lie.
  game::KRV_TakeableObject* item = w.takeable("Cup", {5, 0.6f, 5});
  item->noiseDistance = 7;  // tells its reports from the stone's
  item->HoldForDeal();
  w.runFor(0.5);
  EXPECT_TRUE(grell->objectNoises.empty()) << "held still until the deal";
  item->SettleAfterDeal();
  // A sleeping body is not simulated, so it is woken to make sure that it really drops onto the
  // shelf during the silent second.
  item->rb->WakeUp();
  w.runFor(1.0);
  EXPECT_TRUE(grell->objectNoises.empty()) << "settling on its shelf is heard by nobody";
  // A thrown stone knocks it off the shelf: that is heard.
  game::KRV_TakeableObject* stone = w.takeable("Stone", {3.5f, 0.65f, 5});
  w.frames();
  // The stone starts 1.5 m to the side, at about the cup's height. At 6 m/s it gets there in
  // roughly a quarter of a second, before it has fallen far.
  stone->gameObject().GetComponent<engine::Rigidbody>()->setVelocity({6, 0, 0});
  w.runFor(1.5);
  bool fromItem = false;
  for (const auto& n : grell->objectNoises) fromItem = fromItem || n.amount == 7.0f;
  EXPECT_FALSE(item->undisturbed);
  EXPECT_TRUE(fromItem) << "struck, it is heard again";
}

TEST(Takeable, CableSendsItsAnalyticsEventOnTheFirstPickUpOnly) {
  PlayerTestWorld w;
  w.startDay();
  game::KRV_TakeableObject* cable = w.takeable("Cable", ahead(w, 1.2f), 1);
  w.frames(2);
  pickUp(w, *cable);
  // Released and left to settle for two seconds, so the second pickUp is a complete new one. It
  // aims at wherever the cable has come to rest.
  w.ui->OnClickRelease();
  w.runFor(2.0);
  pickUp(w, *cable);
  EXPECT_EQ(w.eventsOf("analytics", {{"name", "cable_taken"}}).size(), 1u);
  EXPECT_TRUE(cable->firstTaken);
}

TEST(Takeable, GlintHidesWhileHeldAndReturnsOnceSettled) {
  PlayerTestWorld w;
  w.startDay();
  game::KRV_TakeableObject* item = w.takeable("Key", ahead(w, 1.2f));
  GameObject* glint = w.world().CreateObject("Glint", &item->transform());
  item->shineEffect.reset(glint);
  w.frames(2);
  pickUp(w, *item);
  EXPECT_FALSE(glint->activeSelf());
  w.look->canLook = false;
  w.lookAt(w.player->eyesTrans->position() + Vec3(0, 0, -10));
  w.frames();
  w.ui->OnClickRelease();
  EXPECT_FALSE(glint->activeSelf()) << "still flying";
  // The two hand fields part company here: hasObjectOnHand turns false at the release, as
  // ReleaseThrow checks, while the pointer stays until the item has settled. Code that asks
  // whether the hand is full must not rely on the pointer.
  EXPECT_EQ(w.player->objectOnHand.get(), item) << "kept until it settles";
  w.runFor(3.0);
  EXPECT_TRUE(glint->activeSelf());
  EXPECT_EQ(w.player->objectOnHand.get(), nullptr);
}

}  // namespace
}  // namespace playertest
