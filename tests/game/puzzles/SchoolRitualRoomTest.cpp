// The ritual room in the real school: once the ritual is complete the Grell
// walks to its prayer point when it passes the prayer zone, prays, and leaves
// the four-digit code on its note and in the pad by its room, which then
// opens; a lost run is staged there.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_CodeButtonBehaviour.h"
#include "game/world/puzzles/KRV_FireBehivour.h"
#include "game/world/puzzles/KRV_RoomCodeBehaviour.h"
#include "game/world/puzzles/KRV_SkeletonBehaviour.h"
#include "tests/content/ContentWorld.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FixedFrames.h"

namespace {

using game::GrellState;

template <class T>
T* component(engine::World& world, const std::string& path) {
  engine::GameObject* o = world.Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? o->GetComponent<T>() : nullptr;
}

// The school's item with this id, wherever the deal put it, taken by the hand
// and offered to `target`, as the action key does.
void bring(engine::World& world, int id, game::KRV_TouchableElement& target) {
  game::KRV_TakeableObject* takeable = nullptr;
  for (game::KRV_TakeableObject* t : world.FindObjectsOfType<game::KRV_TakeableObject>()) {
    if (t->id == id) takeable = t;
  }
  ASSERT_NE(takeable, nullptr) << id;
  takeable->Touched(true, false);
  testsupport::stepFor(world, 0.1f);
  target.Touched(true, false);
  testsupport::stepFor(world, 0.2f);
}

// The school started as the executable starts it, stepped until the first day has begun.
class InTheSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    game::KRV_VariablesGlobales::ResetToDefaults();
    events.listenTo(world);
    std::string error;
    ASSERT_TRUE(content.start("KRV_School Scene", error)) << error;
    // The first day starts a few seconds in and sets the Grell going.
    ASSERT_TRUE(testsupport::stepUntil(
        world, [&] { return !events.named("player", {{"action", "control"}}).empty(); }, 15.0f));
  }

  contenttest::ContentWorld content;
  engine::World& world = content.world();
  testsupport::EventRecorder events;
};

TEST_F(InTheSchool, AfterTheRitualTheGrellPraysAndItsCodeOpensItsRoom) {

  auto* grell = component<game::KRV_ZombieBehaviour>(world, "Grell");
  auto* skeleton = component<game::KRV_SkeletonBehaviour>(world, "School/Floor2/RitualRoom/RitualSkeleton");
  auto* fire = component<game::KRV_FireBehivour>(world, "School/Floor2/RitualRoom/FirePit");
  auto* pad = component<game::KRV_RoomCodeBehaviour>(world, "School/Floor2/GrellRoom/CodePad");
  auto* door = component<game::KRV_OpenCloseBehaviour>(world, "School/Floor2/GrellRoom/Door/Leaf");
  engine::GameObject* zone = world.Find("School/Floor2/RitualRoom/PrayZone");
  engine::GameObject* prayPoint = world.Find("School/Floor2/RitualRoom/PrayPoint");
  ASSERT_TRUE(grell && skeleton && fire && pad && door && zone && prayPoint);
  ASSERT_EQ(grell, game::KRV_ZombieBehaviour::instance);
  EXPECT_EQ(pad->currentCode, "XXXX");

  // The reliquary the ritual opens is locked, and not by a code.
  auto* reliquary = component<game::KRV_OpenCloseBehaviour>(world, "School/Floor2/RitualRoom/Reliquary/Leaf");
  ASSERT_NE(reliquary, nullptr);
  reliquary->Touched(true, false);
  testsupport::stepFor(world, 0.2f);
  EXPECT_TRUE(events.named("message", {{"key", "need_code_door"}}).empty());
  EXPECT_FALSE(reliquary->isOpenedOrOpening());

  // Held still while the pieces are set, so it neither prays early nor meets the player.
  grell->BlockGrell();
  bring(world, 153, *fire);  // the match box
  for (int piece : {41, 42, 43}) bring(world, piece, *skeleton);
  ASSERT_TRUE(skeleton->CanPray());
  testsupport::stepFor(world, 6.0f);
  EXPECT_TRUE(reliquary->isOpenedOrOpening()) << "the figure has opened the reliquary";
  EXPECT_FALSE(grell->prayed);
  EXPECT_EQ(pad->currentCode, "XXXX") << "no code before the prayer";

  // Loose again in the corridor outside the ritual room, then through the prayer zone.
  grell->cantAttack = true;
  const engine::Vec3 inZone(zone->transform().position().x, prayPoint->transform().position().y,
                            zone->transform().position().z);
  grell->Teleport(inZone + engine::Vec3(0, 0, -3.0f));
  grell->ResetGrell();
  testsupport::stepFor(world, 0.3f);
  grell->Teleport(inZone);
  ASSERT_TRUE(testsupport::stepUntil(world, [&] { return grell->state() == GrellState::PRAYING; }, 20.0f))
      << "state " << static_cast<int>(grell->state()) << " at " << grell->transform().position().x << ","
      << grell->transform().position().y << "," << grell->transform().position().z;
  const double prayStart = world.time().time();
  const engine::Vec3 feet = grell->transform().position();
  const engine::Vec3 point = prayPoint->transform().position();
  EXPECT_LT(glm::length(engine::Vec2(feet.x - point.x, feet.z - point.z)), 0.35f) << "prays at its prayer point";

  ASSERT_TRUE(testsupport::stepUntil(world, [&] { return grell->state() != GrellState::PRAYING; }, 30.0f));
  EXPECT_NEAR(world.time().time() - prayStart, 21.0, 0.25);
  EXPECT_TRUE(grell->prayed);
  ASSERT_TRUE(grell->devilNote);
  EXPECT_TRUE(grell->devilNote->activeInHierarchy()) << "the note stays shown";
  const std::string code = pad->currentCode;
  ASSERT_EQ(code.size(), 4u);
  EXPECT_EQ(code.find_first_not_of("012345678"), std::string::npos) << code;
  ASSERT_TRUE(grell->devilNoteTxt);
  EXPECT_EQ(grell->devilNoteTxt->text, code) << "note and pad carry one code";
  EXPECT_EQ(events.named("puzzle", {{"step", "code_set"}, {"object", "School/Floor2/GrellRoom/CodePad"}}).size(), 1u);

  // The code entered on the pad's own keys opens the Grell's room.
  EXPECT_FALSE(door->isOpenedOrOpening());
  auto press = [&](const std::string& key) {
    auto* button = component<game::KRV_CodeButtonBehaviour>(world, "School/Floor2/GrellRoom/CodePad/Keys/" + key);
    ASSERT_NE(button, nullptr);
    button->Touched(true, false);
    testsupport::stepFor(world, 0.2f);
  };
  for (char digit : code) press(std::string("Key") + digit);
  press("KeyAccept");
  EXPECT_EQ(events.named("puzzle", {{"step", "code_judged"}, {"result", "correct"}}).size(), 1u);
  testsupport::stepFor(world, 0.5f);
  EXPECT_TRUE(door->isOpenedOrOpening());
}

