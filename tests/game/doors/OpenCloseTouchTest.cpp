// The touch algorithm of doors, drawers, lockers and levers over states, kinds,
// ids, held items, actors and difficulty modes, and the motion each kind makes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DoorTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/player/KRV_MyController.h"
#include "game/world/KRV_DoorsManager.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_StrongBoxBehaviour.h"
#include "game/world/KRV_TakeableObject.h"

namespace doortest {
namespace {

using game::KRV_OpenCloseBehaviour;
using game::openState;
using json = nlohmann::json;
using Strings = std::vector<std::string>;

// Turns the state into text so that the tables can hold plain strings and a failed check prints a
// readable state name.
std::string stateName(const KRV_OpenCloseBehaviour& d) { return game::openStateName(d.state); }

// ---- The touch table ------------------------------------------------------------------

struct TouchCase {
  // The rows use designated initializers, which must follow the order of these fields, so moving a
  // field means reordering every row that names it. afterTouch and settled have no default: a row
  // that omits either would hold a null pointer, which cannot be compared with a string.
  const char* name;
  json door;               // Door prefab parameters
  int difficulty = 1;
  int held = 0;            // id of the item in the player's hand; 0 for none
  bool byPlayer = true;
  const char* afterTouch;  // state right after the touch
  const char* settled;     // state 3 s later
  Strings messages = {};
  Strings sounds = {};
  // Counted over the whole 3 s window, so it covers both the noise of opening and the one made as
  // a door shuts.
  int noises = 0;          // reported to the Grell in those 3 s
  int usedDoors = 0;       // hand-closed doors reported
  bool keptInHand = false;
  // The prefab to spawn, and below it the path of the child that carries the door component. The
  // two go together: a drawer's moving part is Box, not Leaf.
  const char* prefab = "Doors/Door";
  const char* leaf = "Leaf";
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// instead of a dump of the struct.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// Must stay above kTouchCases. Both are initialized at run time in order of definition, and the
// rows copy this value while the table is being built.
const json kLocked = {{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 8}, {"keyMessage", "need_master_key"}};

// Copies kLocked and then adds or replaces keys one by one; the rest stay. With keyId 45 the
// result is still CLOSED_BY_KEY, needs a key and has the message need_master_key, but asks for
// item 45 instead of 8.
json lockedWith(json extra) {
  json d = kLocked;
  for (auto& [k, v] : extra.items()) d[k] = v;
  return d;
}

// A field left out is still checked against its default: a row without messages, sounds or noises
// demands that there are none. So the row for the matching key, which names none of them, also
// proves that unlocking is silent. Where afterTouch and settled differ, something happened after
// the touch, such as the end of a swing, the Grell's forcing of a lock or the delayed opening of
// the gun box.
const TouchCase kTouchCases[] = {
    {.name = "player opens a door on mode 1", .door = json::object(), .afterTouch = "OPENING", .settled = "OPENED",
     .sounds = {"door_open"}, .noises = 1},
    {.name = "player opens a door on mode 0: doors are always heard", .door = json::object(), .difficulty = 0,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"door_open"}, .noises = 1},
    {.name = "player opens a locker on mode 0: not heard", .door = {{"kind", "LOCKER"}}, .difficulty = 0,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"locker_open"}, .prefab = "Doors/Locker"},
    {.name = "player opens a locker on mode 1: heard", .door = json::object(), .afterTouch = "OPENING",
     .settled = "OPENED", .sounds = {"locker_open"}, .noises = 1, .prefab = "Doors/Locker"},
    {.name = "player opens a drawer on mode 0: not heard", .door = json::object(), .difficulty = 0,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"drawer_open"}, .prefab = "Doors/Drawer",
     .leaf = "Box"},
    {.name = "player opens a drawer on mode 2: heard", .door = json::object(), .difficulty = 2,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"drawer_open"}, .noises = 1, .prefab = "Doors/Drawer",
     .leaf = "Box"},
    {.name = "player closes a door on mode 1: reported, no closing noise", .door = {{"state", "OPENED"}},
     .afterTouch = "CLOSING", .settled = "CLOSED", .sounds = {"door_close"}, .usedDoors = 1},
    {.name = "player closes a door on mode 2: reported and heard as it shuts", .door = {{"state", "OPENED"}},
     .difficulty = 2, .afterTouch = "CLOSING", .settled = "CLOSED", .sounds = {"door_close"}, .noises = 1,
     .usedDoors = 1},
    {.name = "Grell opens a door on mode 2: no noise", .door = json::object(), .difficulty = 2, .byPlayer = false,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"door_open"}},
    {.name = "Grell closes a door on mode 2: heard, not reported", .door = {{"state", "OPENED"}}, .difficulty = 2,
     .byPlayer = false, .afterTouch = "CLOSING", .settled = "CLOSED", .sounds = {"door_close"}, .noises = 1},
    {.name = "Grell closes a door on mode 1: silent", .door = {{"state", "OPENED"}}, .byPlayer = false,
     .afterTouch = "CLOSING", .settled = "CLOSED", .sounds = {"door_close"}},
    {.name = "locked door without its key", .door = kLocked, .afterTouch = "CLOSED_BY_KEY",
     .settled = "CLOSED_BY_KEY", .messages = {"key_closed", "need_master_key"}, .sounds = {"flickDoor", "locked_alrady"}},
    {.name = "locked door with a silent close sound does not rattle audibly", .door = lockedWith({{"audioClose", ""}}),
     .afterTouch = "CLOSED_BY_KEY", .settled = "CLOSED_BY_KEY", .messages = {"key_closed", "need_master_key"},
     .sounds = {"locked_alrady"}},
    {.name = "locked door with the wrong item in hand", .door = kLocked, .held = 7, .afterTouch = "CLOSED_BY_KEY",
     .settled = "CLOSED_BY_KEY", .messages = {"key_closed", "need_master_key"},
     .sounds = {"flickDoor", "locked_alrady"}, .keptInHand = true},
    {.name = "locked door that names no item only rattles", .door = {{"state", "CLOSED_BY_KEY"}},
     .afterTouch = "CLOSED_BY_KEY", .settled = "CLOSED_BY_KEY", .messages = {"key_closed"}, .sounds = {"flickDoor"}},
    {.name = "door 99 rattles without a word", .door = {{"state", "CLOSED_BY_KEY"}, {"id", 99}},
     .afterTouch = "CLOSED_BY_KEY", .settled = "CLOSED_BY_KEY", .sounds = {"flickDoor"}},
    {.name = "code door 100 asks for the code", .door = lockedWith({{"id", 100}}), .afterTouch = "CLOSED_BY_KEY",
     .settled = "CLOSED_BY_KEY", .messages = {"need_code_door"}, .sounds = {"flickDoor"}},
    {.name = "matching key unlocks without opening and stays in hand", .door = kLocked, .held = 8,
     .afterTouch = "CLOSED", .settled = "CLOSED", .keptInHand = true},
    {.name = "key 101010 opens at once and leaves the hand", .door = lockedWith({{"keyId", 101010}}), .held = 101010,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"door_open"}, .noises = 1},
    {.name = "match box 153 opens at once and leaves the hand", .door = lockedWith({{"keyId", 153}}), .held = 153,
     .afterTouch = "OPENING", .settled = "OPENED", .sounds = {"door_open"}, .noises = 1},
    {.name = "locker-code note 45 unlocks, is used up and the locker stays shut",
     .door = lockedWith({{"keyId", 45}}), .held = 45, .afterTouch = "CLOSED", .settled = "CLOSED",
     .messages = {"use_locker_code"}},
    {.name = "gun-box key 152 unlocks, is used up and the box opens a second later",
     .door = lockedWith({{"keyId", 152}}), .held = 152, .afterTouch = "CLOSED", .settled = "OPENED",
     .sounds = {"unlock_box", "door_open"}, .noises = 1},
    {.name = "Grell rattles a locked door and forces it", .door = kLocked, .byPlayer = false,
     .afterTouch = "CLOSED_BY_KEY", .settled = "CLOSED", .messages = {"need_master_key"},
     .sounds = {"flickDoor", "locked_alrady"}},
    {.name = "Grell rattles the code door and it holds", .door = lockedWith({{"id", 100}}), .byPlayer = false,
     .afterTouch = "CLOSED_BY_KEY", .settled = "CLOSED_BY_KEY", .messages = {"need_code_door"},
     .sounds = {"flickDoor"}},
};

