// The generator lever, the pedestal with its blocking book, the fire and the
// ritual skeleton, each in a small headless room with the player's hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DoorTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/links/GrellRitualLink.h"
#include "game/player/KRV_MyController.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_BookBlockingBehaviour.h"
#include "game/world/puzzles/KRV_FireBehivour.h"
#include "game/world/puzzles/KRV_LightSwitchBehaviour.h"
#include "game/world/puzzles/KRV_MagicLibraryBehaviour.h"
#include "game/world/puzzles/KRV_SkeletonBehaviour.h"

namespace doortest {
namespace {

using game::openState;
using Strings = std::vector<std::string>;

// Lists the steps in the order they were emitted. Comparing the whole list therefore also catches
// a step that came twice or out of turn.
std::vector<std::string> steps(const DoorTestWorld& w) {
  std::vector<std::string> out;
  for (const Event& e : w.eventsNamed("puzzle")) out.push_back(e.fields["step"].get<std::string>());
  return out;
}

// ---- Generator lever -------------------------------------------------------------------

struct Lever {
  game::KRV_LightSwitchBehaviour* lever = nullptr;
  engine::GameObject* cable = nullptr;
  game::KRV_ProgressManager* progress = nullptr;
};

Lever makeLever(DoorTestWorld& w) {
  Lever l;
  l.progress = w.world().CreateObject("Progress")->AddComponent<game::KRV_ProgressManager>();
  l.cable = w.world().CreateObject("CableProp");
  // Hidden at first; the lever shows it once the right item has been used.
  l.cable->SetActive(false);
  // The field override makes id 1 the only item the lever accepts. It is addressed to the "Handle"
  // child, which carries the behaviour.
  engine::GameObject* root = w.spawn("Doors/Lever", {1, 1, 0}, {{"behaviour", "KRV_LightSwitchBehaviour"}},
                                     {{"Handle", {{"fields", {{"KRV_LightSwitchBehaviour", {{"validIds", {1}}}}}}}}});
  l.lever = root->transform().find("Handle")->gameObject().GetComponent<game::KRV_LightSwitchBehaviour>();
  l.lever->cable = l.cable;
  w.frames(1);
  w.clearEvents();
  return l;
}

TEST(GeneratorLever, EmptyHandedItSpringsBackAndDescribesWhatIsMissing) {
  DoorTestWorld w;
  Lever l = makeLever(w);
  l.lever->Touched(true, false);
  // Covers the way down and the way back, so the lever is expected to be CLOSED again.
  w.step(3.0f);
  EXPECT_EQ(w.messages(), (Strings{"lever_description"}));
  EXPECT_EQ(l.lever->state, openState::CLOSED);
  EXPECT_FALSE(l.progress->lightState);
}

TEST(GeneratorLever, TheCableSwitchesThePowerOnWhenTheOpeningCompletesAndItStaysDown) {
  DoorTestWorld w;
  Lever l = makeLever(w);
  w.holdItem(1, "Cable");
  l.lever->Touched(true, false);
  // The samples at 0.3 s and 0.8 s lie on either side of the end of the motion. Power must not
  // come on with the touch itself.
  w.step(0.3f);
  EXPECT_FALSE(l.progress->lightState) << "only once the motion completes";
  w.step(0.5f);
  EXPECT_TRUE(l.progress->lightState);
  EXPECT_EQ(w.messages(), (Strings{"lever_success"}));
  EXPECT_TRUE(l.cable->activeSelf());
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_FALSE(l.lever->interactuable);
  EXPECT_EQ(steps(w), (Strings{"power_on"}));
  // Touched is called directly even though the lever is no longer interactable, so this shows that
  // the lever stays down by its own state as well.
  l.lever->Touched(true, false);
  w.step(3.0f);
  EXPECT_EQ(l.lever->state, openState::OPENED);
}

TEST(GeneratorLever, AnotherItemIsRefusedASecondLaterAndTheLeverCanBeTriedAgain) {
  DoorTestWorld w;
  Lever l = makeLever(w);
  w.holdItem(30, "Hammer");
  l.lever->Touched(true, false);
  // At 0.7 s the lever is fully down but has not judged the item yet. The refusal has come by 1.7
  // s, and by 2.7 s the lever is back up.
  w.step(0.7f);
  EXPECT_EQ(l.lever->state, openState::OPENED);
  EXPECT_TRUE(w.messages().empty());
  w.step(1.0f);
  EXPECT_EQ(w.messages(), (Strings{"lever_try"}));
  w.step(1.0f);
  EXPECT_EQ(l.lever->state, openState::CLOSED);
  // A refused item stays in the hand, unlike the cable, which is used up.
  EXPECT_TRUE(w.player().hasObjectOnHand);
  EXPECT_FALSE(l.progress->lightState);
  l.lever->Touched(true, false);
  w.step(0.1f);
  // The refusal leaves no lock behind: the next touch starts a new opening.
  EXPECT_EQ(l.lever->state, openState::OPENING);
}

// ---- Pedestal ----------------------------------------------------------------------------

TEST(Pedestal, TakesTheBibleOnlyOnceTheHymnBookIsLiftedThenRisesAndKnocksTheBoardAway) {
  DoorTestWorld w;
  engine::GameObject* column = w.world().CreateObject("Column");
  auto* pedestal = column->AddComponent<game::KRV_MagicLibraryBehaviour>();
  // The pedestal starts out refused and depends on the hymn book, linked below, to make it
  // available.
  pedestal->startInteractuable = false;
  // The height the column should end at, in local coordinates. It starts at 0 and is checked once
  // it has risen.
  pedestal->usedPositionY = 0.35f;
  engine::GameObject* parent = w.world().CreateObject("BookParent", &column->transform());
  parent->transform().setLocalPosition({0, 1.1f, 0});
  pedestal->bookParent = &parent->transform();
  engine::GameObject* board = w.world().CreateObject("Board");
  board->transform().setPosition({0.5f, 0.6f, 0});
  board->AddComponent<engine::BoxCollider>()->size = {0.05f, 1, 1};
  auto* boardBody = board->AddComponent<engine::Rigidbody>();
  // Holds the board in place until the pedestal lets it go, so a change of this flag marks the
  // moment it is knocked away.
  boardBody->isKinematic = true;
  pedestal->blocker = board;
  engine::GameObject* hymns = w.spawn("school/props/Item", {0, 1.15f, 0},
                                      {{"behaviour", "KRV_BookBlockingBehaviour"}, {"id", 601}, {"kinematic", true}});
  auto* blocking = hymns->GetComponent<game::KRV_BookBlockingBehaviour>();
  blocking->pedestal = pedestal;
  w.frames(1);
  EXPECT_FALSE(pedestal->interactuable);

  // One touch does two things: the hymn book goes to the player's hand and the pedestal becomes
  // available.
  blocking->Touched(true, false);
  EXPECT_TRUE(pedestal->interactuable);
  EXPECT_FALSE(blocking->blocking);
  EXPECT_TRUE(w.player().hasObjectOnHand);
  // The hand is emptied directly, flag and reference together, so the next touch on the pedestal
  // really is made with nothing held.
  w.player().hasObjectOnHand = false;
  w.player().objectOnHand.reset();
  w.clearEvents();

  pedestal->Touched(true, false);
  EXPECT_EQ(w.messages(), (Strings{"need_fit_space"}));
  game::KRV_TakeableObject* bible = w.holdItem(600, "Bible");
  pedestal->Touched(true, false);
  // The bible moves from the hand to the book's place on the column. Neither can be touched after
  // that, so it cannot be taken back during the rise.
  EXPECT_EQ(bible->transform().parent(), &parent->transform());
  EXPECT_FALSE(w.player().hasObjectOnHand);
  EXPECT_FALSE(pedestal->interactuable);
  EXPECT_FALSE(bible->interactuable);
  // Shortly after placing the book the board must still be held; it is freed later in the rise,
  // not by the touch.
  w.step(0.25f);
  EXPECT_TRUE(boardBody->isKinematic);
  w.step(4.2f);
  EXPECT_NEAR(column->transform().localPosition().y, 0.35f, 1e-3f);
  EXPECT_FALSE(boardBody->isKinematic);
  // The rise is reported after the placing, and each of them once.
  EXPECT_EQ(steps(w), (Strings{"book_placed", "pedestal_risen"}));
}

// ---- Fire and skeleton ------------------------------------------------------------------

struct Ritual {
  game::KRV_SkeletonBehaviour* skeleton = nullptr;
  game::KRV_FireBehivour* fire = nullptr;
  engine::GameObject* figure = nullptr;
  engine::GameObject* sigil = nullptr;
  game::KRV_OpenCloseBehaviour* door = nullptr;
  std::vector<engine::GameObject*> props;
};

// Length of the figure's clip. The ritual's timing is tied to it: the door is unlocked one second
// before the end.
constexpr float kFigureSeconds = 5.0f;

// Builds the fire pit, a skeleton with one hidden piece for each id, the figure, the sigil and a
// locked door. The ids may repeat, and their order is the order of the skeleton's list.
Ritual makeRitual(DoorTestWorld& w, const std::vector<int>& ids) {
  Ritual r;
  engine::GameObject* pit = w.world().CreateObject("FirePit");
  // The tag marks the pit as something to touch. Lighting the fire is expected to take it away.
  pit->setTag("Touchable");
  r.fire = pit->AddComponent<game::KRV_FireBehivour>();
  r.fire->Fire = w.world().CreateObject("Flames", &pit->transform());
  r.fire->Fire->SetActive(false);

  engine::GameObject* bones = w.world().CreateObject("Skeleton");
  r.skeleton = bones->AddComponent<game::KRV_SkeletonBehaviour>();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    engine::GameObject* prop = w.world().CreateObject("Piece" + std::to_string(i), &bones->transform());
    prop->SetActive(false);
    r.props.push_back(prop);
    // Each piece starts unset and knows the id of the item it wants and the prop to show when it
    // is placed.
    r.skeleton->pieces.push_back({"piece" + std::to_string(i), false, ids[i], &prop->transform()});
  }
  r.figure = w.world().CreateObject("Figure");
  auto clip = std::make_shared<engine::AnimationClip>("rise");
  clip->setLength(kFigureSeconds);
  auto* animation = r.figure->AddComponent<engine::Animation>();
  animation->AddClip(clip);
  animation->defaultClip = "rise";
  // Inactive until the last piece is set, so the figure's clip cannot run before the ritual is
  // complete.
  r.figure->SetActive(false);
  r.sigil = w.world().CreateObject("Sigil");
  r.skeleton->Angleobject = r.figure;
  r.skeleton->Tesmiraobj = r.sigil;
  r.door = w.door(w.spawn("Doors/Locker", {2, 0, 0}, {{"state", "CLOSED_BY_KEY"}, {"id", 100}}), "Leaf");
  r.skeleton->doorsManager = r.door;
  w.frames(1);
  w.clearEvents();
  return r;
}

TEST(Ritual, NothingIsTakenBeforeTheFireBurns) {
  DoorTestWorld w;
  Ritual r = makeRitual(w, {41});
  r.skeleton->Touched(true, false);
  w.holdItem(41, "GoatHead");
  // The right item is in the hand, yet the answer is the same as with an empty one: the fire is
  // checked before the item.
  r.skeleton->Touched(true, false);
  // The goat head is no match box, so the fire refuses it and the item stays in the hand.
  r.fire->Touched(true, false);
  EXPECT_EQ(w.messages(), (Strings{"need_fire_on", "need_fire_on", "need_matchbox"}));
  EXPECT_TRUE(w.player().hasObjectOnHand);
  EXPECT_EQ(r.skeleton->items, 0);
  EXPECT_FALSE(r.fire->Fire->activeSelf());
}

TEST(Ritual, TheMatchBoxLightsTheFireOnceAndTheLastPieceRaisesTheFigureAndOpensTheDoor) {
  DoorTestWorld w;
  Ritual r = makeRitual(w, {41, 42, 43});
  // The Grell's side reaches the ritual through this shared link, so the skeleton must have
  // registered itself there.
  ASSERT_EQ(game::GrellRitualLink::instance, r.skeleton);
  w.holdItem(153, "MatchBox");
  r.fire->Touched(true, false);
  EXPECT_TRUE(game::KRV_FireBehivour::Fireon);
  EXPECT_TRUE(r.fire->Fire->activeSelf());
  EXPECT_FALSE(r.fire->gameObject().compareTag("Touchable"));
  EXPECT_FALSE(w.player().hasObjectOnHand);

  // With the fire lit, an empty hand brings the description and a wrong item the failure message.
  r.skeleton->Touched(true, false);
  w.holdItem(30, "Hammer");
  r.skeleton->Touched(true, false);
  EXPECT_TRUE(w.player().hasObjectOnHand) << "a wrong item stays in the hand";
  w.player().hasObjectOnHand = false;
  w.player().objectOnHand.reset();
  // The pieces are offered out of list order on purpose, since each is found by its id. The number
  // in the messages counts the pieces placed so far, not a position in the list.
  for (int id : {42, 41, 43}) {
    w.holdItem(id, "Piece");
    r.skeleton->Touched(true, false);
    EXPECT_FALSE(w.player().hasObjectOnHand);
    w.frames(1);
  }
  EXPECT_EQ(w.messages(), (Strings{"skeleton_description", "skeleton_set_object_fail", "skeleton_set_object 1",
                                   "skeleton_set_object 2", "skeleton_set_object 3"}));
  for (auto* prop : r.props) EXPECT_TRUE(prop->activeSelf());
  EXPECT_EQ(game::GrellRitualLink::instance->placedItems(), 3);
  EXPECT_TRUE(game::GrellRitualLink::instance->CanPray());
  EXPECT_TRUE(r.figure->activeSelf());
  // The sigil gives way to the figure while it is shown and returns when the figure has gone.
  EXPECT_FALSE(r.sigil->activeSelf());

  const double done = w.now();
  ASSERT_TRUE(w.stepUntil([&] { return r.door->state != openState::CLOSED_BY_KEY; }, 6.0f));
  // The door should unlock 5 - 1 = 4 s after the last piece. The tolerance of 0.05 s absorbs the
  // frame that passed between that touch and the start of the measurement.
  EXPECT_NEAR(w.now() - done, kFigureSeconds - 1.0f, 0.05);
  // Brings the total to about 5.1 s, just past the end of the clip.
  w.step(1.1f);
  EXPECT_FALSE(r.figure->activeSelf());
  EXPECT_TRUE(r.sigil->activeSelf());
  EXPECT_EQ(steps(w), (Strings{"fire_lit", "piece_set", "piece_set", "piece_set", "ritual_complete"}));

  w.clearEvents();
  w.holdItem(41, "Another");
  r.skeleton->Touched(true, false);
  EXPECT_TRUE(w.messages().empty()) << "a complete ritual ignores touches";
}

TEST(Ritual, TwoPiecesWithOneIdFillInListOrderAndTheFireIsOutInTheNextLoad) {
  {
    // The inner block ends this world before the next one is made, as a change of level would.
    DoorTestWorld w;
    Ritual r = makeRitual(w, {41, 41});
    // Set directly to skip the match box. The flag is static, so it belongs to no single fire and
    // is not destroyed along with this world.
    game::KRV_FireBehivour::Fireon = true;
    w.holdItem(41, "First");
    r.skeleton->Touched(true, false);
    // One item fills one piece, the first unset one with its id. The second piece stays open, so
    // the Grell cannot pray yet.
    EXPECT_TRUE(r.skeleton->pieces[0].isSet);
    EXPECT_FALSE(r.skeleton->pieces[1].isSet);
    EXPECT_FALSE(r.skeleton->CanPray());
  }
  DoorTestWorld again;
  Ritual r = makeRitual(again, {41});
  // The flag was left true above, so finding it false means that setting up a new fire has reset
  // it. The refusal below confirms that the skeleton sees the same.
  EXPECT_FALSE(game::KRV_FireBehivour::Fireon);
  again.holdItem(41, "Head");
  r.skeleton->Touched(true, false);
  EXPECT_EQ(again.messages(), (Strings{"need_fire_on"}));
}

}  // namespace
}  // namespace doortest
