// The shotgun and its shells in the player's headless fixture, with a Grell
// stand-in that counts the stuns it is given.
#include <gtest/gtest.h>

#include <string>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioSystem.h"
#include "game/core/KRV_AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_PlayerController.h"
#include "engine/physics/CharacterController.h"
#include "game/player/KRV_BabyController.h"
#include "game/player/KRV_DollBombLauncher.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/KRV_AmmoBehivours.h"
#include "game/stalker/ShotgunShoot.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace playertest {
namespace {

/// The named sounds these props play, so that they are heard (and logged).
void addSounds(PlayerTestWorld& w) {
  // The name is registered twice: as a silent clip in the audio system and as an entry in the
  // audio manager's list. The manager's instance is used unchecked, so the player's world must
  // already be built.
  for (const char* name : {"shoot_gun", "empty_slot", "reload_gun"}) {
    w.world().service<engine::AudioSystem>().clips().add(silentClip(name));
    game::KRV_AudioManager::instance->clips.push_back({name, 1, nullptr});
  }
}

using game::ShotgunShoot;

// The gun is split over two objects: ShotgunShoot sits on the camera and holds ammo and timing,
// while held is the item in the school that fills the player's hand. The world is declared first,
// so it is built before anything that uses it and destroyed last.
struct GunWorld {
  PlayerTestWorld w;
  ShotgunShoot* gun = nullptr;
  game::KRV_TakeableObject* held = nullptr;

  GunWorld() {
    addSounds(w);
    w.startDay();
    gun = w.camera->AddComponent<ShotgunShoot>();
    gun->cam.reset(&w.camera->transform());
    gun->pelletCount = 8;
    // The tests lean on these numbers: two shells make a full gun, and a reload and the gap
    // between shots each take one second, so their waits fall just short of a second or reach past
    // it.
    gun->maxAmmo = 2;
    gun->reloadTime = 1.0f;
    gun->fireRate = 1.0f;
    // The flag is static and outlives the world, so it is cleared here and again in the
    // destructor; otherwise a reload in one test would change how the shells behave in the next.
    ShotgunShoot::AlradyLoaded = false;
    held = w.takeable("Gun", {3, 0.1f, 3}, game::KRV_ItemIds::kGun);
    w.frames(1);
  }
  ~GunWorld() { ShotgunShoot::AlradyLoaded = false; }