// Holds no state; the test body builds a fresh world for each row, so doors, events and noises
// cannot carry over from one case to the next.
class TouchTable : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchTable, StatesMessagesSoundsAndNoise) {
  const TouchCase& c = GetParam();
  DoorTestWorld w({.difficulty = c.difficulty});
  KRV_OpenCloseBehaviour* d = w.door(w.spawn(c.prefab, {0, 0, 0}, c.door), c.leaf);
  ASSERT_NE(d, nullptr);
  // Gives the door a frame to start up with its parameters before anything is put in the player's
  // hand or touched.
  w.frames(1);
  game::KRV_TakeableObject* item = c.held ? w.holdItem(c.held) : nullptr;
  // Drops what spawning and taking the item recorded, so the lists compared below start at the
  // touch.
  w.clearEvents();

  d->Touched(c.byPlayer, false);
  EXPECT_EQ(stateName(*d), c.afterTouch);
  // Long enough for the slowest rows: a lock is forced 1.5 s after the rattle, and the gun box
  // waits a second before it begins to swing.
  w.step(3.0f);
  EXPECT_EQ(stateName(*d), c.settled);
  EXPECT_EQ(w.messages(), c.messages);
  EXPECT_EQ(w.sounds(), c.sounds);
  EXPECT_EQ(static_cast<int>(w.grell()->noises.size()), c.noises);
  EXPECT_EQ(static_cast<int>(w.grell()->usedDoors.size()), c.usedDoors);
  if (item) {
    EXPECT_EQ(w.player().hasObjectOnHand, c.keptInHand);
    // The item may have lost its component by now, so its address is compared but never followed.
    // For a row with keptInHand false, the hand must hold something else or nothing.
    EXPECT_EQ(w.player().objectOnHand.get() == item, c.keptInHand);
  }
  // The amount passed to the Grell is the door's own hearing distance, whatever its kind; with no
  // noises the loop checks nothing.
  for (const auto& n : w.grell()->noises) EXPECT_FLOAT_EQ(n.amount, d->maxHearDistance);
}

