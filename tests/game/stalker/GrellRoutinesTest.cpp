// The Grell's waiting routines in the fixture school: the idle hub and its
// draws, the room choosers and the start-room rule, looking about, the
// prayer and its code, the bounded fallback without zones, and the stun.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "FakeStrongboxKey.h"
#include "GrellTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/player/KRV_MyController.h"
#include "game/links/GrellCodeLink.h"
#include "game/links/GrellKeyLink.h"
#include "game/links/GrellRitualLink.h"
#include "game/links/GrellTrapDoorLink.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_PositionBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace test {
namespace {

using game::GrellState;
using game::GrellTarget;
using game::KRV_PositionPlace;
using game::KRV_PositionType;
using game::KRV_ZombieBehaviour;
using game::ZombieAnimation;

// ---------------------------------------------------------------- stand-ins for the puzzles' side

// The ritual's progress; published while it lives, as the skeleton of the ritual room does.
class RitualStub : public engine::Component, public game::GrellRitualLink {
 public:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    // Withdraws the link only if it is still this one, so destroying an older stub does not
    // unpublish a newer one.
    if (instance == this) instance = nullptr;
  }
  int placedItems() const override { return items; }
  bool CanPray() const override { return canPray; }
  int items = 0;
  bool canPray = false;
};

class TrapDoorStub : public engine::Component, public game::GrellTrapDoorLink {
 public:
  bool used() const override { return opened; }
  // Hands out a plain pointer; the Ref remains the stub's own.
  engine::Transform* movingPart() const override { return leaf.get(); }
  bool opened = false;
  engine::Ref<engine::Transform> leaf;
};

class CodePadStub : public engine::Component, public game::GrellCodeLink {
 public:
  // Keeps the code so that the test can compare it with the text on the note.
  void setCurrentCode(const std::string& c) override { code = c; }
  std::string code;
};

using grelltest::FakeStrongboxKey;

// Stops every routine, the DoingIA tick and the noise decay included, and cancels pending invokes,
// so nothing started earlier can change the state. Routines a test needs afterwards must be
// started again by the calls it makes. It also resets targetType and canSeePlayer, so tests set
// those two after this call.
void quiet(KRV_ZombieBehaviour& grell) {
  grell.StopAllRoutines();
  grell.CancelInvoke();
  grell.setState(GrellState::IDLE);
  grell.animState = ZombieAnimation::IDLE;
  grell.targetType = GrellTarget::NONE;
  grell.canSeePlayer = false;
}

// Fills in the progress after the component is created. Callers step the world once before they
// rely on the published link.
RitualStub* addRitual(GrellTestWorld& w, int items, bool canPray) {
  auto* ritual = w.world().CreateObject("Ritual")->AddComponent<RitualStub>();
  ritual->items = items;
  ritual->canPray = canPray;
  return ritual;
}

// ---------------------------------------------------------------- the idle hub

struct IdleOutcomes {
  // The period led to another idle period. This and the next three counts sort each run into
  // exactly one outcome, so together they add up to the number of runs.
  int again = 0;
  int room = 0;
  int nearZone = 0;
  int otherZone = 0;
  // Counted apart from the outcomes, since a run can hum whichever way it ends.
  int hums = 0;
};

// After a patrol leg the hum comes with 1 - 0.75 × 0.75; a run also sees the
// next period begin (chance 0.3) and hum in turn if the first one did not.
constexpr double kHumChance = 1 - 0.75 * 0.75;
// In numbers: 1 - 0.5625 = 0.4375 for the first period, plus 0.3 × 0.5625 × 0.4375 ≈ 0.074 for the
// second, about 0.51 hums per run.
constexpr double kHumsPerIdleRun = kHumChance + 0.3 * (1 - kHumChance) * kHumChance;

