// Hiding, the tension music and the fall into a hole.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_HiddenTrigger.h"
#include "game/player/KRV_HoleTrigger.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_TakeableObject.h"

namespace playertest {
namespace {

// The parts of a quick hiding place that the tests compare with. The objects belong to the world,
// so these pointers are valid only as long as it is.
struct QuickSpot {
  game::KRV_FastHide* spot;
  GameObject* camPoint;
  GameObject* discoverPoint;
};

// Builds a trigger cube 2 m wide centred on the given point. The camera point lies 0.6 m below the
// centre, so a spot at height 1 puts the view at 0.4 m. The discover point is 3 m along x, outside
// the cube, which only reaches 1 m from its centre.
QuickSpot quickSpot(PlayerTestWorld& w, const Vec3& at) {
  GameObject* volume = w.trigger("UnderBed", at, {2, 2, 2});
  auto* spot = volume->AddComponent<game::KRV_FastHide>();
  GameObject* cam = w.world().CreateObject("CamPoint");
  cam->transform().setPosition(at + Vec3(0, -0.6f, 0));
  cam->transform().setEulerAngles({0, 90, 0});
  GameObject* discover = w.world().CreateObject("DiscoverPoint");
  discover->transform().setPosition(at + Vec3(3, 0, 0));
  spot->camPosition.reset(&cam->transform());
  spot->grellPositionDiscover.reset(&discover->transform());
  return {spot, cam, discover};
}

TEST(QuickHide, HidesParksTheCameraAndComesOutWhereItWent) {
  PlayerTestWorld w;
  w.startDay();
  QuickSpot s = quickSpot(w, {5, 1, 5});
  w.teleport({5, PlayerTestWorld::kStandY, 5});
  w.runFor(0.2);
  ASSERT_TRUE(w.ui->fastHiddingUI->activeSelf()) << "offered inside the spot's volume";
  // Taken after the body has settled, as this is the place the player must return to when coming
  // out.
  const Vec3 stoodAt = w.body->transform().position();

  w.ui->OnClickFastHidding();
  w.frames(2);
  EXPECT_TRUE(w.player->isHidden);
  EXPECT_TRUE(s.spot->isHiddenHere);
  EXPECT_EQ(w.player->currentHide.get(), s.spot);
  EXPECT_FALSE(w.walker->enabled());
  EXPECT_FALSE(w.player->controller->enabled());
  EXPECT_FALSE(w.look->canLook);
  EXPECT_NEAR(glm::length(w.rig->transform().position() - s.camPoint->transform().position()), 0, 1e-4f);
  // While the camera lies in the spot, the body is parked at the discover point, outside the
  // trigger. The way out must therefore stay offered even though the body has left the volume.
  EXPECT_NEAR(glm::length(w.body->transform().position() - s.discoverPoint->transform().position()), 0, 1e-4f);
  EXPECT_FALSE(w.ui->joystickUI->activeSelf());
  EXPECT_FALSE(w.ui->standupButton->activeSelf());
  EXPECT_TRUE(w.ui->fastHiddingUI->activeSelf()) << "the way out stays offered";
  EXPECT_EQ(w.eventsOf("sound", {{"name", "hide"}}).size(), 1u);

  // The same button leads in and out; which one it does depends on whether the player is hidden.
  w.ui->OnClickFastHidding();
  w.frames(2);
  EXPECT_FALSE(w.player->isHidden);
  EXPECT_FALSE(s.spot->isHiddenHere);
  EXPECT_TRUE(w.walker->enabled());
  EXPECT_TRUE(w.look->canLook);
  // The 2 cm tolerance leaves room for the body to settle again once its controller is back on.
  EXPECT_NEAR(glm::length(w.body->transform().position() - stoodAt), 0, 0.02f);
  EXPECT_TRUE(w.ui->joystickUI->activeSelf());
  EXPECT_TRUE(w.ui->standupButton->activeSelf());
  // Counted over the whole test, so a hide or unhide reported twice would fail even though the
  // final state is right.
  EXPECT_EQ(w.eventsOf("player", {{"action", "hidden"}}).size(), 1u);
  EXPECT_EQ(w.eventsOf("player", {{"action", "unhidden"}}).size(), 1u);
}

// What the Grell perceives at the moment of the click, and whether it should then know the hiding
// place. Both seeing and facing the player are needed.
struct WatchedCase {
  const char* name;
  bool seesPlayer;
  bool facesPlayer;
  bool saw;
};

class QuickHideWatched : public ::testing::TestWithParam<WatchedCase> {};

TEST_P(QuickHideWatched, TheGrellKnowsOnlyWhenItSawThePlayerHide) {
  const WatchedCase& c = GetParam();
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({12, 0, 5});
  w.startDay();
  quickSpot(w, {5, 1, 5});
  w.teleport({5, PlayerTestWorld::kStandY, 5});
  w.runFor(0.2);
  // Set just before the click because the hiding itself reads them. The result is checked without
  // running a frame, so it must be decided inside the click handler.
  grell->seesPlayer = c.seesPlayer;
  grell->facesPlayer = c.facesPlayer;
  w.ui->OnClickFastHidding();
  EXPECT_EQ(grell->sawPlayerHiding, c.saw) << c.name;
  w.ui->OnClickFastHidding();
  // Coming out clears the knowledge, so a later hide is judged afresh.
  EXPECT_FALSE(grell->sawPlayerHiding);
}

INSTANTIATE_TEST_SUITE_P(Player, QuickHideWatched,
                         ::testing::Values(WatchedCase{"watched", true, true, true},
                                           WatchedCase{"seen_but_facing_away", true, false, false},
                                           WatchedCase{"unseen", false, true, false}),
                         [](const ::testing::TestParamInfo<WatchedCase>& p) { return std::string(p.param.name); });

TEST(QuickHide, NotOfferedWhileTheGrellAttacks) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({12, 0, 5});
  w.startDay();
  quickSpot(w, {5, 1, 5});
  // Set before the player enters the volume, so the attack is already under way when the spot
  // would make its offer.
  grell->attacking = true;
  w.teleport({5, PlayerTestWorld::kStandY, 5});
  w.runFor(0.2);
  EXPECT_FALSE(w.ui->fastHiddingUI->activeSelf());
  // Forces the button on to reach the handler's own check, covering an attack that begins while
  // the button is already showing.
  w.ui->fastHiddingUI->SetActive(true);
  w.ui->OnClickFastHidding();
  EXPECT_FALSE(w.player->isHidden);
  EXPECT_FALSE(w.ui->fastHiddingUI->activeSelf()) << "the button refuses and goes away";
}

TEST(WardrobeHide, ClosingTheDoorFromInsideHidesOpeningItUnhides) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({15, 0, -5});
  grell->seesPlayer = true;
  grell->facesPlayer = true;
  w.startDay();
  // The test sets the fake door's state by hand, so hiding can be checked without waiting for a
  // leaf to swing.
  FakeDoor* door = w.door("WardrobeDoor", {-5, 1, -6});
  GameObject* inside = w.trigger("WardrobeInside", {-5, 1, -5}, {1.5f, 2, 1.5f});
  auto* wardrobe = inside->AddComponent<game::KRV_HiddenTrigger>();
  wardrobe->door.reset(door);
  game::KRV_TakeableObject* item = w.takeable("Lamp", {-3, 0.1f, -3});
  w.frames(2);
  // Puts the lamp in the player's hand so that the release button is showing. Hiding must then
  // remove it, and coming out must bring it back because the lamp is still held.
  item->Touched(true, false);
  ASSERT_TRUE(w.ui->releaseButton->activeSelf());

