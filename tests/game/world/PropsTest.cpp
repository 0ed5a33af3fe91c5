// The trap door, the nailed board, the radio, the mannequin and the chain in
// the player's headless fixture, with a Grell stand-in that records noises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/core/KRV_AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/player/KRV_PlayerController.h"
#include "game/world/KRV_ChainBehaviour.h"
#include "game/world/KRV_ClavoBehaviour.h"
#include "game/world/KRV_EasyModeColliderBehaviour.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_ManequinActionBehaviour.h"
#include "game/world/KRV_ManequinBehaviour.h"
#include "game/world/KRV_RadioBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TrapDoorBehaviour.h"
#include "game/world/KRV_TrapDoorBlockerBehaviour.h"

namespace playertest {
namespace {

/// The named sounds these props play, so that they are heard (and logged).
void addSounds(PlayerTestWorld& w) {
  // Each name goes into two lists: the engine's clips and, under the same name, the audio
  // manager's. KRV_AudioManager::instance is dereferenced here, so the fixture must have created
  // it before this is called.
  for (const char* name : {"remove_nail"}) {
    w.world().service<engine::AudioSystem>().clips().add(silentClip(name));
    game::KRV_AudioManager::instance->clips.push_back({name, 1, nullptr});
  }
}

// Counts from the start of the event record, not since the last call, so the numbers the tests
// expect are running totals. The cast lets them be compared with plain int literals.
int messages(const PlayerTestWorld& w, const std::string& key) {
  return static_cast<int>(w.eventsOf("message", {{"key", key}}).size());
}

// A Grell stand-in that can also crawl and chase.
class Grell : public FakeGrell {
 public:
  bool isCrawling() const override { return crawling; }
  bool isChasingPlayer() const override { return chasing; }
  // Public, so a test can set them directly. Both start false, which is the state in which the
  // trap door cases let the Grell shut the lid.
  bool crawling = false, chasing = false;
};

Grell* addGrell(PlayerTestWorld& w, const Vec3& at) {
  GameObject* o = w.box("Grell", at, {0.6f, 2, 0.6f}, PlayerTestWorld::kGrellLayer, "Grell");
  return o->AddComponent<Grell>();
}

// Takes the tool by calling Touched directly, without aiming or pressing the action button. A
// frame runs between making the tool and touching it, and another before the caller goes on with
// the tool in hand.
void hold(PlayerTestWorld& w, int id) {
  game::KRV_TakeableObject* tool = w.takeable("Tool" + std::to_string(id), {4, 0.1f, 4}, id);
  w.frames(1);
  tool->Touched(true, false);
  w.frames(1);
}

// ---------------------------------------------------------------- the trap door

// A deck one metre up with a gap the lid fills, hinged on its far (-z) edge so that
// a push swings it up and over onto the deck, as in the start room.
struct TrapDoorDeck {
  /// Clear of the player, who starts at the origin. [Units: m]
  static constexpr float kX = 8;
  // Borrowed pointers to objects made in the world passed to the constructor. Declare the deck
  // after that world, so that it is gone before the world is.
  game::KRV_TrapDoorBehaviour* door = nullptr;
  GameObject* blocker = nullptr;
  GameObject* entrance = nullptr;
  engine::BoxCollider* trigger = nullptr;