// Runs one idle period at a time from the same spot and sorts out where it led.
// With `stepSounding` each period starts while a footstep still sounds on the voice's source.
IdleOutcomes runIdles(GrellTestWorld& w, int runs, GrellTarget lastTarget, bool stepSounding = false) {
  KRV_ZombieBehaviour& grell = w.grell();
  IdleOutcomes out;
  for (int i = 0; i < runs; ++i) {
    quiet(grell);
    // Cuts off a hum left from the previous run, which would otherwise still be sounding on the
    // voice's source.
    grell.audioSource->Stop();
    // Set after quiet, which clears it; the hub's draws depend on what the Grell was last heading
    // for.
    grell.targetType = lastTarget;
    w.placeGrell({-10, 0, -9}, 0);  // beside the first corridor zone
    if (stepSounding) {
      grell.PlaySound(game::KRV_AudioManager::instance->GetClip("grellstep"));
      EXPECT_TRUE(grell.audioSource->isPlaying());
    }
    // The log grows over all runs, so only the events added from here on belong to this one.
    const auto soundsBefore = w.eventsNamed("sound").size();
    grell.StartIdle();
    // Long enough for the first period to end and, if the hub chains, for the next to begin.
    w.step(0.32f);
    for (std::size_t s = soundsBefore; s < w.eventsNamed("sound").size(); ++s) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (w.eventsNamed("sound")[s].fields["name"].get<std::string>().rfind("tarareo", 0) == 0) ++out.hums;
    }
    if (grell.state() == GrellState::IDLE) {
      ++out.again;
      continue;
    }
    EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY);
    const engine::Vec3 goal = grell.currentRandomPoint ? grell.currentRandomPoint->position() : engine::Vec3(0);
    // The player stands at (10, 0, -10), inside this corner. The Grell starts at x -10, so a goal
    // with negative x is the zone nearest to it.
    if (goal.x > 5 && goal.z < -5) {
      ++out.room;  // the classroom, beside the player
    } else if (goal.x < 0) {
      ++out.nearZone;
    } else {
      ++out.otherZone;
    }
  }
  return out;
}

TEST(GrellIdle, TheIdleHubChainsAndChoosesByItsDraws) {
  GrellTestWorld w;
  w.player().isHidden = true;
  w.placePlayer({10, 0, -10});  // in the classroom
  addRitual(w, 0, false);
  w.step(0.05f);
  const int runs = 400;
  const IdleOutcomes none = runIdles(w, runs, GrellTarget::NONE);
  // Another idle period with chance 0.3.
  EXPECT_NEAR(none.again, runs * 0.3, runs * 0.07);
  // No ritual piece: never the room near the player.
  EXPECT_EQ(none.room, 0);
  // A random zone (either of the two open ones) with chance 0.7, else the nearest.
  const int zones = none.nearZone + none.otherZone;
  // A random zone is drawn with 0.7 and is the far one half the time, 0.7 × 0.5 = 0.35. The rest
  // of the draws go to the nearest zone.
  EXPECT_NEAR(static_cast<double>(none.otherZone) / zones, 0.35, 0.07);
  // Without a walk before it the idle period is silent; the hum belongs to the end of a patrol
  // leg.
  EXPECT_EQ(none.hums, 0);

  // Clears the first ritual's link, so the check below proves that the new one with five pieces
  // has published itself.
  game::GrellRitualLink::instance = nullptr;
  auto* ritual = addRitual(w, 5, false);
  w.step(0.05f);
  ASSERT_EQ(game::GrellRitualLink::instance, ritual);
  const IdleOutcomes five = runIdles(w, runs, GrellTarget::RANDOM);
  const int chose = runs - five.again;
  // Taken over the runs that left idle, because the room is drawn only after the hub has decided
  // not to chain.
  EXPECT_NEAR(static_cast<double>(five.room) / chose, 0.5, 0.08);
  EXPECT_NEAR(static_cast<double>(five.hums) / runs, kHumsPerIdleRun, 0.07);
}

TEST(GrellIdle, AFootstepStillSoundingDoesNotSilenceTheHum) {
  GrellTestWorld w;
  w.player().isHidden = true;
  w.placePlayer({10, 0, -10});
  w.step(0.05f);
  const int runs = 300;
  // A patrol leg ends on a step; only the hum clip itself counts as the voice.
  const IdleOutcomes stepped = runIdles(w, runs, GrellTarget::RANDOM, true);
  // The expected rate is the same as without the footstep. If a sounding step counted as the
  // voice, the hums would fall well below it.
  EXPECT_NEAR(static_cast<double>(stepped.hums) / runs, kHumsPerIdleRun, 0.08);
}