// GoogleTest allows only letters, digits and underscores in these names, and the row names contain
// spaces and colons, so the index is used. The first row is case0, and inserting a row renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Doors, TouchTable, ::testing::ValuesIn(kTouchCases),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

// ---- Motion durations ------------------------------------------------------------------

struct MotionCase {
  // The rows fill these fields by position, so a new field belongs at the end unless every row is
  // changed with it. The two bools after byPlayer are easy to swap: first trap, then chasing.
  const char* name;
  const char* prefab;
  const char* leaf;
  json params;
  bool byPlayer;
  bool trap;
  bool chasing;
  // Both times count from the touch, and neither has to come first. The first row closes at 0.6 s
  // and is heard at 0.7 s, while the chasing Grell's door is heard at 0.35 s, before it has
  // closed.
  float closeSeconds;   // CLOSING to CLOSED
  float noiseSeconds;   // closing start to the hard-mode closing noise
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

// A door moves in closeTime whoever closes it, but its noise follows actionTime: 0.7 s, or 0.7 / 2
// = 0.35 s in a chase. Lockers and drawers use actionTime for both, and a chasing Grell halves it:
// 0.5 / 2 = 0.25 s. A chase does not speed up the player's own closing, and the trap's fixed 0.3 s
// wins over the chase's half. The lever's movement is never shortened in these rows.
const MotionCase kMotionCases[] = {
    {"door closed by the player takes closeTime", "Doors/Door", "Leaf", {{"actionTime", 0.7}, {"closeTime", 0.6}},
     true, false, false, 0.6f, 0.7f},
    {"door closed by a chasing Grell still takes closeTime; heard at half actionTime", "Doors/Door", "Leaf",
     {{"actionTime", 0.7}, {"closeTime", 0.6}}, false, false, true, 0.6f, 0.35f},
    {"locker closed by the player takes actionTime", "Doors/Locker", "Leaf", {{"actionTime", 0.5}}, true, false,
     true, 0.5f, 0.5f},
    {"locker closed by a patrolling Grell takes actionTime", "Doors/Locker", "Leaf", {{"actionTime", 0.5}}, false,
     false, false, 0.5f, 0.5f},
    {"locker closed by a chasing Grell takes half", "Doors/Locker", "Leaf", {{"actionTime", 0.5}}, false, false, true,
     0.25f, 0.25f},
    {"locker shut on a trapped player takes 0.3 s", "Doors/Locker", "Leaf", {{"actionTime", 0.5}}, false, true, true,
     0.3f, 0.3f},
    {"drawer closed by a chasing Grell takes half", "Doors/Drawer", "Box", {{"actionTime", 0.5}}, false, false, true,
     0.25f, 0.25f},
    {"lever always takes actionTime", "Doors/Lever", "Handle", {{"actionTime", 0.6}}, false, true, true, 0.6f, 0.3f},
};

class MotionTable : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionTable, CloseDurationByKindAndActor) {
  const MotionCase& c = GetParam();
  // Mode 2 is needed for the noise half of the test: on mode 1 a closing door makes no noise, as
  // the touch table shows.
  DoorTestWorld w({.difficulty = 2});
  json params = c.params;
  // Starts the object open so that the first touch closes it. The parameters are copied first
  // because the row itself is const.
  params["state"] = "OPENED";
  KRV_OpenCloseBehaviour* d = w.door(w.spawn(c.prefab, {0, 0, 0}, params), c.leaf);
  ASSERT_NE(d, nullptr);
  w.frames(1);
  // Set before the touch, since the chase decides how long the closing that begins there will
  // take.
  w.grell()->chasing = c.chasing;
  const double start = w.now();
  d->Touched(c.byPlayer, c.trap);
  ASSERT_EQ(d->state, openState::CLOSING);
  ASSERT_TRUE(w.stepUntil([&] { return d->state == openState::CLOSED; }, 3.0f));
  // The time comes from the recorded state change rather than from the clock after stepping, so it
  // does not depend on when stepUntil looks. The last door event is the change to CLOSED that
  // ended the wait.
  const auto closed = w.eventsNamed("door").back();
  EXPECT_NEAR(closed.t - start, c.closeSeconds, DoorTestWorld::kFrame + 1e-4);
  // The noise can come after the door has shut, as in the first row with 0.7 s against 0.6 s, so
  // the world runs on before the noises are counted.
  w.step(1.0f);
  // Exactly one noise is required, and a failure must stop the test here because the next lines
  // read element 0.
  ASSERT_EQ(w.grell()->noises.size(), 1u);
  EXPECT_NEAR(w.grell()->noises[0].t - start, c.noiseSeconds, DoorTestWorld::kFrame + 1e-4);
  // The closing noise is placed at the door itself, not at one of its entry points.
  EXPECT_EQ(w.grell()->noises[0].point, d->transform().position());
}