  w.teleport({-5, PlayerTestWorld::kStandY, -5});
  w.runFor(0.3);
  EXPECT_FALSE(w.player->isHidden) << "standing in it with the door open";
  // Hiding starts as soon as the door is closing; it does not wait for it to be shut.
  door->state = FakeDoor::State::CLOSING;
  w.runFor(0.1);
  EXPECT_TRUE(w.player->isHidden);
  EXPECT_TRUE(wardrobe->isHiddenHere);
  EXPECT_EQ(w.player->currentHide.get(), wardrobe);
  EXPECT_TRUE(grell->sawPlayerHiding);
  EXPECT_FALSE(w.ui->releaseButton->activeSelf());
  // Unlike the quick spot, which switches the walker off and parks the body elsewhere.
  EXPECT_TRUE(w.walker->enabled()) << "walking goes on inside a wardrobe";

  door->state = FakeDoor::State::OPENING;
  w.runFor(0.1);
  EXPECT_FALSE(w.player->isHidden);
  EXPECT_FALSE(wardrobe->isHiddenHere);
  EXPECT_TRUE(w.ui->releaseButton->activeSelf());
  EXPECT_EQ(w.eventsOf("player", {{"action", "hidden"}}).size(), 1u);
  EXPECT_EQ(w.eventsOf("player", {{"action", "unhidden"}}).size(), 1u);
}

// ---- Tension ----------------------------------------------------------------------------