  // Picks the gun up by touching the item, as the player would, then runs a frame. A test that
  // skips this call has empty hands even though the camera carries a ShotgunShoot.
  void holdGun() {
    held->Touched(true, false);
    w.frames(1);
  }
  // Counts over the whole log, not since the last check, so the expected numbers in a test are
  // running totals.
  int sounds(const std::string& name) const { return static_cast<int>(w.eventsOf("sound", {{"name", name}}).size()); }
  int messages(const std::string& key) const { return static_cast<int>(w.eventsOf("message", {{"key", key}}).size()); }
  // The key is down for one frame and up for the next, so two presses in a row count as separate
  // ones. Each call moves the world on by two frames.
  void press(const char* key) {
    w.input().injectKeyDown(key);
    w.frames(1);
    w.input().injectKeyUp(key);
    w.frames(1);
  }
};

TEST(Shotgun, EveryPelletThatStrikesTheGrellMakesOneStunPerShot) {
  GunWorld g;
  FakeGrell* grell = g.w.addGrell({0, 0, -6});
  g.holdGun();
  g.gun->spread = 0;  // every pellet on the same line: all of them strike
  g.gun->currentAmmo = 2;
  g.w.lookAt({0, 1.2f, -6});
  g.w.frames(2);
  g.gun->FireGun();
  EXPECT_EQ(grell->ragDollCalls, 1) << "eight pellets on the Grell, one stun";
  EXPECT_EQ(g.gun->currentAmmo, 1);
  EXPECT_EQ(g.sounds("shoot_gun"), 1);
  // The noise belongs to the shot and not to the pellets: eight hits leave one entry of 45.
  ASSERT_EQ(grell->objectNoises.size(), 1u);
  EXPECT_FLOAT_EQ(grell->objectNoises[0].amount, 45);

  // Aimed away the pellets miss; out of range they miss too.
  g.w.lookAt({6, 1.2f, 0});
  g.w.frames(2);
  g.gun->FireGun();
  EXPECT_EQ(grell->ragDollCalls, 1);
  // A shell is put in and the aim goes back to the Grell, so that neither an empty gun nor a bad
  // aim can explain the miss; only the shortened range is left.
  g.gun->currentAmmo = 1;
  g.gun->range = 4;
  g.w.lookAt({0, 1.2f, -6});
  g.w.frames(2);
  g.gun->FireGun();
  EXPECT_EQ(grell->ragDollCalls, 1) << "the Grell stands beyond the range";
}

TEST(Shotgun, AnEmptyGunClicksOnTheButtonAndStaysSilentOnTheKey) {
  GunWorld g;
  FakeGrell* grell = g.w.addGrell({0, 0, -6});
  g.holdGun();
  g.w.lookAt({0, 1.2f, -6});
  g.w.frames(2);
  // Nothing has loaded the gun, so this also checks that a new one starts empty, which the rest of
  // the test needs.
  ASSERT_EQ(g.gun->currentAmmo, 0);

  g.gun->FireGun();  // the HUD's shoot button
  EXPECT_EQ(g.sounds("empty_slot"), 1);
  EXPECT_EQ(g.gun->currentAmmo, 0);
  g.press("F");
  EXPECT_EQ(g.sounds("empty_slot"), 1) << "the key does nothing at all";
  EXPECT_EQ(g.sounds("shoot_gun"), 0);
  EXPECT_EQ(grell->ragDollCalls, 0);

  // Loaded, the key fires once per press and waits for the fire rate.
  g.gun->currentAmmo = 2;
  g.press("F");
  EXPECT_EQ(g.sounds("shoot_gun"), 1);
  EXPECT_EQ(grell->ragDollCalls, 1);
  // One shell is still left and only a few frames have passed, so it is the fire rate that holds
  // this press back, not an empty gun.
  g.press("F");
  EXPECT_EQ(g.sounds("shoot_gun"), 1) << "within a second of the last shot";
  g.w.runFor(1.0);
  g.press("F");
  EXPECT_EQ(g.sounds("shoot_gun"), 2);
  EXPECT_EQ(g.gun->currentAmmo, 0);
}

TEST(Shotgun, OnePressOfFWithTheShootButtonShownIsOneShot) {
  GunWorld g;
  g.w.addGrell({0, 0, -6});
  g.holdGun();
  // Two shells are loaded so that a second shot from the same press would have one to spend, and
  // would show as 0 instead of 1.
  g.gun->currentAmmo = 2;
  g.w.ui->ShootBtn->SetActive(true);
  g.press("F");
  EXPECT_EQ(g.sounds("shoot_gun"), 1);
  EXPECT_EQ(g.gun->currentAmmo, 1);
}

TEST(Shotgun, TheKeysWorkOnlyWithTheGunInHand) {
  GunWorld g;
  // With a full gun in hand, F would fire and R would report gun_loaded. Their silence below
  // therefore comes from the empty hands and not from the state of the gun.
  g.gun->currentAmmo = 2;
  g.press("F");
  g.press("R");
  EXPECT_EQ(g.sounds("shoot_gun"), 0);
  EXPECT_EQ(g.sounds("reload_gun"), 0);
  EXPECT_EQ(g.messages("gun_loaded"), 0);
}

TEST(Shotgun, ReloadFillsAfterItsTimeAndAFullGunOnlySaysSo) {
  GunWorld g;
  g.holdGun();
  g.gun->currentAmmo = 2;
  g.press("R");
  EXPECT_EQ(g.messages("gun_loaded"), 1);
  EXPECT_EQ(g.sounds("reload_gun"), 0);
  EXPECT_FALSE(g.gun->isReloading);

  g.gun->currentAmmo = 0;
  g.press("R");
  EXPECT_EQ(g.sounds("reload_gun"), 1);
  EXPECT_TRUE(g.gun->isReloading);
  // The flag goes up as the reload starts, while the gun is still empty, and not when the shells
  // are in.
  EXPECT_TRUE(ShotgunShoot::AlradyLoaded);
  g.press("F");
  EXPECT_EQ(g.gun->currentAmmo, 0) << "no shot while reloading";
  // The 0.8 s and the few frames of the key presses stay under the one second of reloadTime; the
  // 0.3 s that follow bring the total past 1.1 s, so the fill must fall between the two checks.
  g.w.runFor(0.8);
  EXPECT_EQ(g.gun->currentAmmo, 0);
  g.w.runFor(0.3);
  EXPECT_EQ(g.gun->currentAmmo, 2);
  EXPECT_FALSE(g.gun->isReloading);
  g.gun->FireGun();
  EXPECT_FALSE(ShotgunShoot::AlradyLoaded) << "a shot spends the fresh load";
}

TEST(Shells, TheBoxFillsTheGunInHandOnlyAndIsUsedUpUnlessTheGunWasJustReloaded) {
  GunWorld g;
  engine::GameObject* box = g.w.box("Shells", {1, 0.1f, 1}, {0.1f, 0.1f, 0.1f}, PlayerTestWorld::kTouchableLayer, "Takeable");
  auto* shells = box->AddComponent<game::KRV_AmmoBehivours>();
  g.w.frames(1);
  // Instance serves as the sign that the box is still there: it points to the shells now and is
  // expected to be null once they are used up.
  EXPECT_EQ(game::KRV_AmmoBehivours::Instance, shells);

  shells->Touched(true, false);  // empty hands: the box stays, nothing reloads
  g.w.frames(1);
  EXPECT_EQ(g.sounds("reload_gun"), 0);
  EXPECT_FALSE(g.w.player->hasObjectOnHand) << "the box is never picked up";

  g.holdGun();
  ShotgunShoot::AlradyLoaded = true;  // a reload filled the gun and no shot has been fired since
  g.gun->currentAmmo = 1;
  shells->Touched(true, false);
  g.w.frames(1);
  EXPECT_NE(game::KRV_AmmoBehivours::Instance, nullptr) << "kept for later";
  EXPECT_EQ(g.sounds("reload_gun"), 1);
  g.w.runFor(1.1);
  EXPECT_EQ(g.gun->currentAmmo, 2);

  // This shot clears AlradyLoaded and leaves one shell of two, so the next touch reloads the gun
  // and uses the box up as well.
  g.gun->FireGun();
  shells->Touched(true, false);
  g.w.frames(1);
  EXPECT_EQ(game::KRV_AmmoBehivours::Instance, nullptr) << "used up";
  EXPECT_EQ(g.sounds("reload_gun"), 2);
  EXPECT_TRUE(g.w.ui->ShootBtn->activeSelf()) << "the loaded gun can be fired from the HUD";
}

TEST(DollBomb, TheDollButtonSetsTheBombOffFromAHidingPlaceAndItsCountDownKnocksTheGrellDown) {
  PlayerTestWorld w;
  w.startDay();
  FakeGrell* grell = w.addGrell({0, 0, -20});
  // The launcher sits on the doll button, but the count-down runs as a routine of the UI
  // controller, which is why the checks ask w.ui for it.
  auto* launcher = w.ui->startDollButton->AddComponent<game::KRV_DollBombLauncher>();
  game::KRV_TakeableObject* bomb = w.takeable("DollBomb", {2, 0.1f, 2}, game::KRV_ItemIds::kDollBomb);
  w.frames(1);
  bomb->Touched(true, false);
  w.frames(1);

  launcher->UseDoll();  // in the open: refused, the bomb stays in hand
  EXPECT_EQ(w.eventsOf("message", {{"key", "must_be_hidden"}}).size(), 1u);
  EXPECT_TRUE(w.player->hasObjectOnHand);
  EXPECT_FALSE(w.ui->IsRoutineRunning("DollCountDown"));

  w.player->isHidden = true;
  launcher->UseDoll();
  EXPECT_FALSE(w.player->hasObjectOnHand);
  EXPECT_FALSE(bomb->gameObject().activeSelf());
  EXPECT_TRUE(w.ui->IsRoutineRunning("DollCountDown"));
  // 59.5 s is just short of the minute and the next second takes it to 60.5 s, so the stun has to
  // come between the two checks.
  w.runFor(59.5);
  EXPECT_EQ(grell->ragDollCalls, 0);
  w.runFor(1.0);
  EXPECT_EQ(grell->ragDollCalls, 1) << "a minute later the bomb goes off";
  launcher->UseDoll();  // nothing left to set off
  // Longer than a full count-down, so a second one wrongly started by the last call would have
  // gone off by now.
  w.runFor(61.0);
  EXPECT_EQ(grell->ragDollCalls, 1);
}

// A capture or a fall while the doll is out brings a new day: the doll stops, its count-down
// with it, and the player has control; no blast follows later.
TEST(DollBomb, ANewDayEndsADollStillWalking) {
  PlayerTestWorld w;
  w.startDay();
  FakeGrell* grell = w.addGrell({0, 0, -20});
  auto* launcher = w.ui->startDollButton->AddComponent<game::KRV_DollBombLauncher>();
  engine::GameObject* walker = w.world().CreateObject("Walker");
  // The walker stays inactive while its parts are put on, and is out of play until the launcher
  // sends it off.
  walker->SetActive(false);
  walker->AddComponent<engine::CharacterController>();
  auto* doll = walker->AddComponent<game::KRV_BabyController>();
  doll->playerStartPosition.reset(&w.world().CreateObject("DollStart")->transform());
  // With a doll linked here, UseDoll also hands it control: isBaby turns true and the player is
  // blocked while it walks.
  w.manager->baby.reset(doll);
  game::KRV_TakeableObject* bomb = w.takeable("DollBomb", {2, 0.1f, 2}, game::KRV_ItemIds::kDollBomb);
  w.frames(1);
  bomb->Touched(true, false);
  w.frames(1);
  w.player->isHidden = true;
  launcher->UseDoll();
  ASSERT_TRUE(w.manager->isBaby);
  // Read after UseDoll, so that any move made in setting the doll down does not count toward the
  // distance it walks.
  const engine::Vec3 setOut = walker->transform().position();
  w.runFor(2.0);
  EXPECT_GT(glm::length(walker->transform().position() - setOut), 1.5f) << "the doll walks";
  EXPECT_TRUE(w.player->blocked);

  // The new day is started directly, without a capture. No frame runs before the checks, so
  // control, the doll and the count-down must all be settled within this call.
  w.manager->StartChild();
  EXPECT_FALSE(w.manager->isBaby);
  EXPECT_TRUE(doll->blocked);
  EXPECT_FALSE(w.ui->IsRoutineRunning("DollCountDown"));
  EXPECT_FALSE(w.player->blocked);
  const engine::Vec3 stopped = walker->transform().position();
  // Only about 2 s of the minute had passed, so 61 s more would reveal a count-down that had
  // survived the new day.
  w.runFor(61.0);
  EXPECT_EQ(grell->ragDollCalls, 0);
  EXPECT_LT(glm::length(walker->transform().position() - stopped), 0.05f);
}

}  // namespace
}  // namespace playertest