INSTANTIATE_TEST_SUITE_P(Doors, MotionTable, ::testing::ValuesIn(kMotionCases),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

// ---- The Grell's forcing of a lock ----------------------------------------------------------

TEST(OpenClose, GrellForcesALockExactlyOneAndAHalfSecondsAfterItsRattle) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"state", "CLOSED_BY_KEY"}});
  const double start = w.now();
  // Starts the rattle directly, as the Grell; the delayed unlocking is counted from this call.
  d->FlickDoor(false);
  w.step(1.4f);
  w.clearEvents();
  // The player's touch falls between the rattle and the forcing. It must neither open the door nor
  // restart the wait, which is why the total below is still measured from start.
  d->Touched(true, false);
  EXPECT_EQ(d->state, openState::CLOSED_BY_KEY) << "still locked for every touch meanwhile";
  EXPECT_EQ(w.messages(), (Strings{"key_closed"}));
  ASSERT_TRUE(w.stepUntil([&] { return d->state == openState::CLOSED; }, 1.0f));
  // Much tighter than the one-frame slack used elsewhere: the world must land on kFlickSeconds
  // itself, so a time step that does not divide it evenly would fail here.
  EXPECT_NEAR(w.now() - start, game::KRV_OpenCloseBehaviour::kFlickSeconds, 1e-6);
  EXPECT_EQ(w.doorChanges(d->gameObject().path()), (Strings{"CLOSED_BY_KEY>CLOSED grell"}));
}

TEST(OpenClose, ForcedLockNeverTurnsADoorOpenedMeanwhileBackToClosed) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"state", "CLOSED_BY_KEY"}, {"needKey", true}, {"keyId", 8}});
  w.holdItem(8);
  d->FlickDoor(false);
  d->Touched(true, false);  // the player's key unlocks it
  d->Touched(true, false);  // and opens it
  // Runs past the 1.5 s at which the forcing falls due. By then the door is no longer
  // CLOSED_BY_KEY, so the late unlocking must leave its state alone.
  w.step(2.0f);
  EXPECT_EQ(d->state, openState::OPENED);
}

// ---- Poses, cuts, colliders, portal --------------------------------------------------------

TEST(OpenClose, EachKindReachesItsPosesTheShortestWay) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* door = w.makeDoor({{"openYaw", 95}, {"actionTime", 0.5}});
  KRV_OpenCloseBehaviour* drawer = w.door(w.spawn("Doors/Drawer", {3, 0.8f, 0}, {{"pull", 0.3}}), "Box");
  // The shutter's heights are checked against world position below, while the drawer's pull is an
  // offset along its local x. That is why the drawer can stand at x = 3 and still be expected at
  // 0.3.
  KRV_OpenCloseBehaviour* shutter =
      w.door(w.spawn("Doors/Shutter", {-4, 0, 0}, {{"closedY", 1.2}, {"openedY", 3.3}}), "Curtain");
  KRV_OpenCloseBehaviour* oven = w.door(w.spawn("Doors/OvenDoor", {5, 0.3f, 0}, {{"openPitch", 85}}), "Leaf");
  w.frames(1);
  for (KRV_OpenCloseBehaviour* d : {door, drawer, shutter, oven}) d->Touched(true, false);

  // Halfway through, the door has turned part of the way, the short way round.
  w.step(0.25f);
  // At half of the 0.5 s swing the yaw must lie between its ends. Turning the long way from 0 to
  // 95 would pass through negative angles and fail the lower bound.
  const float yaw = door->trans->localEulerAngles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 95.0f);
  w.step(2.5f);
  EXPECT_NEAR(door->trans->localEulerAngles().y, 95.0f, 0.01f);
  EXPECT_NEAR(drawer->trans->localPosition().x, 0.3f, 1e-4f);
  EXPECT_NEAR(shutter->trans->position().y, 3.3f, 1e-4f);
  EXPECT_NEAR(oven->trans->localEulerAngles().x, 85.0f, 0.01f);

  for (KRV_OpenCloseBehaviour* d : {door, drawer, shutter, oven}) d->Touched(true, false);
  w.step(3.0f);
  EXPECT_NEAR(std::fabs(door->trans->localEulerAngles().y), 0.0f, 0.01f);
  EXPECT_NEAR(drawer->trans->localPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(shutter->trans->position().y, 1.2f, 1e-4f);
  for (KRV_OpenCloseBehaviour* d : {door, drawer, shutter, oven}) EXPECT_EQ(d->state, openState::CLOSED);
}