struct SightingCase {
  const char* name;
  float distance;  // stalker distance [m]
  bool facesPlayer;
  // The entry "tension_" stands for either of two clips, since the game may play tension_1 or
  // tension_2. An empty list means that the sighting makes no sting.
  std::vector<std::string> stings;  // sounds of the first sighting
  const char* music;                // clip then playing
};

class Tension : public ::testing::TestWithParam<SightingCase> {};

TEST_P(Tension, TheFirstSightingPlaysItsStingAndMusicTheNextWithinTenSecondsNothing) {
  const SightingCase& c = GetParam();
  PlayerTestWorld w;
  w.startDay();
  const Vec3 feet = w.player->feetPosition->position();
  // Placed at foot height and straight along x, so its distance from the player's feet is exactly
  // the number in the table.
  FakeGrell* grell = w.addGrell({feet.x + c.distance, feet.y, feet.z});
  grell->facesPlayer = c.facesPlayer;
  grell->seenPlayer = true;
  // Drops the sounds of the day's start, so the counts below hold only what the sightings cause.
  w.clearEvents();

  grell->inPlayersView = true;
  w.frames(2);
  auto stings = [&] {
    std::vector<std::string> out;
    // Reads the whole sound log since the last clear, so the result grows through the test. Later
    // checks therefore compare with the first count instead of expecting a fresh list.
    for (const std::string& s : w.soundsPlayed()) {
      if (s == "grell_scream" || s.rfind("tension_", 0) == 0) out.push_back(s);
    }
    return out;
  };
  const std::vector<std::string> first = stings();
  // Fatal because the loop below uses the same index for both lists.
  ASSERT_EQ(first.size(), c.stings.size()) << c.name;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (c.stings[i] == "tension_") {
      EXPECT_TRUE(first[i] == "tension_1" || first[i] == "tension_2") << first[i];
    } else {
      EXPECT_EQ(first[i], c.stings[i]);
    }
  }
  ASSERT_TRUE(w.tensionSource->clip());
  EXPECT_EQ(w.tensionSource->clip()->name(), c.music);
  EXPECT_TRUE(w.tensionSource->isPlaying());

  // Out of view and back within 10 s: no second sting.
  grell->inPlayersView = false;
  // Three seconds away and three in view stay within the ten-second pause, so coming back into
  // view adds no sting.
  w.runFor(3.0);
  grell->inPlayersView = true;
  w.runFor(3.0);
  EXPECT_EQ(stings().size(), first.size());
  // Ten quiet seconds later a sighting stings again.
  grell->inPlayersView = false;
  // Half a second more than the ten quiet seconds needed, so the next sighting stings again.
  w.runFor(10.5);
  grell->inPlayersView = true;
  w.frames(2);
  // The second round adds as many stings as the first. For the silent case that is 0 + 0, so it
  // must stay silent here as well.
  EXPECT_EQ(stings().size(), first.size() + c.stings.size());
  // Seen again while its music plays, the Grell is hunting: the pursuit, whatever the distance.
  EXPECT_EQ(w.tensionSource->clip()->name(), "persecution");
  // The Grell closing in turns a heartbeat into the pursuit music.
  grell->transform().setPosition(w.player->feetPosition->position() + Vec3(3, 0, 0));
  grell->inPlayersView = false;
  w.frames(2);
  grell->inPlayersView = true;
  w.frames(2);
  EXPECT_EQ(w.tensionSource->clip()->name(), "persecution");
}

// The music of a chase, from the first sighting to its end. Each case starts
// with a sighting at `first` m (the Grell noticing the player), then one step.
struct ChaseCase {
  // Names the row in the test's output and in its failure messages.
  const char* name;
  float first;  // [m]
  enum Then { SeenAgain, ChasesCloser, WalksCloserUnhunting, ChaseGoesOn, ChaseEnds } then;
  float second;       // [m] where the step leaves the Grell
  const char* music;  // clip then playing; "" for silence
};