  // Every reference is wired before the two frames at the end, so no frame runs with a half-built
  // door.
  explicit TrapDoorDeck(PlayerTestWorld& w) {
    // The decks end at z = -0.6 and z = 0.6, which leaves a gap of 1.2 m. The lid is 1.06 m deep
    // and spans -0.53 to 0.53, so 0.07 m stays free on either side. Its top lies at 0.97 + 0.03 =
    // 1.0 m, level with the deck.
    w.box("DeckSouth", {kX, 0.5f, -2.6f}, {4, 1, 4}, 0, "Floor");
    w.box("DeckNorth", {kX, 0.5f, 2.6f}, {4, 1, 4}, 0, "Floor");
    blocker = w.box("Blocker", {kX, 0.4f, 0}, {2, 0.8f, 1.2f});
    blocker->AddComponent<game::KRV_EasyModeColliderBehaviour>();
    entrance = w.world().CreateObject("Entrance");
    // Spans z from -2.1 to 0.9 and y from -0.2 to 2.8, so it covers the gap and the deck the lid
    // falls onto.
    trigger = w.trigger("OpenTrigger", {kX, 1.3f, -0.6f}, {3, 3, 3})->GetComponent<engine::BoxCollider>();
    GameObject* lid = w.box("Lid", {kX, 0.97f, 0}, {2.14f, 0.06f, 1.06f}, PlayerTestWorld::kTouchableLayer, "Touchable");
    // Hinged on its top edge with a hand's width to the deck, so it swings clear of it.
    lid->GetComponent<engine::BoxCollider>()->center = {0, 0, 0.04f};
    auto* body = lid->AddComponent<engine::Rigidbody>();
    body->mass = 3;
    // Kinematic, so gravity cannot swing the lid on its hinge before it is pushed.
    body->isKinematic = true;
    auto* hinge = lid->AddComponent<engine::HingeJoint>();
    // The lid's top face is 0.03 above its centre. Its collider, shifted by 0.04, begins at z =
    // -0.53 + 0.04 = -0.49, so the hinge line runs exactly along the collider's upper far edge.
    // Change the anchor and the collider centre together.
    hinge->anchor = {0, 0.03f, -0.49f};
    hinge->axis = {1, 0, 0};
    door = lid->AddComponent<game::KRV_TrapDoorBehaviour>();
    door->type = game::KRV_objectType::TRAP_DOOR;
    door->trigger.reset(trigger);
    door->grellEntranceTrigger.reset(entrance);
    door->seeCollider.reset(blocker);
    w.frames(2);
  }
};

TEST(TrapDoor, SwingsOpenWhenPushedAndIsHeardOnlyOnceItLiesFlat) {
  PlayerTestWorld w;
  Grell* grell = addGrell(w, {10, 0, 10});
  TrapDoorDeck deck(w);
  EXPECT_TRUE(deck.door->interactuable);
  EXPECT_FALSE(deck.door->used());
  // The deck's constructor switches off neither the trigger nor the entrance, so this check and
  // the next one cover what the door itself does in its first two frames.
  EXPECT_FALSE(deck.trigger->enabled());
  EXPECT_FALSE(deck.entrance->activeSelf());
  EXPECT_TRUE(deck.blocker->GetComponent<engine::BoxCollider>()->enabled()) << "armed: the passage is blocked";

  deck.door->Touched(true, false);
  w.frames(1);
  EXPECT_TRUE(grell->objectNoises.empty()) << "a push makes no noise";
  // It swings over; it is heard when it comes to lie flat, upside down, on the deck.
  ASSERT_TRUE([&] {
    // Polls frame by frame, for at most 300 frames, so that the tilt below is read in the very
    // frame the noise was reported. The return value tests the list again, so a noise in the last
    // frame still counts. ASSERT stops the test before objectNoises[0] could be read from an empty
    // list.
    for (int i = 0; i < 300 && grell->objectNoises.empty(); ++i) w.frames(1);
    return !grell->objectNoises.empty();
  }());
  // The dot product is the cosine of the angle between the lid's up axis and the world's: 1 when
  // closed, 0 when standing on edge, -1 when upside down. A smaller value therefore means it has
  // swung further over.
  const float tilt = glm::dot(deck.door->transform().up(), Vec3(0, 1, 0));
  EXPECT_LT(tilt, game::KRV_TrapDoorBehaviour::kRestingTilt) << "heard only once it lies open";
  EXPECT_FLOAT_EQ(grell->objectNoises[0].amount, 25);
  EXPECT_TRUE(deck.door->used());
  EXPECT_FALSE(deck.door->interactuable);
  EXPECT_TRUE(deck.trigger->enabled());
  EXPECT_TRUE(deck.entrance->activeSelf());
  EXPECT_FALSE(deck.blocker->GetComponent<engine::BoxCollider>()->enabled()) << "open: the passage is free";
  // The lid keeps touching the deck during these two seconds, so a door that reported its resting
  // contact again would raise the count above one.
  w.runFor(2.0);
  EXPECT_EQ(grell->objectNoises.size(), 1u) << "at rest it makes no more noise";

  // The count is a running total, so 1 also shows that the first push, which opened the lid, sent
  // no such message.
  deck.door->Touched(true, false);
  EXPECT_EQ(messages(w, "blocked"), 1);
}

// One row of the table below. Apart from its name and result, a row differs from "AtEase" in a
// single field, so a failing row points to the one condition that was misjudged.
struct ShutCase {
  const char* name;
  int difficulty;
  bool seesPlayer, crawling, chasing;
  const char* tag;
  bool shuts;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails.
// Without it the struct would be shown as raw bytes.
void PrintTo(const ShutCase& c, std::ostream* os) { *os << c.name; }

class TrapDoorShut : public ::testing::TestWithParam<ShutCase> {};

TEST_P(TrapDoorShut, TheGrellShutsItOnlyWhenItPassesByAtEase) {
  const ShutCase& c = GetParam();
  PlayerTestWorld w;
  game::KRV_VariablesGlobales::difficultyMode = c.difficulty;
  Grell* grell = addGrell(w, {TrapDoorDeck::kX, 1, -1});
  // Replaces the tag that addGrell gave. In "NotTheGrell" the object still carries the Grell
  // component and stands at the same place, so the tag alone makes the difference.
  grell->gameObject().setTag(c.tag);
  grell->seesPlayer = c.seesPlayer;
  grell->crawling = c.crawling;
  grell->chasing = c.chasing;
  TrapDoorDeck deck(w);
  // Taken after the deck's own two frames and before the push, as the pose the lid must come back
  // to within 0.1 mm.
  const Vec3 closed = deck.door->transform().position();
  deck.door->Touched(true, false);
  for (int i = 0; i < 300 && !deck.trigger->enabled(); ++i) w.frames(1);
  ASSERT_TRUE(deck.door->used());

  deck.door->OnTriggerStayOpen(*grell->gameObject().GetComponent<engine::BoxCollider>());
  EXPECT_EQ(!deck.door->used(), c.shuts);
  if (c.shuts) {
    EXPECT_LT(glm::distance(deck.door->transform().position(), closed), 1e-4f);
    // A cosine above 0.999 allows a tilt of about 2.5 degrees, so the lid must be level and the
    // right way up as well as back in place.
    EXPECT_GT(glm::dot(deck.door->transform().up(), Vec3(0, 1, 0)), 0.999f);
    EXPECT_TRUE(deck.door->interactuable);
    EXPECT_FALSE(deck.trigger->enabled());
    EXPECT_FALSE(deck.entrance->activeSelf());
    EXPECT_TRUE(deck.blocker->GetComponent<engine::BoxCollider>()->enabled()) << "armed again";
  }
  // The difficulty is static and outlives this world, so the row's value would otherwise carry
  // over into tests that run later in the same process.
  game::KRV_VariablesGlobales::ResetToDefaults();
}

// The lambda turns the row names into test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TrapDoorShut,
                         ::testing::Values(ShutCase{"AtEase", 1, false, false, false, "Grell", true},
                                           ShutCase{"Hardest", 2, false, false, false, "Grell", true},
                                           ShutCase{"EasiestNever", 0, false, false, false, "Grell", false},
                                           ShutCase{"SeesThePlayer", 1, true, false, false, "Grell", false},
                                           ShutCase{"Crawling", 1, false, true, false, "Grell", false},
                                           ShutCase{"Chasing", 1, false, false, true, "Grell", false},
                                           ShutCase{"NotTheGrell", 1, false, false, false, "Player", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the nailed board

TEST(NailedBoard, TheLastOfThreeNailsFreesTheBoardAndTheHammerStaysInHand) {
  PlayerTestWorld w;
  addSounds(w);
  w.startDay();
  GameObject* blockerObject = w.box("Blocker", {0, 0.4f, 3}, {2, 0.8f, 1.2f});
  blockerObject->AddComponent<game::KRV_EasyModeColliderBehaviour>();
  GameObject* entrance = w.world().CreateObject("Entrance");
  // Switched off by the test itself, so finding it active at the end shows that freeing the board
  // turned it on.
  entrance->SetActive(false);
  GameObject* boardObject = w.box("Board", {0, 1.0f, 3}, {2.5f, 0.05f, 0.25f}, PlayerTestWorld::kTouchableLayer, "Touchable");
  auto* body = boardObject->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  auto* board = boardObject->AddComponent<game::KRV_TrapDoorBlockerBehaviour>();
  board->bc.reset(boardObject->GetComponent<engine::BoxCollider>());
  board->grellEntranceTrigger.reset(entrance);
  board->seeCollider.reset(blockerObject);
  std::vector<game::KRV_ClavoBehaviour*> nails;
  for (int i = 0; i < 3; ++i) {
    // The nails sit at x = -1, 0 and 1 on a board that reaches from -1.25 to 1.25. The board's top
    // is at 1.025, so a nail centred at 1.03 sticks halfway out of it.
    GameObject* n = w.box("Nail" + std::to_string(i + 1), {-1.0f + i, 1.03f, 3}, {0.03f, 0.03f, 0.03f},
                          PlayerTestWorld::kTouchableLayer, "Touchable");
    n->transform().setParent(&boardObject->transform());
    auto* nail = n->AddComponent<game::KRV_ClavoBehaviour>();
    // The link runs both ways: the nail knows its board, and the board lists the nails still in
    // it. The length of clavos is what the checks below read as the number of nails left.
    nail->blocker.reset(board);
    board->clavos.emplace_back(&n->transform());
    nails.push_back(nail);
  }
  w.frames(1);

  nails[0]->Touched(true, false);
  EXPECT_EQ(messages(w, "need_hammer"), 1);
  EXPECT_TRUE(nails[0]->gameObject().activeSelf()) << "bare hands pull nothing";

  hold(w, game::KRV_ItemIds::kHammer);
  nails[0]->Touched(true, false);
  nails[1]->Touched(true, false);
  EXPECT_FALSE(nails[0]->gameObject().activeSelf());
  EXPECT_FALSE(nails[1]->gameObject().activeSelf());
  EXPECT_EQ(board->clavos.size(), 1u);
  EXPECT_TRUE(body->isKinematic) << "two nails out, the board holds";
  // Touching the board itself, with one nail left, gives a message and leaves the board where it
  // is.
  board->Touched(true, false);
  EXPECT_EQ(messages(w, "cant_remove"), 1);

  // No frame runs between this touch and the checks, so the board must be released inside the call
  // and not in a later update.
  nails[2]->Touched(true, false);
  EXPECT_TRUE(board->clavos.empty());
  EXPECT_FALSE(body->isKinematic) << "the last nail frees it at once";
  EXPECT_FALSE(board->bc->enabled());
  EXPECT_TRUE(entrance->activeSelf());
  EXPECT_FALSE(blockerObject->GetComponent<engine::BoxCollider>()->enabled());
  // Three sounds for three pulled nails: neither the bare-handed try nor the touch on the board
  // played one.
  EXPECT_EQ(w.eventsOf("sound", {{"name", "remove_nail"}}).size(), 3u);
  // An assertion rather than an expectation, because the next line dereferences objectOnHand.
  ASSERT_TRUE(w.player->hasObjectOnHand);
  EXPECT_EQ(w.player->objectOnHand->id, game::KRV_ItemIds::kHammer);
}

// ---------------------------------------------------------------- the radio

TEST(Radio, PlaysThreeTimesAndStoppingItIsNoAttempt) {
  PlayerTestWorld w;
  Grell* grell = addGrell(w, {10, 0, 10});
  GameObject* o = w.box("Radio", {0, 0.5f, 3}, {0.3f, 0.2f, 0.2f}, PlayerTestWorld::kTouchableLayer, "Touchable");
  auto* source = o->AddComponent<engine::AudioSource>();
  source->setClip(silentClip("radio", 5.0));
  // Half a metre away from the radio, so the check on the noise's point can tell this marker from
  // the radio's own position.
  GameObject* at = w.world().CreateObject("NoisePosition");
  at->transform().setPosition({0, 0.5f, 3.5f});
  auto* radio = o->AddComponent<game::KRV_RadioBehaviour>();
  radio->source.reset(source);
  radio->noisePosition.reset(&at->transform());
  w.frames(1);

  radio->Touched(true, false);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(radio->tries, 1);
  ASSERT_EQ(grell->noises.size(), 1u);
  EXPECT_FLOAT_EQ(grell->noises[0].amount, 20);
  EXPECT_LT(glm::distance(grell->noises[0].point, Vec3(0, 0.5f, 3.5f)), 1e-5f);
  radio->Touched(true, false);  // switched off: not an attempt
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(radio->tries, 1);
  EXPECT_EQ(grell->noises.size(), 1u);

  // The second start. The clip lasts 5.0 s, so after 5.2 s it has ended. If it were still playing,
  // the next touch would switch it off instead of starting it a third time.
  radio->Touched(true, false);
  w.runFor(5.2);  // it plays out on its own
  radio->Touched(true, false);
  w.runFor(5.2);
  EXPECT_EQ(radio->tries, 3);
  EXPECT_EQ(grell->noises.size(), 3u);
  radio->Touched(true, false);  // the fourth start
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(messages(w, "radio_dont_work"), 1);
  EXPECT_EQ(grell->noises.size(), 3u);
}

// ---------------------------------------------------------------- the mannequin

TEST(Mannequin, FallsWhenTheRopeIsCutAndScattersWhatItHeldOnItsFirstFloorContactOnly) {
  PlayerTestWorld w;
  w.startDay();
  GameObject* rope = w.box("Rope", {3, 2.6f, 3}, {0.1f, 1.2f, 0.1f}, PlayerTestWorld::kTouchableLayer, "Touchable");
  GameObject* bodyObject = w.box("Body", {3, 1.4f, 3}, {0.4f, 1.6f, 0.4f}, 16);
  // The body hangs on the rope as its child. Cutting has to part them, since the rope is
  // deactivated while the body must go on to fall.
  bodyObject->transform().setParent(&rope->transform());
  auto* body = bodyObject->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->mass = 20;
  auto* mannequin = bodyObject->AddComponent<game::KRV_ManequinBehaviour>();
  mannequin->manequin.reset(body);
  std::vector<GameObject*> items;
  for (int i = 0; i < 2; ++i) {
    GameObject* item = w.box("Item" + std::to_string(i), {3.25f, 1.4f, 3 + 0.2f * i}, {0.1f, 0.1f, 0.1f}, 16);
    item->transform().setParent(&bodyObject->transform());
    // While held, an item has a parent, a disabled collider and a kinematic body. Scattering must
    // undo all three, which is what the loop over the items checks later.
    item->GetComponent<engine::BoxCollider>()->setEnabled(false);
    auto* rb = item->AddComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    mannequin->items.emplace_back(item);
    items.push_back(item);
  }
  auto* cut = rope->AddComponent<game::KRV_ManequinActionBehaviour>();
  cut->manequin.reset(mannequin);
  cut->rope.reset(rope);
  w.frames(1);
  EXPECT_EQ(game::KRV_ManequinActionBehaviour::instance, cut);

  cut->Touched(true, false);
  EXPECT_EQ(messages(w, "mannequin"), 1) << "bare hands do not tear the rope";
  EXPECT_TRUE(body->isKinematic);

  hold(w, game::KRV_ItemIds::kRopeCutter);
  cut->Touched(true, false);
  EXPECT_FALSE(rope->activeSelf());
  EXPECT_FALSE(cut->interactuable);
  EXPECT_EQ(bodyObject->transform().parent(), nullptr);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(w.player->objectOnHand->id, game::KRV_ItemIds::kRopeCutter) << "the scissors stay in the hand";
  // Brackets the delay: nothing after 0.9 s, one message after 1.1 s, so it comes about one second
  // after the cut.
  w.runFor(0.9);
  EXPECT_EQ(messages(w, "mannequin_drop"), 0);
  w.runFor(0.2);
  EXPECT_EQ(messages(w, "mannequin_drop"), 1);
  w.runFor(1.0);
  ASSERT_TRUE(mannequin->used) << "it has reached the floor";
  for (GameObject* item : items) {
    EXPECT_EQ(item->transform().parent(), nullptr);
    EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(item->GetComponent<engine::Rigidbody>()->isKinematic);
  }

  // Held again and dropped again, it lands without scattering.
  w.runFor(2.0);
  // Puts one item back by hand and lifts the body by a metre. The body is no longer kinematic, so
  // it falls again, but "used" is already set and this landing must leave the item's parent and
  // kinematic state alone.
  items[0]->transform().setParent(&bodyObject->transform());
  items[0]->GetComponent<engine::Rigidbody>()->isKinematic = true;
  bodyObject->transform().setPosition(bodyObject->transform().position() + Vec3(0, 1, 0));
  w.runFor(1.5);
  EXPECT_EQ(items[0]->transform().parent(), &bodyObject->transform());
  EXPECT_TRUE(items[0]->GetComponent<engine::Rigidbody>()->isKinematic);
}

// ---------------------------------------------------------------- the chain

TEST(Chain, HangsEachLinkBelowTheOneBeforeOnAHinge) {
  PlayerTestWorld w;
  GameObject* anchor = w.world().CreateObject("Anchor");
  anchor->transform().setPosition({0, 3, 5});
  auto* fixed = anchor->AddComponent<engine::Rigidbody>();
  fixed->isKinematic = true;
  std::vector<GameObject*> links;
  for (int i = 0; i < 3; ++i) {
    GameObject* link = w.world().CreateObject("Link" + std::to_string(i + 1), &anchor->transform());
    link->transform().setPosition({0.3f * i, 2.7f, 5});  // scattered: the chain lines them up
    link->AddComponent<engine::Rigidbody>()->mass = 0.5f;
    // Deliberately not the axis expected below, so the check shows that the chain overwrites it.
    link->AddComponent<engine::HingeJoint>()->axis = {1, 0, 0};
    GameObject* model = w.world().CreateObject("Model", &link->transform());
    model->transform().setLocalScale({0.04f, 0.25f, 0.02f});
    links.push_back(link);
  }
  // Added last, when the links already exist as children of the anchor. The checks follow without
  // a frame, so the chain must do its wiring while it is being added.
  auto* chain = anchor->AddComponent<game::KRV_ChainBehaviour>();
  EXPECT_EQ(chain->mRb.get(), fixed);
  for (int i = 0; i < 3; ++i) {
    auto* hinge = links[i]->GetComponent<engine::HingeJoint>();
    EXPECT_EQ(hinge->axis, Vec3(0, 0, 1));
    // The first link hangs on the anchor's body, and the later ones on the link before.
    EXPECT_EQ(hinge->connectedBody.get(),
              i == 0 ? fixed : links[i - 1]->GetComponent<engine::Rigidbody>());
    if (i > 0) {
      // Measured from where the previous link really ended up, so the check follows the chain
      // downwards. The step of 0.26 is 0.01 more than the model's height scale of 0.25. The first
      // link's position is not checked.
      const Vec3 expected = links[i - 1]->transform().position() - Vec3(0, 0.26f, 0);
      EXPECT_LT(glm::distance(links[i]->transform().position(), expected), 1e-5f) << links[i]->name();
    }
  }
}

}  // namespace
}  // namespace playertest