TEST(OpenClose, ShutterSoundsAsItStartsDownAndSmallShutterOnBothStarts) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* big = w.door(w.spawn("Doors/Shutter", {0, 0, 0}), "Curtain");
  w.frames(1);
  big->Touched(true, false);
  w.step(2.5f);
  EXPECT_EQ(w.sounds(), (Strings{"shutter_open"}));
  w.clearEvents();
  big->Touched(true, false);
  // Checked before any time passes, which proves the sound belongs to the start of the movement;
  // the repeat after 2.5 s proves that none is added at the end.
  EXPECT_EQ(w.sounds(), (Strings{"shutter_close"}));
  w.step(2.5f);
  EXPECT_EQ(w.sounds(), (Strings{"shutter_close"})) << "never again at completion";

  KRV_OpenCloseBehaviour* small =
      w.door(w.spawn("Doors/Shutter", {4, 0, 0}, {{"kind", "PERSIANA_SMALL"}, {"closedY", 1.2}, {"openedY", 2.0}}),
             "Curtain");
  w.frames(1);
  w.clearEvents();
  small->Touched(true, false);
  // The small shutter plays its closing sound as well as its opening sound when it starts up, and
  // in this order, so the list must not be sorted or reduced to one entry.
  EXPECT_EQ(w.sounds(), (Strings{"shutter_close", "shutter_open"}));
  w.step(2.5f);
  w.clearEvents();
  small->Touched(true, false);
  w.step(2.5f);
  EXPECT_EQ(w.sounds(), (Strings{"shutter_close", "shutter_close"})) << "at the start and at completion";
}

TEST(OpenClose, LockerWithCloseSoundOnStartSoundsOnceAsItStarts) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* locker =
      w.door(w.spawn("Doors/Locker", {0, 0, 0}, {{"state", "OPENED"}, {"closeSoundOnStart", true}}), "Leaf");
  w.frames(1);
  w.clearEvents();
  locker->Touched(true, false);
  EXPECT_EQ(w.sounds(), (Strings{"locker_close"}));
  w.step(1.0f);
  // Without this second check, a sound at the start and another at completion would go unnoticed.
  EXPECT_EQ(w.sounds(), (Strings{"locker_close"}));
}

TEST(OpenClose, TouchWhileMovingOnlyOpensLinkedShutters) {
  DoorTestWorld w;
  // A full second of movement leaves room for the second touch at 0.3 s to land while the door is
  // still opening.
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"actionTime", 1.0}});
  auto* shutter = w.world().CreateObject("LinkedShutter")->AddComponent<FakeShutter>();
  d->linkedDoors.emplace_back(shutter);
  d->Touched(true, false);
  w.step(0.3f);
  d->Touched(true, false);
  EXPECT_EQ(d->state, openState::OPENING);
  w.step(1.0f);
  EXPECT_EQ(d->state, openState::OPENED);
  // The Grell starts the closing, and the player's touch right after it finds the door moving. The
  // change is therefore recorded for the Grell, and the player's touch leaves no entry of its own.
  d->Touched(false, false);
  d->Touched(true, false);
  EXPECT_EQ(d->state, openState::CLOSING);
  // The four are the touch that opens, the one during opening, the one that closes and the one
  // during closing. The linked shutter is told before or regardless of the door's own decision to
  // ignore a touch.
  EXPECT_EQ(shutter->opened, 4) << "every touch, whatever the state and whoever touches";
  EXPECT_EQ(w.doorChanges(d->gameObject().path()),
            (Strings{"CLOSED>OPENING player", "OPENING>OPENED player", "OPENED>CLOSING grell"}));
}