TEST(GrellIdle, WithNoOpenZoneTheGrellStaysIdleAndTriesAgainEachPeriod) {
  GrellTestWorld w;
  w.player().isHidden = true;
  for (auto& area : game::KRV_PositionsController::instance->positions) {
    // Marks the common zones as needing an opened school, which leaves the hub no zone to choose.
    if (area.type == KRV_PositionType::COMUN) area.needSchoolOpened = true;
  }
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  grell.StartIdle();
  // 1200 single frames with a check after each, so a patrol begun and dropped between two longer
  // steps would still be caught.
  for (int i = 0; i < 60 * 20; ++i) {
    w.step(GrellTestWorld::kFrame);
    ASSERT_EQ(grell.state(), GrellState::IDLE) << "at " << w.now();
    // The state alone is not enough: idle without its routine running would leave the Grell
    // standing for good.
    ASSERT_TRUE(grell.IsRoutineRunning("StartIdle")) << "at " << w.now();
  }
}

TEST(GrellIdle, PatrolPointsOffTheWalkableFloorAreRetriedABoundedNumberOfTimes) {
  GrellTestWorld w;
  w.player().isHidden = true;
  // Every common point moved far off the floor.
  for (auto& area : game::KRV_PositionsController::instance->positions) {
    if (area.type != KRV_PositionType::COMUN) continue;
    for (auto& point : area.points) point->setPosition(point->position() + engine::Vec3(0, 0, 60));
  }
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // That the call returns at all shows the retries are bounded, since no point can succeed. It
  // reports failure and falls back to the idle routine.
  EXPECT_FALSE(grell.GoToComunZone(true));
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_TRUE(grell.IsRoutineRunning("StartIdle"));
}

// Walkable but cut off: no leg is begun toward it, so no patrol starts and ends in the same tick.
TEST(GrellIdle, PatrolPointsNoPathLeadsToAreNotWalkedTo) {
  GrellTestWorld w;
  w.player().isHidden = true;
  for (auto& area : game::KRV_PositionsController::instance->positions) {
    if (area.type != KRV_PositionType::COMUN) continue;
    for (auto& point : area.points) point->setPosition({GrellTestWorld::kIslandX, 0, 0});
  }
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // The final state cannot show a patrol begun and dropped within the call, so the number of
  // logged events is compared as well.
  const auto before = w.eventsNamed("grell").size();
  EXPECT_FALSE(grell.GoToComunZone(true));
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_TRUE(grell.IsRoutineRunning("StartIdle"));
  EXPECT_EQ(w.eventsNamed("grell").size(), before);
  // From the island itself the same points are a walk like any other.
  w.placeGrell({GrellTestWorld::kIslandX + 1, 0, 1});
  quiet(grell);
  // The points are unchanged and only the start differs, so the refusal above came from the
  // missing path and not from the points.
  EXPECT_TRUE(grell.GoToComunZone(true));
  EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY);
}

TEST(GrellLookAround, LooksAboutForTheClipThenIdles) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  grell.StartLookingAround();
  const double start = w.now();
  EXPECT_EQ(grell.state(), GrellState::LOOKING_AROUND);
  EXPECT_TRUE(grell.anim->IsPlaying("KRV_look_around"));
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::LOOKING_AROUND; }, 6.0f));
  // The wait ends with the clip's own length, so a longer or shorter clip changes the pause
  // without a change here.
  EXPECT_NEAR(w.now() - start, grell.anim->clipLength("KRV_look_around"), 2 * GrellTestWorld::kFrame);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
}

// ---------------------------------------------------------------- rooms and the start room

