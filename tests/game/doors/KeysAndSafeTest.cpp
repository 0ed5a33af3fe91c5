// The special keys and what they leave behind, the falling key, the Grell's
// key, the master key and the safe.

#include <gtest/gtest.h>

#include <cmath>

#include "DoorTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/player/KRV_MyController.h"
#include "game/world/KRV_GrellKeyBehaviour.h"
#include "game/world/KRV_KeyTriggerDisable.h"
#include "game/world/KRV_MasterKeyBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_StrongBoxBehaviour.h"
#include "game/world/KRV_TakeableObject.h"

namespace doortest {
namespace {

using game::KRV_OpenCloseBehaviour;
using game::openState;
using Strings = std::vector<std::string>;

// Each comparison gives a bool that adds 0 or 1, so the result is the number of recorded analytics
// events with this name.
int analyticsCount(const DoorTestWorld& w, const std::string& name) {
  int n = 0;
  for (const Event& e : w.eventsNamed("analytics")) n += e.fields["name"] == name;
  return n;
}

// Angles compared round the circle: Euler angles come back in -180..180.
float turnBetween(float a, float b) {
  // fmod keeps the sign of a - b and leaves it strictly between -360 and 360, so one correction of
  // 360 either way is enough. For a crank read back as -120 and expected at 240, the difference of
  // -360 becomes 0 and the two count as the same angle.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

engine::GameObject* prop(DoorTestWorld& w, const char* name, bool active = true) {
  engine::GameObject* o = w.world().CreateObject(name);
  o->SetActive(active);
  return o;
}

TEST(Keys, LockerCodeNoteIsUsedUpAndDropsTheKeyThatTurnsIntoTheRealOne) {
  DoorTestWorld w;
  // The falling prop hangs above the trigger volume that catches it.
  engine::GameObject* volume = w.world().CreateObject("KeyCatcher");
  // The volume lies straight below the prop, with the same x and z and 1.3 m between the centres,
  // so a plain fall under gravity ends in it without any push.
  volume->transform().setPosition({3, 0.2f, 0});
  auto* catcher = volume->AddComponent<engine::BoxCollider>();
  catcher->isTrigger = true;
  catcher->size = {1, 0.4f, 1};
  auto* effect = volume->AddComponent<game::KRV_KeyTriggerDisable>();
  engine::GameObject* fallingKey = w.world().CreateObject("FallingKey");
  fallingKey->setTag("KeyEffect");
  fallingKey->transform().setPosition({3, 1.5f, 0});
  fallingKey->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.05f, 0.1f};
  auto* body = fallingKey->AddComponent<engine::Rigidbody>();
  // Being kinematic holds the prop in the air; the effect has to clear the flag through keyobj
  // before gravity can take it.
  body->isKinematic = true;
  effect->keyobj = body;
  effect->CircelPartical = prop(w, "Particles", false);
  effect->RealKey = prop(w, "RealKey", false);

  KRV_OpenCloseBehaviour* locker = w.door(
      w.spawn("Doors/Locker", {0, 0, 0}, {{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 45}}), "Leaf");
  game::KRV_TakeableObject* note = w.holdItem(45, "Note");
  // The object is fetched now because using the note removes its component. After that the note
  // pointer must not be followed, while the object can still be inspected.
  engine::GameObject* noteObject = &note->gameObject();
  w.clearEvents();

  locker->Touched(true, false);
  EXPECT_EQ(locker->state, openState::CLOSED);
  EXPECT_EQ(w.messages(), (Strings{"use_locker_code"}));
  EXPECT_TRUE(effect->CircelPartical->activeSelf());
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_FALSE(w.player().objectOnHand);
  // The hand is emptied within the touch itself, but the note's component is checked a frame
  // later, once its removal has taken effect.
  w.frames(1);
  EXPECT_EQ(noteObject->GetComponent<game::KRV_TakeableObject>(), nullptr) << "the note is out of play";
  EXPECT_EQ(noteObject->transform().parent(), nullptr);
  EXPECT_EQ(noteObject->transform().position(), engine::Vec3(0, 0, 0));

  // The two steps bracket the 5 s delay: about 4.8 s after the touch the prop still hangs, and
  // about 5.1 s after it the prop is free.
  w.step(4.8f);
  EXPECT_TRUE(body->isKinematic);
  w.step(0.3f);
  EXPECT_FALSE(body->isKinematic) << "it drops 5 s after the note was used";
  ASSERT_TRUE(w.stepUntil([&] { return !fallingKey->activeSelf(); }, 2.0f)) << "the prop vanishes into the volume";
  // The reveal delay runs from the catch, not from the touch, so the clock is read here. Both ends
  // are noticed by stepping the world, which is why the comparison below allows two frames.
  const double caught = w.now();
  EXPECT_FALSE(effect->RealKey->activeSelf());
  ASSERT_TRUE(w.stepUntil([&] { return effect->RealKey->activeSelf(); }, 3.0f));
  EXPECT_NEAR(w.now() - caught, game::KRV_KeyTriggerDisable::kRevealDelay, 2 * DoorTestWorld::kFrame);
  EXPECT_FALSE(effect->CircelPartical->activeSelf());
  EXPECT_EQ(w.messages().back(), "find_key_again");
  EXPECT_EQ(locker->state, openState::CLOSED) << "the locker stays shut all along";
}

TEST(Keys, GunBoxKeyRevealsTheGunAndOpensTheBoxASecondLater) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* box = w.door(
      w.spawn("Doors/Locker", {0, 0, 0}, {{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 152}}), "Leaf");
  // A Ref is used instead of a raw pointer because the touch destroys the padlock; the Ref then
  // tests false, where a raw pointer would dangle.
  engine::Ref<engine::GameObject> lock = prop(w, "Padlock");
  engine::GameObject* gun = prop(w, "Gun");
  box->Destoryobjs = lock.get();
  box->GunObj = gun;
  game::KRV_TakeableObject* key = w.holdItem(152);
  engine::GameObject* keyObject = &key->gameObject();