TEST(OpenClose, CutFollowsTheStateAndTheOpenLeafIsCutFromTheNavmesh) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"width", 1.0}, {"openYaw", 90}});
  auto* cut = d->gameObject().GetComponent<engine::NavCut>();
  ASSERT_NE(cut, nullptr);
  // The leaf with the Grell's clearance all round it.
  EXPECT_NEAR(d->cutRectangle.x, 1.9f, 1e-6f);
  // The 1.0 m width plus 0.45 m at either end gives the 1.9 above. Across the leaf, the same two
  // margins take 0.9 of the 0.95 and leave 0.05 for its thickness.
  EXPECT_NEAR(d->cutRectangle.y, 0.95f, 1e-6f);
  EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0)) << "a closed door cuts nothing";
  EXPECT_FALSE(d->portalOpen);

  // The open leaf lies along x = -0.5 from z = 0 to z = -1; the cut keeps the Grell 0.45 m off it.
  const engine::Vec3 underOpenLeaf(-0.5f, 0, -0.5f);
  // This spot is 0.35 m from the line of the open leaf, so it is clear of the leaf but inside the
  // margin. It checks that the cut includes the clearance and not just the leaf.
  const engine::Vec3 besideOpenLeaf(-0.15f, 0, -0.7f);
  auto& nav = w.world().service<engine::NavMeshSurface>();
  // Without a mesh no point would be walkable, and the checks for cut ground would pass without
  // proving anything.
  ASSERT_TRUE(nav.hasMesh());
  // The search may return a neighbouring spot up to 0.5 m away, so finding a point is not enough.
  // It has to lie within 2 cm of p; height is left out because the mesh need not sit exactly at y
  // = 0.
  auto walkableAt = [&](const engine::Vec3& p) {
    auto q = nav.NearestPoint(p, 0.5f);
    return q && glm::distance(glm::vec2(q->x, q->z), glm::vec2(p.x, p.z)) < 0.02f;
  };
  EXPECT_TRUE(walkableAt(underOpenLeaf));
  EXPECT_TRUE(walkableAt(besideOpenLeaf));

  d->Touched(true, false);
  // The portal and the cut change at different times: the portal opens with the touch, the cut
  // appears once the leaf has arrived. On the way back the cut stays until the door is shut.
  EXPECT_TRUE(d->portalOpen);
  EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0)) << "the cut waits for the leaf to arrive";
  w.step(1.0f);
  EXPECT_EQ(cut->rectangle, d->cutRectangle);
  EXPECT_FALSE(walkableAt(underOpenLeaf));
  EXPECT_FALSE(walkableAt(besideOpenLeaf));

  d->Touched(true, false);
  EXPECT_EQ(cut->rectangle, d->cutRectangle) << "still open while it swings back";
  w.step(1.0f);
  EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0));
  EXPECT_FALSE(d->portalOpen);
  EXPECT_TRUE(walkableAt(underOpenLeaf));
  EXPECT_TRUE(walkableAt(besideOpenLeaf));
}

TEST(OpenClose, CollidersArePassableOnlyWhileTheGrellMovesTheObject) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor();
  auto* extra = w.world().CreateObject("Jamb")->AddComponent<engine::BoxCollider>();
  // Added after the door has already listed its own collider, so the expected count of 2 is that
  // one plus the jamb.
  d->colliders.emplace_back(extra);
  auto* own = d->gameObject().GetComponent<engine::Collider>();
  ASSERT_EQ(d->colliders.size(), 2u) << "its own collider was appended";

  d->Touched(true, false);
  EXPECT_FALSE(own->isTrigger);
  w.step(1.0f);
  // The actor decides: the player's opening above left the collider solid, while the same door
  // closed by the Grell turns both colliders into triggers until the movement ends.
  d->Touched(false, false);
  EXPECT_TRUE(own->isTrigger);
  EXPECT_TRUE(extra->isTrigger);
  w.step(1.0f);
  EXPECT_FALSE(own->isTrigger);
  EXPECT_FALSE(extra->isTrigger);
  d->Touched(false, false);
  EXPECT_TRUE(own->isTrigger);
  w.step(1.0f);
  EXPECT_FALSE(own->isTrigger);
}

TEST(OpenClose, ScarePropPlaysOnTheFirstOpeningOnly) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor();
  engine::GameObject* prop = w.world().CreateObject("Scare");
  auto* scream = prop->AddComponent<engine::AudioSource>();
  // Five seconds of silence, 8000 samples each, outlast every wait in this test, so isPlaying
  // cannot turn false just because the clip ran out.
  scream->setClip(std::make_shared<engine::AudioClip>("scare", 8000, 1, std::vector<std::int16_t>(8000 * 5, 0)));
  d->JumpscareObj = prop;

  d->Touched(false, false);  // whoever opens it
  EXPECT_TRUE(scream->isPlaying());
  EXPECT_FALSE(d->JumpscareObj);
  // Silences the first playback so that the final check can only see a new one. The next two
  // touches close the door and open it again.
  scream->Stop();
  w.step(1.0f);
  d->Touched(true, false);
  w.step(1.0f);
  d->Touched(true, false);
  EXPECT_FALSE(scream->isPlaying());
}