// A lost run: the view hangs upside down in the ritual room over the kneeling
// Grell, lit red by the fire, and turns upright; the panel follows.
TEST_F(InTheSchool, ALostRunIsStagedInTheRitualRoom) {
  auto* grell = component<game::KRV_ZombieBehaviour>(world, "Grell");
  auto* hud = game::KRV_GameUIController::instance;
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  engine::GameObject* stage = world.Find("School/Floor2/RitualRoom/GameOverStage", true);
  engine::GameObject* pose = world.Find("School/Floor2/RitualRoom/RitualPrayPoint");
  ASSERT_TRUE(grell && hud && look && pose);
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(look->gameOverAnim.get(), stage);
  ASSERT_TRUE(look->gameoverlight && look->fireparticle && look->tourchlight && hud->gameOverPanel);
  EXPECT_FALSE(stage->activeSelf());

  hud->GameOver();
  testsupport::stepFor(world, 4.4f);
  EXPECT_FALSE(stage->activeSelf()) << "still behind the black cover";
  testsupport::stepFor(world, 0.2f);
  EXPECT_TRUE(stage->activeInHierarchy());
  EXPECT_EQ(look->transform().parent(), &stage->transform()) << "the view is in the ritual room";
  EXPECT_TRUE(look->gameoverlight->activeInHierarchy());
  EXPECT_TRUE(look->fireparticle->activeInHierarchy());
  EXPECT_FALSE(look->tourchlight->activeInHierarchy());
  EXPECT_FALSE(events.named("sound", {{"name", "ritual_animation"}}).empty());
  EXPECT_EQ(grell->state(), GrellState::NONE);
  const engine::Vec3 g = grell->transform().position();
  const engine::Vec3 p = pose->transform().position();
  EXPECT_LT(glm::length(engine::Vec2(g.x - p.x, g.z - p.z)), 0.05f) << "the Grell kneels at its ritual point";

  // The view stays staged (the walker no longer drags it back to the body) until the panel.
  testsupport::stepFor(world, 5.0f);
  EXPECT_EQ(look->transform().parent(), &stage->transform());
  const engine::Vec3 eye = look->transform().position();
  EXPECT_LT(glm::length(eye - stage->transform().position()), 3.0f);
  const engine::Vec3 later = grell->transform().position();
  EXPECT_LT(glm::length(engine::Vec2(later.x - p.x, later.z - p.z)), 0.05f) << "and stays there";
  EXPECT_FALSE(hud->gameOverPanel->activeSelf());
  testsupport::stepFor(world, 1.2f);
  EXPECT_TRUE(hud->gameOverPanel->activeInHierarchy());
}

}  // namespace
