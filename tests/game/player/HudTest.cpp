// The HUD's buttons and keys.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/ui/Image.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace playertest {
namespace {

// Aims along -Z, the line on which eyeAhead() places things, and turns the look off so the aim
// stays there.
void faceStraightAhead(PlayerTestWorld& w) {
  w.look->canLook = false;
  w.lookAt(w.player->eyesTrans->position() + Vec3(0, 0, -10));
}

// A point straight ahead only once faceStraightAhead() has run, since it follows the world's -Z
// and not the view. Doors at 1.5 m are within reach, those at 2.5 m are not.
Vec3 eyeAhead(PlayerTestWorld& w, float metres) { return w.player->eyesTrans->position() + Vec3(0, 0, -metres); }

TEST(HudAction, ADoubleDoorTouchesItsLeavesFirstADoorSubclassNever) {
  // The plain door passes the touch to its leaves and then takes it itself. The other one stands
  // for a subclass: it has the same leaves but must be touched alone.
  for (bool plain : {true, false}) {
    PlayerTestWorld w;
    w.startDay();
    faceStraightAhead(w);
    // The three doors write to one list, which makes the order between them visible.
    std::vector<std::string> order;
    FakeDoor* door = w.door("Door", eyeAhead(w, 1.5f));
    // The leaves stand 3 m to either side, out of the ray, so the middle door is the one in front.
    FakeDoor* left = w.door("LeafLeft", eyeAhead(w, 1.5f) + Vec3(-3, 0, 0));
    FakeDoor* right = w.door("LeafRight", eyeAhead(w, 1.5f) + Vec3(3, 0, 0));
    for (FakeDoor* d : {door, left, right}) d->log = &order;
    door->leaves = {engine::Ref<game::KRV_TouchableElement>(left), engine::Ref<game::KRV_TouchableElement>(right)};
    door->plain = plain;
    w.frames(3);
    ASSERT_EQ(w.player->current.get(), door);
    w.ui->OnClickAction();
    const std::vector<std::string> expected =
        plain ? std::vector<std::string>{"LeafLeft", "LeafRight", "Door"} : std::vector<std::string>{"Door"};
    EXPECT_EQ(order, expected);
  }
}

TEST(HudAction, TheButtonIsTappedThroughThePointerPath) {
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  FakeDoor* door = w.door("Door", eyeAhead(w, 1.5f));
  w.frames(3);
  // Goes through the event system instead of calling OnClickAction(), so it also fails when a
  // pointer cannot reach the button.
  ASSERT_TRUE(w.world().service<engine::EventSystem>().Tap(*w.ui->actionButton));
  w.frames(3);
  EXPECT_EQ(door->touches.size(), 1u);
}

TEST(HudCrouch, UnderALowCeilingCrouchingWorksStandingUpDoesNothing) {
  PlayerTestWorld w;
  w.startDay();
  // Counts anew at each call, so one helper serves before and after the refused attempts.
  auto hides = [&] { return w.eventsOf("sound", {{"name", "hide"}}).size(); };
  w.ui->OnClickStandUp();
  ASSERT_FALSE(w.player->standup);
  EXPECT_EQ(hides(), 1u);
  EXPECT_EQ(w.ui->standupButton->GetComponent<engine::Image>()->sprite, "crawl");
  // Lets the body come to rest in the crouch, because its position is compared exactly further
  // down.
  w.runFor(0.5);
  const Vec3 body = w.body->transform().position();
  // The box is 0.1 thick and centred 0.8 above the body, so its underside is at 0.75: room to
  // crouch but not to stand.
  w.box("LowCeiling", body + Vec3(0, 0.8f, 0), {3, 0.1f, 3}, PlayerTestWorld::kCeilingLayer);
  w.frames();
  w.ui->OnClickStandUp();
  EXPECT_FALSE(w.player->standup);
  // A refused attempt must not shift the body at all, not even up and back again.
  EXPECT_EQ(w.body->transform().position(), body);
  EXPECT_EQ(hides(), 1u) << "no sound when it refuses";
  w.input().injectKeyDown("C");
  w.frames(2);
  EXPECT_FALSE(w.player->standup) << "the key refuses too";
}

TEST(HudRelease, TheButtonIsHeardTheKeyIsNot) {
  for (bool button : {true, false}) {
    PlayerTestWorld w;
    FakeGrell* grell = w.addGrell({15, 0, 15});
    w.startDay();
    game::KRV_TakeableObject* item = w.takeable("Vase", {-2, 0.1f, -2});
    w.frames(2);
    // Puts the vase into the hand directly, with no ray or action button involved.
    item->Touched(true, false);
    ASSERT_TRUE(w.ui->releaseButton->activeSelf());
    if (button) {
      ASSERT_TRUE(w.world().service<engine::EventSystem>().Tap(*w.ui->releaseButton));
      w.frames(3);
    } else {
      w.input().injectKeyDown("Q");
      w.frames(2);
    }
    EXPECT_FALSE(w.player->hasObjectOnHand);
    EXPECT_FALSE(w.ui->releaseButton->activeSelf());
    // An ASSERT, because the checks below read the first noise. Dropping by button makes one noise
    // of amount 10; the same drop by key makes none.
    ASSERT_EQ(grell->noises.size(), button ? 1u : 0u);
    if (button) {
      EXPECT_FLOAT_EQ(grell->noises[0].amount, 10.0f);
      EXPECT_LT(glm::length(grell->noises[0].point - w.player->eyesTrans->position()), 1.5f)
          << "heard where the object left the hand";
    }
  }
}

TEST(HudDoll, UsingTheDollBombNeedsAHidingPlace) {
  PlayerTestWorld w;
  w.startDay();
  game::KRV_TakeableObject* doll = w.takeable("DollBomb", {-2, 0.1f, -2}, game::KRV_ItemIds::kDollBomb);
  w.frames(2);
  doll->Touched(true, false);
  ASSERT_TRUE(w.ui->startDollButton->activeSelf());
  // The button appears as soon as the doll is held; its first child shows whether it can be used
  // right now.
  EXPECT_FALSE(w.ui->startDollButton->transform().child(0)->gameObject().activeSelf()) << "not usable yet";
  // Outside a hiding place the click brings only the message, and the doll stays in the hand.
  w.ui->OnClickUseDoll();
  EXPECT_EQ(w.eventsOf("message", {{"key", "must_be_hidden"}}).size(), 1u);
  EXPECT_TRUE(w.player->hasObjectOnHand);
  EXPECT_TRUE(doll->gameObject().activeSelf());

  // Despite its name this call puts the player into hiding; it does not ask whether he is there.
  w.player->IsHidden();
  EXPECT_TRUE(w.ui->startDollButton->transform().child(0)->gameObject().activeSelf()) << "usable while hidden";
  // Now the doll is used up: the hand is empty, the object is switched off and the button goes
  // away.
  w.ui->OnClickUseDoll();
  EXPECT_FALSE(w.player->hasObjectOnHand);
  EXPECT_FALSE(doll->gameObject().activeSelf());
  EXPECT_FALSE(w.ui->startDollButton->activeSelf());
}

TEST(HudHint, TheHintFreezesTheSecondaryCharacterUntilClosed) {
  PlayerTestWorld w;
  // A scripted character is a path agent (a second copy of the Grell's behaviour in the school).
  auto* ysolde = w.world().CreateObject("Ysolde")->AddComponent<engine::NavAgent>();
  w.ui->ysolde.reset(&ysolde->gameObject());
  w.startDay();
  w.ui->Watchadtohint();
  EXPECT_TRUE(w.ui->HintObject->activeSelf());
  EXPECT_FALSE(ysolde->canMove);
  // Long enough for the hint image to reach full opacity before its alpha is read.
  w.runFor(3.1);
  EXPECT_NEAR(w.ui->HintObject->GetComponent<engine::Image>()->color.w, 1.0f, 1e-3f);
  w.ui->hintoff();
  EXPECT_FALSE(w.ui->HintObject->activeSelf());
  EXPECT_TRUE(ysolde->canMove);
  // One sound for opening the hint and one for closing it.
  EXPECT_EQ(w.eventsOf("sound", {{"name", "button"}}).size(), 2u);

  // K stops it, the next K lets it go.
  w.input().injectKeyDown("K");
  w.frames(2);
  EXPECT_FALSE(ysolde->canMove);
  // The key has to come up in between, since holding it on would not count as a second press.
  w.input().injectKeyUp("K");
  w.frames();
  w.input().injectKeyDown("K");
  w.frames(2);
  EXPECT_TRUE(ysolde->canMove);
}

TEST(HudKeys, EachKeyActsOnlyWhileItsButtonIsOffered) {
  PlayerTestWorld w;
  w.startDay();
  faceStraightAhead(w);
  FakeDoor* door = w.door("Door", eyeAhead(w, 2.5f));
  // Presses and releases within a few frames, so two calls in a row stay well inside the
  // half-second pause after an action.
  auto press = [&](const char* key) {
    w.input().injectKeyDown(key);
    w.frames();
    w.input().injectKeyUp(key);
    w.frames();
  };
  press("E");
  EXPECT_EQ(door->touches.size(), 0u) << "E with nothing offered (the door is out of reach)";
  // Moves the same door into reach, so distance is the one thing that changed since the first
  // press.
  door->transform().setPosition(eyeAhead(w, 1.5f));
  w.frames(2);
  press("E");
  EXPECT_EQ(door->touches.size(), 1u);
  press("E");
  EXPECT_EQ(door->touches.size(), 1u) << "within the half-second pause the button is away";

  press("H");
  EXPECT_FALSE(w.player->isHidden) << "no hiding spot offered";

  game::KRV_TakeableObject* item = w.takeable("Book", {-2, 0.1f, -2});
  w.frames(2);
  item->Touched(true, false);
  // Blocks the player only after the book is in his hand, so the block is what stops Q from
  // dropping it.
  w.player->BlockPlayer();
  press("Q");
  EXPECT_TRUE(w.player->hasObjectOnHand) << "refused while blocked";
}

}  // namespace
}  // namespace playertest