TEST(OpenClose, RandomLockTakesHalfOfTheClosedStartsOnlyWithTheFlag) {
  int locked = 0;
  int lockedWithout = 0;
  constexpr int kDoors = 120;
  // The fixed seed makes the draws the same on every run, so the bounds at the end do not fail now
  // and then by chance.
  DoorTestWorld w({.seed = 7});
  for (int i = 0; i < kDoors; ++i) {
    KRV_OpenCloseBehaviour* a = w.door(w.spawn("Doors/Door", {0, 0, 0}, {{"randomLock", true}}));
    KRV_OpenCloseBehaviour* b = w.door(w.spawn("Doors/Door", {0, 0, 0}, {{"randomLock", false}}));
    // The flag alone must not lock a door that starts open; the check inside the loop covers each
    // of these doors.
    KRV_OpenCloseBehaviour* c = w.door(w.spawn("Doors/Door", {0, 0, 0}, {{"randomLock", true}, {"state", "OPENED"}}));
    w.frames(1);
    locked += a->state == openState::CLOSED_BY_KEY;
    lockedWithout += b->state == openState::CLOSED_BY_KEY;
    EXPECT_EQ(c->state, openState::OPENED) << "only a closed start may lock";
    // The door component sits on a child of the prefab, so the root is destroyed to take the whole
    // door away. Otherwise the doors of earlier rounds would pile up on the same spot.
    w.world().Destroy(&a->transform().root()->gameObject());
    w.world().Destroy(&b->transform().root()->gameObject());
    w.world().Destroy(&c->transform().root()->gameObject());
  }
  EXPECT_EQ(lockedWithout, 0);
  // Binomial(120, 0.5): 99.9 % of draws lie within 42..78.
  EXPECT_GE(locked, 42);
  // The mean is 60 and the standard deviation is the square root of 120 / 4, about 5.5, so each
  // bound lies 18 away, or about 3.3 deviations.
  EXPECT_LE(locked, 78);
}

TEST(OpenClose, ResetPutsTheStartingPoseBackAndLetsTheLockBeDrawnAgain) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* d = w.makeDoor({{"state", "OPENED"}, {"openYaw", 90}});
  auto* cut = d->gameObject().GetComponent<engine::NavCut>();
  EXPECT_NEAR(d->trans->localEulerAngles().y, 90, 0.01f);
  EXPECT_EQ(cut->rectangle, d->cutRectangle);
  d->Touched(true, false);
  w.step(0.2f);  // mid-swing when the day ends

  // Has to come before Reset, which returns the door to its starting state; this door started
  // OPENED and would otherwise go back there.
  d->SetStartingStateClosed();
  d->Reset();
  EXPECT_EQ(d->state, openState::CLOSED);
  EXPECT_NEAR(d->trans->localEulerAngles().y, 0, 0.01f);
  EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0));
  // Longer than the rest of the interrupted swing, so an animation that survived the reset would
  // have moved the leaf by now.
  w.step(1.0f);
  EXPECT_NEAR(d->trans->localEulerAngles().y, 0, 0.01f) << "the old swing does not finish after the reset";
  EXPECT_EQ(d->state, openState::CLOSED);

  d->canStartClosedByKey = true;
  int locks = 0;
  for (int i = 0; i < 40; ++i) {
    // Set again in each round so that every draw begins from a closed start, whatever the previous
    // Reset left in the field.
    d->startingState = openState::CLOSED;
    d->Reset();
    locks += d->state == openState::CLOSED_BY_KEY;
  }
  // Forty even draws give 20 locks on average with a deviation of about 3.2, so these loose limits
  // fail only if the lock is hardly ever or almost always drawn.
  EXPECT_GT(locks, 5);
  EXPECT_LT(locks, 35);
}