TEST(GrellRooms, TheStartRoomSendsTheGrellToTheTrapDoorOnlyOnceItIsOpen) {
  GrellTestWorld w;
  w.player().isHidden = true;
  engine::GameObject* startRoom = w.world().CreateObject("StartRoomCentre");
  startRoom->transform().setPosition({-4, 0.3f, 12});
  auto* marker = startRoom->AddComponent<game::KRV_PositionBehaviour>();
  marker->place = KRV_PositionPlace::START_ROOM;
  marker->type = KRV_PositionType::LOOK_ROOM;
  marker->isCenter = true;
  engine::GameObject* trap = w.world().CreateObject("TrapDoor");
  auto* trapDoor = trap->AddComponent<TrapDoorStub>();
  engine::GameObject* leaf = w.world().CreateObject("Leaf", &trap->transform());
  // Set in world space although the leaf is a child of the trap door, so the goal is known
  // exactly.
  leaf->transform().setPosition({-6, 0, 14});
  trapDoor->leaf = &leaf->transform();
  KRV_ZombieBehaviour& grell = w.grell();
  grell.initialTrapDoor = trap;
  w.step(0.05f);  // the new marker registers

  quiet(grell);
  // One metre from the start room's centre, which makes it the nearest room. GotoNearRoom measures
  // from the last noise and not from the Grell or the player.
  grell.lastNoisePosition = {-4, 0, 11};
  ASSERT_TRUE(grell.GotoNearRoom());
  EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY);
  EXPECT_EQ(grell.currentRandomPoint.get(), &startRoom->transform());

  // The same noise and the same rooms as before; the open door alone turns the goal from the
  // room's centre to the leaf.
  trapDoor->opened = true;
  quiet(grell);
  ASSERT_TRUE(grell.GotoNearRoom());
  EXPECT_EQ(grell.state(), GrellState::RANDOM_WAY);
  EXPECT_EQ(grell.currentRandomPoint.get(), &leaf->transform());
  EXPECT_EQ(grell.destination(), leaf->transform().position());

  // The room near the player has no start-room rule.
  quiet(grell);
  // The player now stands where the noise was and the door is still open, yet the goal is the
  // room's centre again.
  w.placePlayer({-4, 0, 11});
  ASSERT_TRUE(grell.GoToNearestRoomFromPlayer());
  EXPECT_EQ(grell.currentRandomPoint.get(), &startRoom->transform());
}

// ---------------------------------------------------------------- prayer

struct PrayCase {
  const char* name;
  // Whether the Grell has already prayed, which is enough to refuse a second call.
  bool prayed;
  bool seesPlayer;
  bool canPray;
  // The expected outcome: whether touching the zone sends the Grell to pray.
  bool goes;
};

void PrintTo(const PrayCase& c, std::ostream* os) { *os << c.name; }

class GrellPrayZone : public ::testing::TestWithParam<PrayCase> {};

TEST_P(GrellPrayZone, ThePrayerZoneCallsOnlyOnceAndUnseen) {
  const PrayCase& c = GetParam();
  GrellTestWorld w;
  w.player().isHidden = true;
  addRitual(w, 5, c.canPray);
  engine::GameObject* zone = w.world().CreateObject("PrayZone");
  zone->setTag("PrayZone");
  auto* volume = zone->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  w.step(0.05f);
  KRV_ZombieBehaviour& grell = w.grell();
  quiet(grell);
  // These two follow quiet, which would clear canSeePlayer again.
  grell.prayed = c.prayed;
  grell.canSeePlayer = c.seesPlayer;
  // Calls the handler directly, so the case does not depend on the Grell walking into the zone.
  grell.OnTriggerEnter(*volume);
  EXPECT_EQ(grell.state() == GrellState::GO_TO_PRAY, c.goes);
  if (c.goes) {
    EXPECT_EQ(grell.targetType, GrellTarget::PRAY);
  }
}

