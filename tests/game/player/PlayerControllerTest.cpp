// The interaction ray, control start and blocking, stance and the shove.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "PlayerTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/PushableLink.h"

namespace playertest {
namespace {

/// An interactive touchable whose near face is `distance` ahead of the eyes, at eye height.
game::KRV_TouchableElement* touchableAhead(PlayerTestWorld& w, float distance, int layer = PlayerTestWorld::kTouchableLayer,
                                           const std::string& tag = "Touchable", bool interactive = true) {
  const Vec3 eye = w.player->eyesTrans->position();
  // The box is 0.1 thick, so its centre lies 0.05 beyond the distance and its near face exactly on
  // it. Without that the reach cases at 1.9 and 2.1 would each be off by 5 cm.
  GameObject* o = w.box("Switch", {eye.x, eye.y, eye.z - distance - 0.05f}, {0.6f, 0.6f, 0.1f}, layer, tag);
  auto* t = o->AddComponent<game::KRV_TouchableElement>();
  // Without a loaded table the labels show these keys unchanged, and the tests compare against
  // them.
  t->labelName = "switch_name";
  t->actionName = "switch_action";
  // Set before the caller runs any frames, so the object has this state from its first frame on.
  t->startInteractuable = interactive;
  return t;
}

// Looks along -Z, the direction in which touchableAhead() places its box, and holds the view
// there.
void faceStraightAhead(PlayerTestWorld& w) {
  w.look->canLook = false;
  w.lookAt(w.player->eyesTrans->position() + Vec3(0, 0, -10));
}

// One object in front of the player and whether it is to be offered. The refused rows each differ
// from "within_reach" in a single field, so a failure points to one condition.
struct RayCase {
  const char* name;
  float distance;
  int layer;
  const char* tag;
  bool interactive;
  bool offered;
};

class InteractionRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(InteractionRay, OffersOnlyInteractiveTouchablesWithinReachOnItsLayers) {
  const RayCase& c = GetParam();
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  touchableAhead(w, c.distance, c.layer, c.tag, c.interactive);
  // Gives the ray time to find the box and the HUD time to follow.
  w.frames(3);
  // The player's flag, the action button and the sprite must agree; one of them left on would
  // offer an action that is not there.
  EXPECT_EQ(w.player->hasTouchableInFront, c.offered) << c.name;
  EXPECT_EQ(w.ui->actionButton->activeSelf(), c.offered);
  EXPECT_EQ(w.ui->interactionEnabledSprite->activeSelf(), c.offered);
  // The label texts are checked only for offered objects.
  if (c.offered) {
    EXPECT_EQ(w.player->touchingItemNameTxt->text, "switch_name");
    EXPECT_EQ(w.player->actionNameTxt->text, "switch_action");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Player, InteractionRay,
    ::testing::Values(RayCase{"within_reach", 1.9f, PlayerTestWorld::kTouchableLayer, "Touchable", true, true},
                      RayCase{"takeable_tag", 1.9f, PlayerTestWorld::kTouchableLayer, "Takeable", true, true},
                      RayCase{"beyond_reach", 2.1f, PlayerTestWorld::kTouchableLayer, "Touchable", true, false},
                      RayCase{"other_layer", 1.9f, 0, "Touchable", true, false},
                      RayCase{"untagged", 1.9f, PlayerTestWorld::kTouchableLayer, "Untagged", true, false},
                      RayCase{"not_interactive", 1.9f, PlayerTestWorld::kTouchableLayer, "Touchable", false, false}),
    [](const ::testing::TestParamInfo<RayCase>& p) { return std::string(p.param.name); });

TEST(InteractionRay, ActionButtonStaysHiddenHalfASecondAfterAnAction) {
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  touchableAhead(w, 1.5f);
  w.frames(3);
  ASSERT_TRUE(w.ui->actionButton->activeSelf());
  w.ui->OnClickAction();
  const double pressed = w.now();
  // Read without a frame in between: the click itself must hide the button.
  EXPECT_FALSE(w.ui->actionButton->activeSelf());
  while (!w.ui->actionButton->activeSelf() && w.now() - pressed < 2) w.frames();
  // The loop above gives up after two seconds, so a button that stays away fails here instead of
  // hanging the test. The tolerance is one and a half frames at 60 a second, since the button can
  // only return on a frame.
  EXPECT_NEAR(w.now() - pressed, 0.5, 1.5 / 60) << "back once the half second is over, the ray still on it";
}

TEST(InteractionRay, StaringAtAnEpicObjectGivesAHintEveryTenSecondsLookingAwayPauses) {
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  // Not interactive, so the hint has to come from the look alone and not from an offered action.
  touchableAhead(w, 1.5f, PlayerTestWorld::kTouchableLayer, "Epic", false);
  auto hints = [&] { return w.eventsOf("sound", {{"name", "elevator_button"}}).size(); };
  // The looking time adds up across the break: 6.0 + 3.9 = 9.9 s gives nothing, 0.3 s more makes
  // 10.2 and brings the first hint, and a further 10.1 makes 20.3 and brings the second. If the 8
  // s spent looking away counted, the first hint would come during the break.
  w.runFor(6.0);
  // Into empty space for a while: the count stands still.
  w.lookAt(w.player->eyesTrans->position() + Vec3(0, 10, 0.5f));
  w.runFor(8.0);
  EXPECT_EQ(hints(), 0u);
  faceStraightAhead(w);
  w.runFor(3.9);
  EXPECT_EQ(hints(), 0u);
  w.runFor(0.3);
  EXPECT_EQ(hints(), 1u) << "just over 10 s of looking in all";
  w.runFor(10.1);
  EXPECT_EQ(hints(), 2u);
  EXPECT_FALSE(w.player->hasTouchableInFront) << "a non-interactive object is never offered";
}

TEST(InteractionRay, SpeciallyLocalisedLabelsCarryThePlayersName) {
  // The process id gives each running test program its own directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grell_player_labels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream table(dir / "labels.tsv");
    // A header row names the columns, with tabs between them. The placeholder stands twice in the
    // sentence, so filling only the first one would be caught.
    table << "Key\tEnglish\nswitch_action\tPress it, {0}! Now, {0}.\nswitch_name\tA switch\n";
  }
  struct Case {
    bool ownName;
    const char* expected;
  };
  for (const Case& c : {Case{true, "Press it, Ann! Now, Ann."}, Case{false, "Press it, Grey Owl! Now, Grey Owl."}}) {
    PlayerTestWorld w;
    // The table is loaded before the object's labels are first shown, and again for each case
    // because each has a new world.
    ASSERT_TRUE(w.world().service<engine::Application>().loadLocalization(dir));
    // These are static members and not part of the world, so each round sets all three. ownName
    // decides which of the two names goes into the sentence.
    game::KRV_VariablesGlobales::ownName = c.ownName;
    game::KRV_VariablesGlobales::playerOwnName = "Ann";
    game::KRV_VariablesGlobales::randomName = "Grey Owl";
    w.startDay();
    faceStraightAhead(w);
    touchableAhead(w, 1.5f)->specialLocalization = true;
    w.frames(3);
    // With specialLocalization on, the item line shows the sentence of the action key with the
    // name filled in, not "A switch". The action line shows the same sentence with its {0} left as
    // it is.
    EXPECT_EQ(w.player->touchingItemNameTxt->text, c.expected);
    EXPECT_EQ(w.player->actionNameTxt->text, "Press it, {0}! Now, {0}.");
  }
  std::filesystem::remove_all(dir);
}

// ---- Control ---------------------------------------------------------------------------

TEST(Control, SceneStartCountsThePlayAndDayStartGivesControlWithTheStartMessage) {
  PlayerTestWorld w;
  // A single frame is enough for the scene start to count the play, both in the static counter and
  // in the store.
  w.frames(1);
  EXPECT_EQ(game::KRV_VariablesGlobales::plays, 1);
  EXPECT_EQ(w.world().service<engine::Application>().store().getInt("plays"), 1);
  EXPECT_EQ(w.eventsOf("analytics", {{"name", "start_game"}}).size(), 1u);
  EXPECT_EQ(game::KRV_PlayerController::currentscanename, "KRV_School Scene");

  w.startDay();
  // The moment control is given serves as the reference for the message delay below.
  const auto control = w.eventsOf("player", {{"action", "control"}});
  ASSERT_EQ(control.size(), 1u);
  EXPECT_FALSE(w.player->blocked);
  EXPECT_TRUE(w.walker->enabled());
  EXPECT_TRUE(w.ui->pauseButton->activeSelf());
  EXPECT_TRUE(w.ui->standupButton->activeSelf());
  EXPECT_TRUE(w.ui->centerPoint->activeSelf());
  EXPECT_TRUE(w.ui->joystickUI->activeSelf());
  EXPECT_FALSE(w.ui->fastHiddingUI->activeSelf());
  const auto start = w.eventsOf("message", {{"key", "initial_message"}});
  ASSERT_EQ(start.size(), 1u);
  // Taken from the two event times, so it does not matter how long startDay() itself runs.
  EXPECT_NEAR(start[0].t - control[0].t, 2.0, 1.5 / 60);
}

TEST(Control, BlockingHidesTheControlsAndStopsTheRay) {
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  touchableAhead(w, 1.5f);
  w.frames(3);
  // Makes sure the action was on offer; otherwise its absence after the block would say nothing.
  ASSERT_TRUE(w.ui->actionButton->activeSelf());
  w.player->BlockPlayer();
  w.frames(3);
  EXPECT_TRUE(w.player->blocked);
  EXPECT_FALSE(w.walker->enabled());
  EXPECT_FALSE(w.player->hasTouchableInFront);
  // Hiding applies to the action display as well as to the permanent controls. The name in the
  // message tells which one stayed on.
  for (auto* o : {w.ui->actionButton.get(), w.ui->interactionEnabledSprite.get(), w.ui->pauseButton.get(),
                  w.ui->standupButton.get(), w.ui->joystickUI.get(), w.ui->centerPoint.get()}) {
    EXPECT_FALSE(o->activeSelf()) << o->name();
  }
  EXPECT_EQ(w.eventsOf("player", {{"action", "blocked"}}).size(), 1u);
}

TEST(Control, ReviveKeepsThePlayerWhereHeWasCaughtOtherwiseBackToTheStartRoom) {
  for (bool revive : {true, false}) {
    PlayerTestWorld w;
    w.startDay();
    // Caught in a crouch, so the check for standing at the end tests a real change.
    w.ui->OnClickStandUp();  // caught while crouching
    // Well away from the start point, so that staying and going back cannot be confused.
    w.teleport({6, 0.3f, -4});
    w.frames(5);
    const Vec3 caught = w.body->transform().position();
    w.player->BlockPlayer();
    // Drops the start message of the first day, which would otherwise spoil the check that a
    // revive brings none.
    w.clearEvents();
    if (revive) {
      w.ui->ReviveFunction();
      w.frames(2);
      const Vec3 at = w.body->transform().position();
      EXPECT_NEAR(std::hypot(at.x - caught.x, at.z - caught.z), 0, 0.05f) << "stays where caught";
      EXPECT_FALSE(game::StalkerLink::Isrevive) << "the flag is used up";
      // Longer than the two seconds after which the start message follows a normal control start.
      w.runFor(3.0);
      EXPECT_TRUE(w.eventsOf("message", {{"key", "initial_message"}}).empty());
    } else {
      w.ui->Revivelost();
      w.startDay();
      // Only x and z are compared, because the height depends on how the body settles on the
      // floor.
      EXPECT_NEAR(w.body->transform().position().x, w.startPoint->transform().position().x, 0.01f);
      EXPECT_NEAR(w.body->transform().position().z, w.startPoint->transform().position().z, 0.01f);
    }
    // Both ways end in the same state: standing, out of hiding and in control.
    EXPECT_TRUE(w.player->standup);
    EXPECT_FALSE(w.player->isHidden);
    EXPECT_FALSE(w.player->blocked);
  }
}

TEST(Stance, CrouchMovesTheBodyDownAndUpByItsShiftAndTheControlStartDoesNot) {
  PlayerTestWorld w;
  w.startDay();
  const float standing = w.body->transform().position().y;
  w.ui->OnClickStandUp();
  EXPECT_FALSE(w.player->standup);
  // No frame has run since the click, so this is the shift itself, before physics can move the
  // body.
  EXPECT_NEAR(w.body->transform().position().y, standing - 0.6f, 1e-4f);
  // The eyes also drop within their parent, from 0.6 to 0.1, in addition to the body's shift.
  EXPECT_FLOAT_EQ(w.player->eyesTrans->localPosition().y, 0.1f);
  EXPECT_FLOAT_EQ(w.player->feetPosition->localPosition().y, -0.15f);
  w.runFor(0.5);
  // Measured again after half a second, because the body may have settled since it went down. The
  // way up is compared with this height, not with the first one.
  const float crouched = w.body->transform().position().y;
  w.ui->OnClickStandUp();
  EXPECT_TRUE(w.player->standup);
  EXPECT_NEAR(w.body->transform().position().y, crouched + 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(w.player->eyesTrans->localPosition().y, 0.6f);

  w.runFor(0.5);
  const Vec3 before = w.body->transform().position();
  // Asking a standing player to stand must not shift him; otherwise each such call would lift him
  // by another 0.6.
  w.player->UpdateStandUp(true);
  EXPECT_EQ(w.body->transform().position(), before);
}

// ---- Shove -------------------------------------------------------------------------------

class ShoveCounter : public engine::Component, public game::PushableLink {
 public:
  // Stands in for a pushable object's reaction and only counts how often the player reports a
  // contact.
  void ContactWithPlayer() override { ++contacts; }
  int contacts = 0;
};

// One crate with a tag and a starting speed, and what a single hit must do to it. speedChange is
// the gain along the player's facing.
struct ShoveCase {
  const char* name;
  const char* tag;
  bool kinematic;
  float startSpeed;    // [m/s] along the player's facing
  float speedChange;   // [m/s]
  int contacts;
};

class Shove : public ::testing::TestWithParam<ShoveCase> {};

TEST_P(Shove, PushesLooseBodiesThatAreNotMovingYet) {
  const ShoveCase& c = GetParam();
  PlayerTestWorld w;
  w.startDay();
  w.world().service<engine::PhysicsWorld>().setGravity({0, 0, 0});  // no floor friction in the way
  const Vec3 facing = glm::normalize(w.body->transform().forward());
  // Two metres ahead and raised by 1.5, the crate is out of the player's touch. The hit handed
  // over below is then the only one.
  GameObject* crate = w.box("Crate", w.body->transform().position() + facing * 2.0f + Vec3(0, 1.5f, 0),
                            {0.5f, 0.5f, 0.5f}, 0, c.tag);
  auto* body = crate->AddComponent<engine::Rigidbody>();
  body->mass = 2;
  body->isKinematic = c.kinematic;
  auto* counter = crate->AddComponent<ShoveCounter>();
  w.frames();
  // Set after the frame, so the crate still has exactly this speed when the hit arrives. A
  // kinematic body is not given one.
  if (!c.kinematic) body->setVelocity(facing * c.startSpeed);
  // For the kinematic row both velocities count as zero, which leaves the contact count to show
  // that the hit was ignored.
  const Vec3 before = c.kinematic ? Vec3(0) : body->velocity();

  // A hit built by hand and passed straight to the handler, so the result does not depend on
  // walking speed or angle. No frame runs between the two readings of the velocity.
  engine::ControllerColliderHit hit;
  hit.collider = crate->GetComponent<engine::BoxCollider>();
  hit.gameObject = crate;
  hit.point = crate->transform().position();
  w.player->OnControllerColliderHit(hit);
  const Vec3 after = c.kinematic ? Vec3(0) : body->velocity();
  EXPECT_NEAR(glm::dot(after - before, facing), c.speedChange, 1e-3f) << c.name;
  EXPECT_EQ(counter->contacts, c.contacts);
}

// A resting "Pushable" gains 1 m/s and is told of the contact, but at 0.31 m/s it already counts
// as moving and gets neither. An untagged loose body gains 5 m/s even while drifting at 0.1, and
// no contact is reported. The "Touchable" tag and a kinematic body each rule the shove out.
INSTANTIATE_TEST_SUITE_P(Player, Shove,
                         ::testing::Values(ShoveCase{"pushable_at_rest", "Pushable", false, 0, 1.0f, 1},
                                           ShoveCase{"pushable_already_sliding", "Pushable", false, 0.31f, 0, 0},
                                           ShoveCase{"loose_body", "Untagged", false, 0.1f, 5.0f, 0},
                                           ShoveCase{"touchable_never", "Touchable", false, 0, 0, 0},
                                           ShoveCase{"kinematic_never", "Pushable", true, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<ShoveCase>& p) { return std::string(p.param.name); });

// The same shove on its full path, with a key held, the player walking and the hit coming from the
// real collision.
TEST(Shove, WalkingIntoAPushableCrateShovesIt) {
  PlayerTestWorld w;
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  const Vec3 facing = glm::normalize(w.body->transform().forward());
  // Lowered by 0.4 so that it stands in the way of the walking body.
  GameObject* crate = w.box("Crate", w.body->transform().position() + facing * 1.5f + Vec3(0, -0.4f, 0),
                            {0.5f, 0.5f, 0.5f}, 0, "Pushable");
  crate->AddComponent<engine::Rigidbody>()->mass = 3;
  auto* counter = crate->AddComponent<ShoveCounter>();
  const Vec3 start = crate->transform().position();
  w.input().injectKeyDown("W");
  w.runFor(1.0);
  // A lower bound, because the number of contacts during the second depends on how often the crate
  // slows down and is hit again.
  EXPECT_GE(counter->contacts, 1);
  // Only movement along the facing counts, so a crate that merely drops or slides aside does not
  // pass.
  EXPECT_GT(glm::dot(crate->transform().position() - start, facing), 0.2f);
}

}  // namespace
}  // namespace playertest