  box->Touched(true, false);
  EXPECT_EQ(gun->tag(), "Touchable");
  EXPECT_FALSE(box->GunObj);
  EXPECT_FALSE(w.player().hasObjectOnHand);
  w.frames(1);
  EXPECT_FALSE(lock) << "the padlock is gone";
  EXPECT_EQ(keyObject->GetComponent<game::KRV_TakeableObject>(), nullptr);
  // Together with the frame before it, this stops short of one second, so the box must still be
  // shut. The further 0.2 s passes the mark, and the box is caught just as it starts to move.
  w.step(0.85f);
  EXPECT_EQ(box->state, openState::CLOSED);
  w.step(0.2f);
  EXPECT_EQ(box->state, openState::OPENING);
}

TEST(Keys, InstantKeyOpensAndLeavesTheWorldButStaysTakeable) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 101010}});
  engine::Ref<engine::GameObject> boards = prop(w, "Boards");
  d->Destoryobjs = boards.get();
  game::KRV_TakeableObject* key = w.holdItem(101010);
  d->Touched(true, false);
  EXPECT_EQ(d->state, openState::OPENING);
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_FALSE(w.player().objectOnHand);
  w.frames(1);
  // Unlike ids 45 and 152, this key keeps its KRV_TakeableObject, so the key pointer is still
  // valid after the frame. It is merely moved to the origin, out of the player's hand.
  EXPECT_EQ(key->gameObject().GetComponent<game::KRV_TakeableObject>(), key);
  EXPECT_EQ(key->transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_FALSE(boards);
}

TEST(Keys, GrellKeyCannotBeTakenUntilTheGrellLetsGo) {
  DoorTestWorld w;
  engine::GameObject* o = w.world().CreateObject("GrellKey");
  o->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
  o->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* key = o->AddComponent<game::KRV_GrellKeyBehaviour>();
  w.frames(1);

  key->Touched(true, false);
  EXPECT_EQ(w.messages(), (Strings{"cant_take_grell_key"}));
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_FALSE(key->taken);
  // The same key is read through its GrellKeyLink base, the interface that carries hasGrell and
  // DropFromGrell.
  const game::GrellKeyLink& link = *key;
  EXPECT_TRUE(link.hasGrell());

  // Knocked off the Grell: it falls free and can be aimed at.
  engine::GameObject* grell = w.world().CreateObject("GrellHand");
  o->transform().setParent(&grell->transform());
  // Cleared by hand so that the check after the drop proves DropFromGrell sets it, and does not
  // just find it still true.
  key->interactuable = false;
  game::GrellKeyLink& drop = *key;
  drop.DropFromGrell();
  EXPECT_EQ(o->transform().parent(), nullptr);
  EXPECT_FALSE(o->GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_TRUE(key->interactuable);
  // Letting go is a step of its own after the drop: hasGrell is expected to be false from here on,
  // and the next touch takes the key instead of refusing it.
  key->KeyReleased();
  EXPECT_FALSE(link.hasGrell());
  key->Touched(true, false);
  EXPECT_EQ(w.player().objectOnHand.get(), key);
  EXPECT_TRUE(key->taken);
  key->Touched(true, false);
  EXPECT_EQ(analyticsCount(w, "grell_key_taken"), 1) << "only the first pick-up is reported";
}

TEST(Keys, MasterKeyReportsEveryPickUp) {
  DoorTestWorld w;
  engine::GameObject* o = w.world().CreateObject("MasterKey");
  o->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
  o->AddComponent<engine::Rigidbody>();
  auto* key = o->AddComponent<game::KRV_MasterKeyBehaviour>();
  key->id = 50;
  w.frames(1);
  key->Touched(true, false);
  EXPECT_EQ(w.player().objectOnHand.get(), key);
  // The key is already in hand here, and the touch is still reported. This is the difference from
  // the Grell's key, whose second touch adds no event.
  key->Touched(true, false);
  EXPECT_EQ(analyticsCount(w, "master_key_taken"), 2);
}

// ---- The safe ----------------------------------------------------------------------------

struct Safe {
  // All four pointers refer to objects owned by the world given to makeSafe, so a Safe must not be
  // used after that world is gone.
  game::KRV_StrongBoxBehaviour* box;
  engine::Transform* crank;
  engine::Transform* cover;
  engine::GameObject* keyInSlot;
};

// Builds the safe by hand instead of from a prefab. Lid, crank and cover are siblings under one
// root, so swinging the lid does not turn the other two, and their local angles can be checked on
// their own.
Safe makeSafe(DoorTestWorld& w) {
  engine::GameObject* root = w.world().CreateObject("Safe");
  engine::GameObject* lid = w.world().CreateObject("Lid", &root->transform());
  lid->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.05f};
  auto* box = lid->AddComponent<game::KRV_StrongBoxBehaviour>();
  box->startingState = openState::CLOSED_BY_KEY;
  box->rotationOpened = {0, -100, 0};
  box->audioOpen = "door_open";
  box->audioClose = "door_close";
  engine::GameObject* crank = w.world().CreateObject("Crank", &root->transform());
  // The rest angle is 60 rather than 0, so the tests can tell a turn relative to rest from an
  // absolute one: jamming reaches 60 + 30 = 90 and opening reaches 60 + 180 = 240.
  crank->transform().setLocalEulerAngles({0, 0, 60});
  engine::GameObject* cover = w.world().CreateObject("Cover", &root->transform());
  box->manivela = &crank->transform();
  box->keyTapa = &cover->transform();
  box->key = prop(w, "SlotKey", false);
  // The first frame comes after all fields are set, so the component starts up with its starting
  // state, crank, cover and slot key in place.
  w.frames(1);
  return {box, &crank->transform(), &cover->transform(), box->key.get()};
}