// Each refusal differs from the first row in one field, so a failing row names the condition that
// broke.
INSTANTIATE_TEST_SUITE_P(Table, GrellPrayZone,
                         ::testing::Values(PrayCase{"Ready", false, false, true, true},
                                           PrayCase{"AlreadyPrayed", true, false, true, false},
                                           PrayCase{"SeesThePlayer", false, true, true, false},
                                           PrayCase{"PiecesMissing", false, false, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(GrellPrayer, PraysTwentyOneSecondsAndLeavesACodeWithoutNines) {
  GrellTestWorld w;
  w.player().isHidden = true;
  engine::GameObject* pray = w.world().CreateObject("PrayPoint");
  pray->transform().setPosition({3, 0, 3});
  engine::GameObject* note = w.world().CreateObject("DevilNote");
  // Hidden at first, so that finding it active later shows the prayer revealed it.
  note->SetActive(false);
  auto* noteText = w.world().CreateObject("NoteText", &note->transform())->AddComponent<engine::Text>();
  auto* pad = w.world().CreateObject("CodePad")->AddComponent<CodePadStub>();
  KRV_ZombieBehaviour& grell = w.grell();
  grell.prayPosition = &pray->transform();
  grell.devilNote = note;
  grell.devilNoteTxt = noteText;
  grell.codeBehaviour = &pad->gameObject();

  std::set<char> digits;
  // Twelve prayers of four digits give 48 digits, enough to see nearly the whole range from 0 to
  // 8.
  for (int prayer = 0; prayer < 12; ++prayer) {
    quiet(grell);
    grell.StartPraying();
    const double start = w.now();
    EXPECT_EQ(grell.state(), GrellState::PRAYING);
    EXPECT_FALSE(grell.canMove);
    // The code and the note appear early in the prayer, long before it ends.
    w.step(1.1f);
    EXPECT_TRUE(grell.prayed);
    EXPECT_TRUE(note->activeSelf());
    ASSERT_EQ(pad->code.size(), 4u);
    EXPECT_EQ(noteText->text, pad->code);
    for (char d : pad->code) {
      EXPECT_NE(d, '9');
      digits.insert(d);
    }
    // The tick and the ears rest while it prays.
    grell.AddNoise(grell.transform().position() + engine::Vec3(1, 0, 0), 30);
    EXPECT_EQ(grell.state(), GrellState::PRAYING);
    ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::PRAYING; }, 25.0f));
    // Counted from StartPraying, so the 1.1 s already stepped are part of the 21.
    EXPECT_NEAR(w.now() - start, 21.0, 2 * GrellTestWorld::kFrame);
    EXPECT_EQ(grell.state(), GrellState::IDLE);
    EXPECT_TRUE(grell.canMove);
  }
  EXPECT_TRUE(digits.count('0'));
  // Nine digits are possible, so this lets chance leave one of them out.
  EXPECT_GE(digits.size(), 8u);
}

TEST(GrellPrayer, TheRitualPoseStandsAtItsPoint) {
  GrellTestWorld w;
  engine::GameObject* ritual = w.world().CreateObject("RitualPoint");
  ritual->transform().setPosition({5, 0.8f, 5});
  ritual->transform().setEulerAngles({0, 90, 0});
  KRV_ZombieBehaviour& grell = w.grell();
  grell.ritualPrayPosition = &ritual->transform();
  // The freeze comes first and the pose after it; the state stays NONE, so the pose does not wake
  // the Grell.
  grell.BlockGrell();
  grell.SetPrayingInRitual();
  EXPECT_EQ(grell.state(), GrellState::NONE);
  // The height of 0.8 is compared too: the Grell takes the point's position as it is and is not
  // set down on the floor.
  EXPECT_LT(glm::distance(grell.transform().position(), engine::Vec3(5, 0.8f, 5)), 1e-4f);
  EXPECT_NEAR(grell.transform().eulerAngles().y, 90, 0.01f);
  EXPECT_TRUE(grell.anim->IsPlaying("KRV_idle_pray"));
}

// ---------------------------------------------------------------- freeze and stun

TEST(GrellStun, LiesStillAMinuteDropsTheKeyAndGetsUp) {
  GrellTestWorld w;
  w.player().isHidden = true;
  auto* key = w.world().CreateObject("StrongboxKey")->AddComponent<FakeStrongboxKey>();
  KRV_ZombieBehaviour& grell = w.grell();
  grell.strongboxKey = &key->gameObject();
  grell.StartRagDoll({0, 0, 0});
  const double start = w.now();
  EXPECT_EQ(grell.state(), GrellState::DEAD);
  EXPECT_FALSE(grell.canMove);
  grell.AddNoise(grell.transform().position() + engine::Vec3(1, 0, 0), 30);
  // A noise 1 m away must not wake it from the stun.
  EXPECT_EQ(grell.state(), GrellState::DEAD);
  // Just past the delay after which the key falls; the test below shows that it has not yet fallen
  // after 1 s.
  w.step(3.1f);
  EXPECT_EQ(key->drops, 1);
  EXPECT_EQ(key->releases, 1);
  ASSERT_TRUE(w.stepUntil([&] { return grell.state() != GrellState::DEAD; }, 70.0f));
  // Made up of about 3 s until the key drops and then the minute on the ground.
  EXPECT_NEAR(w.now() - start, 63.0, 2 * GrellTestWorld::kFrame);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_TRUE(grell.canMove);
  // The tick must run again, or the Grell would be idle in state but no longer think.
  EXPECT_TRUE(grell.IsRoutineRunning("DoingIA"));
}