class ChaseMusic : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(ChaseMusic, AChaseHasItsPursuitMusicAndAQuietSpellEndsIt) {
  const ChaseCase& c = GetParam();
  PlayerTestWorld w;
  w.startDay();
  const Vec3 feet = w.player->feetPosition->position();
  FakeGrell* grell = w.addGrell({feet.x + c.first, feet.y, feet.z});
  grell->seenPlayer = true;
  grell->inPlayersView = true;
  w.frames(2);
  // From here, seenPlayer and chasing tell whether the Grell is hunting. Each step below sets what
  // it needs, so the first notice cannot be mistaken for a chase.
  grell->seenPlayer = false;  // the notice is over
  const Vec3 there{feet.x + c.second, feet.y, feet.z};
  switch (c.then) {
    case ChaseCase::SeenAgain:
      // A second out of view makes the return a new sighting. It is too short for the music to
      // fade, so the sighting meets music that is still playing.
      grell->inPlayersView = false;
      w.runFor(1.0);
      grell->transform().setPosition(there);
      grell->seenPlayer = true;
      grell->inPlayersView = true;
      w.frames(2);
      break;
    case ChaseCase::ChasesCloser:
      // Running after the player, who looks away: no new sighting.
      grell->chasing = true;
      grell->inPlayersView = false;
      // The chase first runs for two seconds at the old distance, then the Grell is moved and
      // given half a second. Any change of music must then come from the closer distance during
      // the chase, not from a sighting.
      w.runFor(2.0);
      grell->transform().setPosition(there);
      w.runFor(0.5);
      break;
    case ChaseCase::WalksCloserUnhunting:
      // The Grell stays in view, so moving closer is not a new sighting, and it neither chases nor
      // notices the player. Distance alone must leave the heartbeat playing.
      w.runFor(1.0);
      grell->transform().setPosition(there);
      w.frames(2);
      break;
    case ChaseCase::ChaseGoesOn:
      grell->chasing = true;
      grell->inPlayersView = false;
      grell->transform().setPosition(there);
      // Much longer than the four quiet seconds that end the music, and out of view throughout, so
      // only the ongoing chase can keep it playing.
      w.runFor(20.0);
      break;
    case ChaseCase::ChaseEnds:
      grell->chasing = true;
      w.runFor(3.0);
      grell->chasing = false;
      grell->inPlayersView = false;
      // Four seconds of quiet and one of fade make five; the extra half second keeps the check
      // clear of the last moment of the fade.
      w.runFor(5.5);  // four quiet seconds, then the second of fade
      break;
  }
  if (std::string(c.music).empty()) {
    EXPECT_FALSE(w.tensionSource->isPlaying()) << c.name;
  } else {
    ASSERT_TRUE(w.tensionSource->clip()) << c.name;
    EXPECT_TRUE(w.tensionSource->isPlaying()) << c.name;
    EXPECT_EQ(w.tensionSource->clip()->name(), c.music) << c.name;
  }
}

// A first sighting at 4 m starts the pursuit, one at 8 m or more the heartbeat. A chase turns the
// heartbeat into the pursuit when the Grell gets close: at 5 m it does, at 10 m it does not. The
// pursuit does not drop back to the heartbeat when the next sighting is farther away.
INSTANTIATE_TEST_SUITE_P(
    Player, ChaseMusic,
    ::testing::Values(
        ChaseCase{"far_then_seen_far_again_escalates", 8, ChaseCase::SeenAgain, 9, "persecution"},
        ChaseCase{"far_then_seen_near_is_the_pursuit", 8, ChaseCase::SeenAgain, 4, "persecution"},
        ChaseCase{"near_then_seen_far_keeps_the_pursuit", 4, ChaseCase::SeenAgain, 9, "persecution"},
        ChaseCase{"far_then_chased_down_to_five_metres", 8, ChaseCase::ChasesCloser, 5, "persecution"},
        ChaseCase{"far_and_chased_from_afar_keeps_the_heartbeat", 12, ChaseCase::ChasesCloser, 10, "heartbeat"},
        ChaseCase{"far_and_wandering_closer_keeps_the_heartbeat", 8, ChaseCase::WalksCloserUnhunting, 5,
                  "heartbeat"},
        ChaseCase{"a_long_chase_keeps_its_music", 4, ChaseCase::ChaseGoesOn, 2, "persecution"},
        ChaseCase{"a_quiet_spell_ends_the_pursuit", 4, ChaseCase::ChaseEnds, 4, ""},
        ChaseCase{"a_quiet_spell_ends_the_heartbeat", 9, ChaseCase::ChaseEnds, 9, ""}),
    [](const ::testing::TestParamInfo<ChaseCase>& p) { return std::string(p.param.name); });

// The sting and the music follow different distances. The music is the pursuit up to 6 m and the
// heartbeat at 8 m. The scream belongs to a face-to-face sighting at 3 m; both 2 m and 6 m give a
// tension sting, and at 3 m a Grell facing away makes no sound.
INSTANTIATE_TEST_SUITE_P(
    Player, Tension,
    ::testing::Values(SightingCase{"near_facing_screams", 3, true, {"grell_scream"}, "persecution"},
                      SightingCase{"near_facing_away_is_silent", 3, false, {}, "persecution"},
                      SightingCase{"farther_stings", 6, true, {"tension_"}, "persecution"},
                      SightingCase{"far_starts_the_heartbeat", 8, true, {"tension_"}, "heartbeat"},
                      SightingCase{"very_near_stings", 2, true, {"tension_"}, "persecution"}),
    [](const ::testing::TestParamInfo<SightingCase>& p) { return std::string(p.param.name); });

