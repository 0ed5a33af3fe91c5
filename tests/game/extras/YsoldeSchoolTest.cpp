// The second creature in the real school: she waits frozen off the map, the
// Grell stays the scene's Grell, the gym's trap sets her loose once behind the
// gym's double door, which bursts open for good, and the hint freezes her.
#include <gtest/gtest.h>

#include <string>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FixedFrames.h"

namespace {

// Loads the shipped content through the full component registry, so object paths and distances in
// the tests are those of the real school scene. The registry is declared before the library
// because the library is constructed from it.
class YsoldeInTheSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    // These values are static and outlive a test, so each one starts by putting them back.
    game::KRV_VariablesGlobales::ResetToDefaults();
    app::registerAllComponents(registry);
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so the tests may
    // rely on a loaded school.
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    world.log().setEchoToStderr(false);
    world.service<engine::Application>().loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
    world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
    library.install(world);
    // Listening starts before the first scene loads, so later counts cover everything recorded
    // since then.
    events.listenTo(world);
    ASSERT_TRUE(world.LoadSceneNow("Boot", &error)) << error;
    // One frame of zero length lets Boot run before the school replaces it, without moving the
    // clock.
    world.step(0.0f);
    ASSERT_TRUE(world.LoadSceneNow("KRV_School Scene", &error)) << error;
    // Two seconds go past the moment, one second after the first frame, at which she has to be
    // found frozen.
    testsupport::stepFor(world, 2.0f);
  }

  engine::ComponentRegistry registry;
  engine::SceneLibrary library{registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR)};
  std::string error;
  engine::World world;
  testsupport::EventRecorder events;
};

TEST_F(YsoldeInTheSchool, FrozenUntilHerTrapThenLooseOnceAndHeldByTheHint) {

  engine::GameObject* ysolde = world.Find("Ysolde");
  ASSERT_NE(ysolde, nullptr);
  auto* her = ysolde->GetComponent<game::KRV_ZombieBehaviour>();
  ASSERT_NE(her, nullptr);
  // Both creatures use this behaviour class, which has a single static instance; a second creature
  // that claimed it would change the path checked here.
  ASSERT_NE(game::KRV_ZombieBehaviour::instance, nullptr);
  EXPECT_EQ(game::KRV_ZombieBehaviour::instance->gameObject().path(), "Grell") << "the Grell stays the scene's Grell";
  EXPECT_FALSE(her->canMove) << "frozen one second after the first frame";
  // Kept for later: she is put back here to show whether the trap fires a second time.
  const engine::Vec3 waiting = ysolde->transform().position();
  EXPECT_LT(waiting.y, -15.0f);

  auto* left = world.Find("School/Floor1/Gym/Door/Left/Leaf")->GetComponent<game::KRV_OpenCloseBehaviour>();
  auto* right = world.Find("School/Floor1/Gym/Door/Right/Leaf")->GetComponent<game::KRV_OpenCloseBehaviour>();
  engine::GameObject* trap = world.Find("School/Floor1/Gym/YsoldeTrap");
  ASSERT_TRUE(left && right && trap);
  EXPECT_FALSE(left->isOpenedOrOpening());

  // The player walks into the far end of the gym.
  engine::AutomationAvatar* player = world.service<engine::AutomationAvatars>().get();
  ASSERT_NE(player, nullptr);
  // The target is one unit below the trap's centre.
  const engine::Vec3 inTrap = trap->transform().position() - engine::Vec3(0, 1.0f, 0);
  ASSERT_TRUE(player->teleportTo(inTrap, error)) << error;
  testsupport::stepFor(world, 0.2f);
  EXPECT_TRUE(her->canMove);
  const engine::Vec3 entrance = world.Find("School/Floor1/Gym/YsoldeTrap/YsoldeEntrance")->transform().position();
  EXPECT_LT(glm::length(ysolde->transform().position() - entrance), 0.5f) << "put behind the gym's double door";
  EXPECT_TRUE(left->isOpenedOrOpening());
  EXPECT_TRUE(right->isOpenedOrOpening());
  EXPECT_EQ(left->gameObject().tag(), "null") << "no ray offers the door again";
  EXPECT_EQ(right->gameObject().tag(), "null");
  EXPECT_FALSE(trap->GetComponent<engine::BoxCollider>()->enabled());
  // The recorder is not cleared, so this is the number of openings since the start: one for each
  // leaf. It is compared again after the second visit.
  const auto doorEvents = events.named("door", {{"state", "OPENING"}}).size();
  EXPECT_EQ(doorEvents, 2u) << "both leaves burst open";

  // Out and back in: nothing fires again.
  ASSERT_TRUE(player->teleportTo(inTrap + engine::Vec3(-6, 0, 0), error)) << error;
  testsupport::stepFor(world, 0.3f);
  // Without this she would already be near the entrance and a second firing would not show. From
  // her waiting place, another firing would bring her back within 0.5 of the entrance, and the
  // check for more than 5 would fail.
  ysolde->transform().setPosition(waiting);
  ASSERT_TRUE(player->teleportTo(inTrap, error)) << error;
  testsupport::stepFor(world, 0.3f);
  EXPECT_GT(glm::length(ysolde->transform().position() - entrance), 5.0f) << "the trap fires once";
  EXPECT_EQ(events.named("door", {{"state", "OPENING"}}).size(), doorEvents);

  // The hint holds her until it is closed.
  auto* hud = game::KRV_GameUIController::instance;
  ASSERT_NE(hud, nullptr);
  // She has been loose since the trap, so the hint must first take canMove away, and closing it
  // must give it back.
  hud->Watchadtohint();
  EXPECT_FALSE(her->canMove);
  hud->hintoff();
  EXPECT_TRUE(her->canMove);
}

// The usual way in is through the opened double door: the trap must not swing it shut and then
// make it a wall, which would shut the player in the gym for the rest of the run.
TEST_F(YsoldeInTheSchool, HerTrapLeavesTheGymDoorOpenWhenThePlayerCameInThroughIt) {
  auto* left = world.Find("School/Floor1/Gym/Door/Left/Leaf")->GetComponent<game::KRV_OpenCloseBehaviour>();
  auto* right = world.Find("School/Floor1/Gym/Door/Right/Leaf")->GetComponent<game::KRV_OpenCloseBehaviour>();
  engine::GameObject* trap = world.Find("School/Floor1/Gym/YsoldeTrap");
  ASSERT_TRUE(left && right && trap);
  // Both leaves are opened by hand before the trap is touched, which is the state a player coming
  // through the door leaves behind.
  right->Touched(true, false);
  left->Touched(true, false);
  testsupport::stepFor(world, 1.5f);
  ASSERT_TRUE(left->isOpenedOrOpening() && right->isOpenedOrOpening());

  engine::AutomationAvatar* player = world.service<engine::AutomationAvatars>().get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->teleportTo(trap->transform().position() - engine::Vec3(0, 1.0f, 0), error)) << error;
  // Long enough for a leaf that wrongly began to close to be seen as no longer open.
  testsupport::stepFor(world, 1.5f);
  // The leaves were open beforehand, so the door checks below would also pass if nothing had
  // happened; the disabled collider proves that the trap ran.
  EXPECT_FALSE(trap->GetComponent<engine::BoxCollider>()->enabled()) << "the trap fired";
  EXPECT_TRUE(left->isOpenedOrOpening());
  EXPECT_TRUE(right->isOpenedOrOpening());
  // The trap withdraws the leaves from use here too, although it did not have to open them.
  EXPECT_EQ(left->gameObject().tag(), "null");
  EXPECT_EQ(right->gameObject().tag(), "null");
}

}  // namespace