TEST(GrellStun, AFreezeDuringTheStunIsFinishedByTheNextReset) {
  GrellTestWorld w;
  w.player().isHidden = true;
  auto* key = w.world().CreateObject("StrongboxKey")->AddComponent<FakeStrongboxKey>();
  KRV_ZombieBehaviour& grell = w.grell();
  grell.strongboxKey = &key->gameObject();
  grell.StartRagDoll({0, 0, 0});
  // Stops short of the key's drop, so the freeze interrupts the stun with that step still to do.
  w.step(1.0f);
  grell.BlockGrell();  // the player fell into a hole
  // The freeze remembers the state it broke off, which is how the reset can know that a stun was
  // left unfinished.
  EXPECT_EQ(grell.beforePlayerDiedState, GrellState::DEAD);
  EXPECT_EQ(key->drops, 0);
  grell.ResetGrell();
  // The reset makes up for the drop the interrupted stun never reached; otherwise the player could
  // be left without the key.
  EXPECT_EQ(key->drops, 1);
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  EXPECT_TRUE(grell.canMove);
  EXPECT_FLOAT_EQ(grell.grellModel->localPosition().y, KRV_ZombieBehaviour::kModelHeightUpright);
}

TEST(GrellFreeze, BlockStopsEverythingUntilTheNextReset) {
  GrellTestWorld w;
  w.player().isHidden = true;
  KRV_ZombieBehaviour& grell = w.grell();
  w.step(1.0f);
  grell.BlockGrell();
  EXPECT_EQ(grell.state(), GrellState::NONE);
  EXPECT_FALSE(grell.canMove);
  EXPECT_FALSE(grell.IsRoutineRunning("DoingIA"));
  EXPECT_FALSE(grell.IsRoutineRunning("NoiseBehaviour"));
  const engine::Vec3 at = grell.transform().position();
  w.step(5.0f);
  EXPECT_EQ(grell.state(), GrellState::NONE);
  // Compares the floor plane only, so a small settling in height does not count as movement.
  EXPECT_LT(std::hypot(grell.transform().position().x - at.x, grell.transform().position().z - at.z), 1e-3f);
  grell.ResetGrell();
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  // A freeze while crawling: the pending ceiling check does not stand it up or wake it.
  grell.animState = ZombieAnimation::CRAWL;
  grell.UpdateStandUp(false);
  // The crawl's own ceiling check, pending; nothing is above, so it would end the crawl.
  grell.Invoke("CheckCrawling", 0.5f, [&grell] { grell.CheckCrawling(); });
  grell.BlockGrell();
  w.step(1.0f);
  EXPECT_EQ(grell.state(), GrellState::NONE);
  // Still low: the freeze has cancelled the pending check, which would have stood the Grell up
  // after 0.5 s.
  EXPECT_FALSE(grell.standup);
  grell.ResetGrell();
  EXPECT_EQ(grell.state(), GrellState::IDLE);
  // One of each: the reset does not double the tick or the decay.
  w.step(0.05f);
  // A second reset while the routines of the first are running, which is the case that could start
  // them twice.
  grell.ResetGrell();
  grell.currentNoiseDistance = 10;
  w.step(3.05f);
  // One decay routine takes 1.5 off in this time, 10 - 1.5 = 8.5. Two running side by side would
  // take 3 and leave 7.
  EXPECT_FLOAT_EQ(grell.currentNoiseDistance, 8.5f);
}

}  // namespace
}  // namespace test