// ---- The fall ---------------------------------------------------------------------------

TEST(Fall, DropsTheItemFreezesTheGrellBlocksThePlayerAndEndsTheDay) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({15, 0, 15});
  w.startDay();
  game::KRV_TakeableObject* item = w.takeable("Lantern", {-2, 0.1f, -2});
  w.frames(2);
  item->Touched(true, false);
  ASSERT_TRUE(w.player->hasObjectOnHand);

  // A hole: its trigger over a pit, the fall point above the pit.
  GameObject* hole = w.trigger("Hole", {8, 1, 8}, {2, 2, 2});
  hole->AddComponent<game::KRV_HoleTrigger>();
  GameObject* fallPoint = w.world().CreateObject("FallPoint");
  fallPoint->transform().setPosition({8, 1.4f, 8});
  // Set before the player reaches the hole, because the fall starts on entering the trigger and
  // moves the camera to this point straight away.
  w.rigAnimation->fallPosition.reset(&fallPoint->transform());
  ASSERT_EQ(w.progress->day, 1);
  // Clears the event log after the day has started, so the check for a control event at the end
  // sees only what happens from the fall on.
  w.clearEvents();

  w.teleport({8, PlayerTestWorld::kStandY, 8});
  w.runFor(0.1);
  const auto fell = w.eventsOf("player", {{"action", "fell"}});
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_FALSE(w.player->hasObjectOnHand);
  // No parent means the item has left the hand and lies free in the scene, instead of following
  // the body.
  EXPECT_EQ(item->transform().parent(), nullptr);
  const Vec3 dropped = item->transform().position();
  // The item must land near the hole's centre at (8, 8), not at (-2, -2) where it was picked up.
  EXPECT_LT(std::hypot(dropped.x - 8, dropped.z - 8), 1.0f) << "dropped at the hole";
  // Counts calls rather than checking a state, so freezing the Grell twice for one fall would be
  // noticed.
  EXPECT_EQ(grell->blockCalls, 1);
  EXPECT_TRUE(w.player->blocked);
  EXPECT_FALSE(w.walker->enabled());
  EXPECT_FALSE(w.look->canLook);
  EXPECT_EQ(w.eventsOf("player", {{"action", "blocked"}}).size(), 1u);
  EXPECT_NEAR(glm::length(w.rig->transform().position() - Vec3(8, 1.4f, 8)), 0, 1e-3f);

  // Together with the 0.1 s above this makes 2.7 s, just past the 2.5 s that the fall lasts.
  w.runFor(2.6);
  ASSERT_EQ(w.eventsOf("sound", {{"name", "fallbody1"}}).size(), 1u);
  ASSERT_EQ(w.eventsOf("sound", {{"name", "fallbody3"}}).size(), 1u);
  // Fatal because the second of these events is read below as the moment the fall ends.
  ASSERT_EQ(w.eventsOf("sound", {{"name", "fallbody2"}}).size(), 2u) << "at the impact and at the end";
  EXPECT_TRUE(w.ui->bloodDecals->activeSelf());
  const double finished = w.eventsOf("sound", {{"name", "fallbody2"}})[1].t;
  // Two frames of tolerance at 60 per second, since events can only fall on whole frames.
  EXPECT_NEAR(finished - fell[0].t, 2.5, 2.0 / 60);
  // The end of the fall does not change the day by itself; that comes with the panel later.
  EXPECT_EQ(w.progress->day, 1);

  while (w.progress->day == 1 && w.now() - finished < 5) w.frames();
  // The loop above stops on the frame where the day changes, which makes the current time a
  // measure of the delay. Its limit of five seconds turns a day that does not change into a failed
  // check here instead of an endless loop.
  EXPECT_EQ(w.progress->day, 2);
  EXPECT_NEAR(w.now() - finished, 3.0, 1.5 / 60) << "the new-day panel follows the end of the fall by 3 s";
  EXPECT_TRUE(w.ui->newDayPanel->activeSelf());
  EXPECT_TRUE(w.eventsOf("player", {{"action", "control"}}).empty()) << "no revive after a fall";
}

}  // namespace
}  // namespace playertest
