// The lift (load, repair, runs, the doll-bomb recipe and the clearing of the
// cage), the board over its shaft, and the entrance and corridor shutters.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DoorTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_MyController.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorBlockerBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorButtonBehaviour.h"
#include "game/world/puzzles/KRV_ElevatorCageTrigger.h"
#include "game/world/puzzles/KRV_PersianaCustomAnimationBehaviour.h"
#include "game/world/puzzles/KRV_PersianaElevatorBehaviour.h"

namespace doortest {
namespace {

using game::KRV_ElevatorBehaviour;
using game::KRV_TakeableObject;
using game::openState;
using Strings = std::vector<std::string>;

// Short, so a whole run fits in little simulated time. The run clip gets this length and runOnce
// derives its time limit from it.
constexpr float kRunSeconds = 0.5f;
// Centre of the cage's trigger, from which the tests offset the items they load.
constexpr Vec3 kCage{0, 0.5f, 3};

// Counts the puzzle events of one step. A non-empty phase is compared with both the "phase" and
// the "by" field, so one helper can ask for a run that went "down" and a repair made by "weight".
// A field that is absent reads as empty and so cannot match.
int puzzleSteps(const DoorTestWorld& w, const std::string& step, const std::string& phase = "") {
  int n = 0;
  for (const Event& e : w.eventsNamed("puzzle")) {
    if (e.fields["step"] != step) continue;
    if (!phase.empty() && e.fields.value("phase", "") != phase && e.fields.value("by", "") != phase) continue;
    ++n;
  }
  return n;
}

// A lift without a shaft: the cage's trigger standing on the room's floor, a
// short run clip, the doll bomb waiting inactive.
struct Lift {
  KRV_ElevatorBehaviour* lift = nullptr;
  game::KRV_ElevatorCageTrigger* cage = nullptr;
  KRV_TakeableObject* bomb = nullptr;
  engine::GameObject* needle = nullptr;
};

// The defaults put an item inside the trigger, 0.2 below its centre. Mind the default weight: 5 is
// above the mark of 2, so a single such item repairs a broken lift and sets it off.
KRV_TakeableObject* item(DoorTestWorld& w, int id, float weight = 5, bool useful = false,
                         const Vec3& at = kCage + Vec3(0, -0.2f, 0)) {
  engine::GameObject* o =
      w.spawn("school/props/Item", at, {{"id", id}, {"weight", weight}, {"useful", useful}, {"w", 0.1}, {"h", 0.1}});
  return o->GetComponent<KRV_TakeableObject>();
}

Lift makeLift(DoorTestWorld& w) {
  Lift l;
  engine::GameObject* root = w.world().CreateObject("Elevator");
  // The clip carries the lift's own run name, because the animation finds clips by name.
  auto clip = std::make_shared<engine::AnimationClip>(KRV_ElevatorBehaviour::kRunClip);
  clip->setLength(kRunSeconds);
  auto* animation = root->AddComponent<engine::Animation>();
  animation->AddClip(clip);
  animation->defaultClip = KRV_ElevatorBehaviour::kRunClip;
  // Keeps the clip from starting with the scene; a run should begin only when the lift asks for
  // it.
  animation->playAutomatically = false;
  l.lift = root->AddComponent<KRV_ElevatorBehaviour>();
  l.lift->anim = animation;
  engine::GameObject* trigger = w.world().CreateObject("CageTrigger", &root->transform());
  trigger->transform().setPosition(kCage);
  auto* box = trigger->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  // Centred on kCage at a height of 0.5, the box reaches from 0 to 1 in height and 0.8 to each
  // side. Items loaded by the tests must stay within that.
  box->size = {1.6f, 1.0f, 1.6f};
  l.cage = trigger->AddComponent<game::KRV_ElevatorCageTrigger>();
  l.lift->cagetrigger = l.cage;
  engine::GameObject* spot = w.world().CreateObject("ItemPosition", &root->transform());
  spot->transform().setLocalPosition({0, 0.3f, 0});
  l.lift->itemPosition = &spot->transform();
  l.needle = w.world().CreateObject("Needle", &root->transform());
  l.lift->aguja = &l.needle->transform();
  // The bomb is spawned well away from the cage and then switched off, so it is not counted as
  // load. A recipe test may wake it and use it as an ingredient.
  l.bomb = item(w, 1000, 5, true, {5, 0.2f, 5});
  l.bomb->gameObject().SetActive(false);
  l.lift->explosiveBomb = l.bomb;
  // Two frames let the new objects start, and the events of that startup are then thrown away.
  w.frames(2);
  w.clearEvents();
  return l;
}

void runOnce(DoorTestWorld& w, Lift& l) {
  l.lift->UseElevator();
  // The limit allows for the wait at the bottom, three clip lengths and a second to spare. If the
  // lift is still busy then, the ASSERT ends this helper but not the test that called it.
  ASSERT_TRUE(w.stepUntil([&] { return !l.lift->busy; }, KRV_ElevatorBehaviour::kBottomWait + 3 * kRunSeconds + 1));
  // Leaves the trigger time to settle on what the cage holds before a test reads it.
  w.step(0.5f);
}

// Skips entries whose object is gone or inactive, since the list may still hold them. Sorting
// makes the result independent of the order in which the items entered.
std::vector<int> activeIdsInCage(const Lift& l) {
  std::vector<int> ids;
  for (const auto& c : l.cage->currentItems) {
    if (c && c->gameObject().activeInHierarchy()) ids.push_back(c->gameObject().GetComponent<KRV_TakeableObject>()->id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

struct RecipeCase {
  const char* name;
  std::vector<int> loaded;  // 1000 is the doll bomb object itself
  // Must be in ascending order, because it is compared with the sorted ids of activeIdsInCage.
  std::vector<int> after;   // what is in the cage, and active, once it is back up
  bool crafted;
};

class LiftRecipe : public ::testing::TestWithParam<RecipeCase> {};

TEST_P(LiftRecipe, TheCageComesBackWithWhatTheRecipeLeaves) {
  const RecipeCase& c = GetParam();
  DoorTestWorld w;
  Lift l = makeLift(w);
  // Repaired up front, so the only run is the one runOnce starts. The loaded items weigh 0.1 each
  // and stay far below the mark as well.
  l.lift->Repair("test");
  std::vector<KRV_TakeableObject*> loaded;
  for (std::size_t i = 0; i < c.loaded.size(); ++i) {
    // Items stand 0.3 apart from -0.5 on: four of them sit at -0.5, -0.2, 0.1 and 0.4, all within
    // the 0.8 the trigger reaches.
    const Vec3 at = kCage + Vec3(-0.5f + 0.3f * static_cast<float>(i), -0.2f, 0);
    if (c.loaded[i] == 1000) {
      l.bomb->gameObject().SetActive(true);
      l.bomb->transform().setPosition(at);
      loaded.push_back(l.bomb);
    } else {
      loaded.push_back(item(w, c.loaded[i], 0.1f, false, at));
    }
  }
  w.step(0.5f);
  // Confirms that the whole load was registered. Without this, an item that missed the cage would
  // look like one the recipe had removed.
  ASSERT_EQ(l.cage->currentItems.size(), c.loaded.size());
  runOnce(w, l);

  EXPECT_EQ(activeIdsInCage(l), c.after);
  EXPECT_EQ(puzzleSteps(w, "doll_crafted"), c.crafted ? 1 : 0);
  if (c.crafted) {
    EXPECT_TRUE(l.bomb->gameObject().activeSelf());
    // The crafted bomb hangs on the cage, so it travels with it.
    EXPECT_EQ(l.bomb->transform().parent(), &l.cage->transform());
  }
  for (KRV_TakeableObject* t : loaded) {
    // Objects are matched by id. When the bomb itself was loaded its id 1000 is also in the
    // result, so that same object has to be active again.
    const bool kept = std::find(c.after.begin(), c.after.end(), t->id) != c.after.end();
    EXPECT_EQ(t->gameObject().activeSelf(), kept) << t->id;
  }
}

// Crafting takes 500 or the bomb in its place, together with 501 and 502. With one of them absent
// the others come back untouched, so {501, 502, 0} returns as {501, 502}. Plain items such as 0
// and 7 vanish whether or not something was crafted.
INSTANTIATE_TEST_SUITE_P(
    Lift, LiftRecipe,
    ::testing::Values(RecipeCase{"AllThreeAndAPlainItem", {500, 501, 502, 0}, {1000}, true},
                      RecipeCase{"RopeAndDynamiteWithoutTheDoll", {501, 502, 0}, {501, 502}, false},
                      RecipeCase{"DollAndRopeOnly", {500, 501}, {500, 501}, false},
                      RecipeCase{"TheBombStandsInForTheDoll", {1000, 501, 502}, {1000}, true},
                      RecipeCase{"PlainItemsVanish", {0, 7}, {}, false}),
    [](const ::testing::TestParamInfo<RecipeCase>& info) { return std::string(info.param.name); });

struct WeightCase {
  const char* name;
  std::vector<float> weights;
  bool repairs;
};

class LiftWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(LiftWeight, ALoadAtTheMarkRepairsTheLiftAndRunsItAtOnce) {
  const WeightCase& c = GetParam();
  DoorTestWorld w;
  Lift l = makeLift(w);
  for (std::size_t i = 0; i < c.weights.size(); ++i) {
    // Two items land at -0.3 and 0.1, apart from each other and both inside the trigger.
    item(w, 0, c.weights[i], false, kCage + Vec3(-0.3f + 0.4f * static_cast<float>(i), -0.2f, 0));
  }
  // Long enough for the load to be weighed, yet short enough that a run it started is still under
  // way when busy is checked.
  w.step(0.6f);
  EXPECT_EQ(l.lift->works, c.repairs);
  EXPECT_EQ(l.lift->busy, c.repairs);
  EXPECT_EQ(puzzleSteps(w, "elevator_repaired", "weight"), c.repairs ? 1 : 0);
  const Strings msgs = w.messages();
  EXPECT_EQ(std::count(msgs.begin(), msgs.end(), "elevator_fix_weight"), c.repairs ? 1 : 0);
  // The needle: 30 degrees empty, -30 from the mark on.
  float total = 0;
  for (float x : c.weights) total += x;
  // A weight of 1.99 gives 30 - 60 * 0.995 = -29.7, and 2 gives -30. A weight of 5 is capped at
  // the same -30.
  const float expected = 30 - 60 * std::min(total / 2, 1.0f);
  const float z = l.needle->transform().localEulerAngles().z;
  // An angle of -30 may be read back as 330, so values above 180 are shifted down by 360. The
  // tolerance of 0.05 still tells -29.7 from -30.
  EXPECT_NEAR(z > 180 ? z - 360 : z, expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Lift, LiftWeight,
                         ::testing::Values(WeightCase{"ExactlyTwo", {1.0f, 1.0f}, true},
                                           WeightCase{"JustUnder", {1.99f}, false},
                                           WeightCase{"DefaultItemWeight", {5.0f}, true}),
                         [](const ::testing::TestParamInfo<WeightCase>& info) { return std::string(info.param.name); });

TEST(Lift, CountsAreToldAsItemsComeAndGoAndAPickUpLeavesQuietly) {
  DoorTestWorld w;
  Lift l = makeLift(w);
  // Half the usual test weight is avoided on purpose here: 0.5 stays below the mark, so no repair
  // message mixes with the counts.
  KRV_TakeableObject* plain = item(w, 0, 0.5f);
  w.step(0.4f);
  // Kinematic and without a parent, the item stays where it is put, outside the cage, and the
  // trigger sees it leave without a pick-up.
  plain->rb->isKinematic = true;
  plain->transform().setParent(nullptr);
  plain->transform().setPosition({-4, 0.5f, 0});
  w.step(0.4f);
  KRV_TakeableObject* useful = item(w, 30, 0.5f, true);
  w.step(0.4f);
  // The plain item is told as a count when it enters and when it leaves, while the useful one
  // brings the advice instead of a count. The texts are compared exactly, down to the absent space
  // before the 0.
  EXPECT_EQ(w.messages(), (Strings{"elevator_items_amount 1", "elevator_items_amount0", "elevator_item_advice"}));
  EXPECT_EQ(l.cage->currentItems.size(), 1u);
  w.clearEvents();
  // This time the item leaves by being picked up. The list and the weight must drop to empty just
  // as before, but without a message.
  useful->Touched(true, false);
  w.step(0.4f);
  EXPECT_TRUE(l.cage->currentItems.empty());
  EXPECT_EQ(w.messages(), Strings{});
  EXPECT_FLOAT_EQ(l.lift->currentWeight, 0.0f);
}

TEST(Lift, OilRepairsOnceAndTheButtonThenSendsTheCageWhenIdle) {
  DoorTestWorld w;
  Lift l = makeLift(w);
  engine::GameObject* motor = w.world().CreateObject("Motor");
  auto* mechanic = motor->AddComponent<game::KRV_ElevatorMechanicSystemBehaviour>();
  mechanic->elevator = l.lift;
  engine::GameObject* buttonObject = w.world().CreateObject("CallButton");
  auto* button = buttonObject->AddComponent<game::KRV_ElevatorButtonBehaviour>();
  button->elevator = l.lift;
  w.frames(1);

  // The first two touches meet a broken lift and bring the same message, one from the button and
  // one from the motor without oil. The third has the oil in hand, which is used up, and the lift
  // repairs and starts in the same call. The button then finds it busy, and the motor reports that
  // it already works.
  button->Touched(true, false);
  mechanic->Touched(true, false);
  w.holdItem(510, "Oil");
  mechanic->Touched(true, false);
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_TRUE(l.lift->works);
  EXPECT_TRUE(l.lift->busy);
  button->Touched(true, false);
  mechanic->Touched(true, false);
  EXPECT_EQ(w.messages(), (Strings{"elevator_broken", "elevator_broken", "elevator_fix_oil", "elevator_on_using",
                                   "elevator_works"}));
  ASSERT_TRUE(w.stepUntil([&] { return !l.lift->busy; }, 25));
  EXPECT_EQ(puzzleSteps(w, "elevator_run", "ended"), 1);

  // Weight after the oil repair neither repairs nor runs it again.
  item(w, 0, 3.0f);
  w.step(0.5f);
  // A weight of 3 is above the mark, but the mark only counts while the lift is broken.
  EXPECT_FALSE(l.lift->busy);
  EXPECT_EQ(puzzleSteps(w, "elevator_repaired"), 1);
  button->Touched(true, false);
  EXPECT_TRUE(l.lift->busy);
  // One descent came from the oil repair and the second from this button press.
  EXPECT_EQ(puzzleSteps(w, "elevator_run", "down"), 2);
}

TEST(Lift, TheBoardHoldsUntilItsLastNailIsOutAndThenFreesTheShaftShutter) {
  DoorTestWorld w;
  engine::GameObject* shutterRoot = w.spawn("Doors/Shutter", {0, 0, 2}, {{"behaviour", "KRV_PersianaElevatorBehaviour"},
                                                                          {"interactable", false}});
  auto* shutter = w.door(shutterRoot, "Curtain");
  engine::GameObject* buttonObject = w.world().CreateObject("CallButton");
  auto* button = buttonObject->AddComponent<game::KRV_ElevatorButtonBehaviour>();
  // Set before the first frame, so the button starts out refused; the shutter is what later offers
  // it.
  button->startInteractuable = false;
  // The cast is unchecked and relies on the behaviour named in the spawn parameters above.
  static_cast<game::KRV_PersianaElevatorBehaviour*>(shutter)->callButton = button;
  engine::GameObject* board = w.world().CreateObject("Board");
  board->transform().setPosition({0, 1.2f, 1.8f});
  board->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.2f, 0.04f};
  auto* body = board->AddComponent<engine::Rigidbody>();
  // Kinematic means gravity does not move the board. The test reads the release from this flag.
  body->isKinematic = true;
  auto* blocker = board->AddComponent<game::KRV_ElevatorBlockerBehaviour>();
  std::vector<engine::Transform*> nails;
  for (int i = 0; i < 2; ++i) {
    nails.push_back(&w.world().CreateObject("Nail" + std::to_string(i), &board->transform())->transform());
    // The blocker must know each nail in advance, because it lets go only when the last one on
    // this list has been reported as removed.
    blocker->clavos.emplace_back(nails.back());
  }
  blocker->persiana = shutter;
  w.frames(1);
  EXPECT_FALSE(shutter->interactuable);
  EXPECT_FALSE(button->interactuable);

  blocker->Touched(true, false);
  // One of two nails is out, so the board stays fixed and the shutter stays refused. Touching the
  // board beforehand brings only the message that it cannot be removed.
  blocker->OnRemovedClavo(nails[0]);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(shutter->interactuable);
  blocker->OnRemovedClavo(nails[1]);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(shutter->interactuable);
  EXPECT_EQ(w.messages(), (Strings{"cant_remove"}));

  shutter->Touched(true, false);
  // Time for the shutter to reach OPENED, the state in which the call button is expected to be
  // available.
  w.step(3.0f);
  EXPECT_EQ(shutter->state, openState::OPENED);
  EXPECT_TRUE(button->interactuable) << "the call button is offered once the shaft is open";
}

// ---- Shutters ------------------------------------------------------------------------------

TEST(Shutters, TheEntranceNeedsPowerAndOpensOnceWithIt) {
  DoorTestWorld w;
  auto* progress = w.world().CreateObject("Progress")->AddComponent<game::KRV_ProgressManager>();
  engine::GameObject* root = w.spawn("Doors/Shutter", {0, 0, 2}, {{"behaviour", "KRV_PersianaEntranceBehaviour"}});
  auto* shutter = static_cast<game::KRV_PersianaEntranceBehaviour*>(w.door(root, "Curtain"));
  engine::GameObject* button = w.world().CreateObject("Button");
  // The resting place of the button. The check for "pushed in" asks for more than 0.001 beyond it,
  // so rounding cannot pass as a press.
  button->transform().setLocalPosition({0, 1.3f, -5.285f});
  shutter->button = &button->transform();
  w.frames(1);
  w.clearEvents();

  shutter->Touched(true, false);
  w.step(0.1f);
  EXPECT_LT(button->transform().localPosition().z, -5.286f) << "pushed in";
  w.step(0.4f);
  EXPECT_NEAR(button->transform().localPosition().z, -5.285f, 1e-4f);
  shutter->Touched(true, false);
  w.step(0.5f);
  // Without power each touch presses the button and gives its description, and the shutter does
  // not move.
  EXPECT_EQ(w.messages(), (Strings{"entrance_button_description", "entrance_button_description"}));
  EXPECT_EQ(shutter->state, openState::CLOSED);

  // Switched directly on the progress manager, which spares this test the generator lever.
  progress->lightState = true;
  shutter->Touched(true, false);
  w.step(3.5f);
  EXPECT_EQ(shutter->state, openState::OPENED);
  EXPECT_TRUE(shutter->opened);
  w.clearEvents();
  shutter->Touched(true, false);
  w.step(3.5f);
  EXPECT_EQ(shutter->state, openState::OPENED) << "later touches only press the button";
  // The state alone would not show a repeated opening, so the absence of door events is checked
  // too.
  EXPECT_TRUE(w.eventsNamed("door").empty());
}

TEST(Shutters, ALinkedShutterRisesOnceWithANoiseAndOpensTheSchoolTwoSecondsLater) {
  DoorTestWorld w;
  auto* progress = w.world().CreateObject("Progress")->AddComponent<game::KRV_ProgressManager>();
  engine::GameObject* shutterObject = w.world().CreateObject("ShutterS1");
  shutterObject->transform().setPosition({4, 1.6f, 0});
  auto* animation = shutterObject->AddComponent<engine::Animation>();
  auto clip = std::make_shared<engine::AnimationClip>("rise");
  clip->setLength(2.0f);
  animation->AddClip(clip);
  animation->defaultClip = "rise";
  animation->playAutomatically = false;
  auto* shutter = shutterObject->AddComponent<game::KRV_PersianaCustomAnimationBehaviour>();
  shutter->anim = animation;
  // Asks for the noise that is counted at the end of the test.
  shutter->doNoise = true;
  shutter->key_message = "persiana_closed";
  engine::GameObject* blockerObject = w.world().CreateObject("Collider");
  shutter->col = blockerObject->AddComponent<engine::BoxCollider>();
  engine::GameObject* cutObject = w.world().CreateObject("Cut");
  auto* cut = cutObject->AddComponent<engine::NavCut>();
  cut->rectangle = {0.5f, 4};
  shutter->n = cut;
  game::KRV_OpenCloseBehaviour* door = w.makeDoor();
  // The shutter is opened through this link. Touching it directly brings only its key message, as
  // the first touch below shows.
  door->linkedDoors.emplace_back(shutter);
  w.clearEvents();

  shutter->Touched(true, false);
  door->Touched(true, false);
  EXPECT_TRUE(animation->isPlaying());
  // The two steps bracket the clip's length of 2 s: at 1.9 s the school is still closed, at 2.1 s
  // it is open.
  w.step(1.9f);
  EXPECT_FALSE(progress->schoolOpened);
  w.step(0.2f);
  EXPECT_TRUE(progress->schoolOpened);
  EXPECT_FALSE(shutter->col->enabled());
  // An empty rectangle cuts nothing out of the navigation mesh, so the way is free for walkers as
  // the disabled collider frees it for bodies.
  EXPECT_EQ(cut->rectangle, engine::Vec2(0, 0));
  // Both are touched again after the shutter has risen. The single noise, message and puzzle step
  // counted below show that neither touch had a further effect.
  door->Touched(true, false);
  shutter->Touched(true, false);
  w.step(1.0f);
  int loud = 0;
  // Picks out the shutter's noise by its amount of 60, leaving aside other noises such as the
  // door's.
  for (const auto& n : w.grell()->noises) loud += n.amount == 60.0f;
  EXPECT_EQ(loud, 1);
  EXPECT_EQ(w.messages(), (Strings{"persiana_closed"}));
  EXPECT_EQ(puzzleSteps(w, "shutter_opened"), 1);
}

}  // namespace
}  // namespace doortest