TEST(Safe, WithoutItsKeyTheCrankJamsAndTheSafeRattles) {
  DoorTestWorld w;
  Safe s = makeSafe(w);
  w.clearEvents();
  s.box->Touched(true, false);
  EXPECT_FALSE(s.box->interactuable) << "not selectable while the crank moves";
  EXPECT_EQ(w.messages(), (Strings{"need_safe_key"}));
  EXPECT_EQ(w.sounds(), (Strings{"flickDoor"}));
  // The jam is a short turn out and back. At 0.32 s the crank is at its far end and the safe can
  // be selected again; 0.6 s later it has returned.
  w.step(0.32f);
  EXPECT_LT(turnBetween(s.crank->localEulerAngles().z, 90), 0.5f);
  EXPECT_TRUE(s.box->interactuable);
  w.step(0.6f);
  EXPECT_LT(turnBetween(s.crank->localEulerAngles().z, 60), 0.5f) << "back at rest";
  EXPECT_EQ(s.box->state, openState::CLOSED_BY_KEY);
}

TEST(Safe, KeyGoesInThenTheCrankOpensItThenItIsAnOrdinaryDoor) {
  DoorTestWorld w;
  Safe s = makeSafe(w);
  game::KRV_TakeableObject* key = w.holdItem(60, "SafeKey");
  engine::Ref<engine::GameObject> keyObject = &key->gameObject();
  w.clearEvents();

  s.box->Touched(true, false);
  EXPECT_EQ(s.box->state, openState::CLOSED);
  EXPECT_TRUE(s.keyInSlot->activeSelf());
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_EQ(w.messages(), (Strings{"enter_safe_key"}));
  EXPECT_EQ(w.sounds(), (Strings{"manivela"}));
  w.frames(1);
  EXPECT_FALSE(keyObject) << "the key is used up";
  w.step(0.4f);
  EXPECT_LT(turnBetween(s.cover->localEulerAngles().z, -90), 0.5f);

  // Lets the key insertion run out before the events are cleared, so the sounds checked below
  // belong to the second touch alone.
  w.step(1.0f);
  w.clearEvents();
  s.box->Touched(true, false);
  EXPECT_FALSE(s.box->interactuable);
  EXPECT_EQ(s.box->state, openState::CLOSED) << "the crank turns first";
  w.step(0.55f);
  EXPECT_LT(turnBetween(s.crank->localEulerAngles().z, 240), 0.5f);
  EXPECT_TRUE(s.box->opened);
  EXPECT_TRUE(s.box->interactuable);
  // The lid starts to move when the crank finishes, so at this moment it may be under way or
  // already there; both are accepted.
  EXPECT_TRUE(s.box->state == openState::OPENING || s.box->state == openState::OPENED);
  EXPECT_EQ(w.sounds(), (Strings{"manivela", "door_open"}));
  w.step(1.0f);
  EXPECT_EQ(s.box->state, openState::OPENED);

  s.box->Touched(true, false);
  w.step(1.0f);
  EXPECT_EQ(s.box->state, openState::CLOSED);
  // No crank turn comes first this time: the state is OPENING straight after the touch, whereas
  // the first opening left it CLOSED until the crank had turned.
  s.box->Touched(true, false);
  EXPECT_EQ(s.box->state, openState::OPENING) << "once cranked open, it opens at once";
}

}  // namespace
}  // namespace doortest