TEST(OpenClose, EnterAndNoisePoints) {
  DoorTestWorld w;
  KRV_OpenCloseBehaviour* two = w.makeDoor({{"enter", 0.8}});
  engine::Transform* front = two->openPositionForEnemie[0].get();
  engine::Transform* back = two->openPositionForEnemie[1].get();
  EXPECT_EQ(two->GetNearestEnterPosition({0.3f, 0, 2}), front);
  EXPECT_EQ(two->GetNearestEnterPosition({0.3f, 0, -2}), back);
  // A point level with the door is equally far from both entries. The later entry must win, so the
  // comparison inside the search cannot be changed from one kind of inequality to the other
  // unnoticed.
  EXPECT_EQ(two->GetNearestEnterPosition({5, 0, 0}), back) << "a tie goes to entry 1";
  EXPECT_EQ(two->GetOppositePosition(front), back);
  EXPECT_EQ(two->GetOppositePosition(back), front);
  // The point may be either entry, so each draw is checked for membership and the test does not
  // rely on a particular sequence.
  for (int i = 0; i < 10; ++i) {
    const engine::Vec3 n = two->GetNoisePosition();
    EXPECT_TRUE(n == front->position() || n == back->position());
  }

  KRV_OpenCloseBehaviour* one = w.makeDoor({{"enterPoints", json::array({"../EnterFront"})}}, {4, 0, 0});
  // The caller stands on the far side, yet the single entry is still returned; with no second
  // entry there is no opposite one, and the answer is null.
  EXPECT_EQ(one->GetNearestEnterPosition({4, 0, -9}), one->openPositionForEnemie[0].get());
  EXPECT_EQ(one->GetOppositePosition(one->openPositionForEnemie[0].get()), nullptr);

  KRV_OpenCloseBehaviour* none = w.makeDoor({{"enterPoints", json::array()}}, {8, 0, 0});
  EXPECT_EQ(none->GetNearestEnterPosition({0, 0, 0}), nullptr);
  // With no entries to choose from, the noise falls back to a point one forward vector from the
  // moving part.
  EXPECT_EQ(none->GetNoisePosition(), none->trans->position() + none->trans->forward());
}

TEST(OpenClose, ActionButtonTouchesTheOtherLeafOfAPlainDoubleDoorOnly) {
  DoorTestWorld w;
  engine::GameObject* pair = w.spawn("Doors/DoubleDoor", {0, 0, 0});
  w.frames(1);
  KRV_OpenCloseBehaviour* left = w.door(pair, "Left/Leaf");
  KRV_OpenCloseBehaviour* right = w.door(pair, "Right/Leaf");
  ASSERT_EQ(left->doorsTouchedBefore().size(), 1u);
  EXPECT_EQ(left->doorsTouchedBefore()[0], right);
  ASSERT_EQ(right->otherLeaves().size(), 1u);
  // otherLeaves lists leaves by their GrellDoorLink base, so the left leaf is converted to that
  // type before the pointers are compared.
  EXPECT_EQ(right->otherLeaves()[0], static_cast<game::GrellDoorLink*>(left));

  auto* safe = w.world().CreateObject("Safe")->AddComponent<game::KRV_StrongBoxBehaviour>();
  // The list is filled on purpose: the empty result below then comes from the type of the object
  // and not from a lack of linked doors.
  safe->multipleDoors.emplace_back(left);
  EXPECT_TRUE(safe->doorsTouchedBefore().empty()) << "a subclass never takes the linked-door path";
}

TEST(OpenClose, RegistryFindsClosedAndOpenDoorsByDistanceInListOrder) {
  DoorTestWorld w;
  auto* registry = w.world().CreateObject("Doors")->AddComponent<game::KRV_DoorsManager>();
  KRV_OpenCloseBehaviour* near = w.makeDoor({}, {1, 0, 0});
  KRV_OpenCloseBehaviour* locked = w.makeDoor({{"state", "CLOSED_BY_KEY"}}, {-1, 0, 0});
  KRV_OpenCloseBehaviour* open = w.makeDoor({{"state", "OPENED"}}, {0, 0, 1});
  KRV_OpenCloseBehaviour* far = w.makeDoor({}, {9, 0, 0});
  // The far door comes first and the near one last, so an answer sorted by distance or by creation
  // would differ from one in list order.
  registry->doors = {far, locked, open, near};
  w.step(1.0f);
  EXPECT_EQ(registry->doors.size(), 4u) << "the doors reporting in leave the list alone";

  const engine::Vec3 origin(0, 0, 0);
  // A locked door counts as closed. Locked and near are both 1 m away and keep the order of the
  // list, while far, at 9 m, falls outside the 3 m radius.
  EXPECT_EQ(registry->GetClosedDoorsNearTo(origin, 3.0f), (std::vector<KRV_OpenCloseBehaviour*>{locked, near}));
  EXPECT_EQ(registry->GetOpenedDoorsNearTo(origin, 3.0f), (std::vector<KRV_OpenCloseBehaviour*>{open}));
  EXPECT_TRUE(registry->GetClosedDoorsNearTo(origin, 0.4f).empty());
}

}  // namespace
}  // namespace doortest
