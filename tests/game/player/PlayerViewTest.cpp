// The camera rig at a capture and at game over, the view helpers, the hidden
// heartbeat, walking up a slope and the doll bomb's count-down.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_BloodDecalsBehaviour.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/player/KRV_camerafinder.h"

namespace playertest {
namespace {

// Each stance gets its own world, because a capture leaves the look and the step animation locked.
TEST(Capture, TheViewTurnsToTheGrellsHeadAndTheDeathClipFitsTheStance) {
  for (bool standing : {true, false}) {
    PlayerTestWorld w;
    FakeGrell* grell = w.addGrell({4, 0, -3});
    w.startDay();
    // The day starts with the player standing, so a single click on this toggle puts it into the
    // crawl.
    if (!standing) w.ui->OnClickStandUp();
    w.runFor(0.5);
    w.look->StartLookingGrell();
    EXPECT_FALSE(w.look->canLook);
    EXPECT_FALSE(w.rigAnimation->canAnimate);
    // Fifteen frames, just beyond the 0.2 s that the turn may take.
    w.runFor(0.25);
    const Vec3 toHead = glm::normalize(grell->headPoint() - w.rig->transform().position());
    // A dot product of 0.9999 allows an error of about 0.8 degrees between the view and the
    // direction to the head.
    EXPECT_GT(glm::dot(w.rig->transform().forward(), toHead), 0.9999f) << "facing the head after 0.2 s";

    w.rigAnimation->PlayDiedAnimation();
    w.frames(2);
    EXPECT_TRUE(w.animation->IsPlaying(standing ? "KRV_die" : "KRV_die_crawl"));
    // Checking the other clip as well catches a build that starts both.
    EXPECT_FALSE(w.animation->IsPlaying(standing ? "KRV_die_crawl" : "KRV_die"));
  }
}

TEST(GameOver, TheStagingParksTheRigInTheAnimationAndTheGrellPrays) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({10, 0, 10});
  w.startDay();
  GameObject* stage = w.world().CreateObject("GameOverStage");
  stage->transform().setPosition({3, 1, 3});
  // Stage, light, fire and panel all start switched off, so finding them active later proves that
  // the staging turned them on.
  stage->SetActive(false);
  GameObject* light = w.world().CreateObject("GameOverLight");
  light->SetActive(false);
  GameObject* fire = w.world().CreateObject("Fire");
  fire->SetActive(false);
  GameObject* torch = &w.camera->transform().find("Torch")->gameObject();
  w.look->gameOverAnim.reset(stage);
  w.look->offset = {0, 0.5f, -1};
  w.look->gameoverlight.reset(light);
  w.look->fireparticle.reset(fire);
  w.look->tourchlight.reset(torch);
  GameObject* panel = w.world().CreateObject("GameOverPanel", &w.ui->transform());
  panel->AddComponent<engine::RectTransform>();
  panel->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  panel->SetActive(false);
  w.ui->gameOverPanel.reset(panel);
  // Drops the sounds of the day's start, so the count of one below covers the staging alone.
  w.clearEvents();

  w.ui->CanStartAnimation();
  EXPECT_EQ(w.rig->transform().parent(), &stage->transform());
  EXPECT_EQ(w.rig->transform().localPosition(), Vec3(0, 0.5f, -1));
  // The holder must be back at zero, or a leftover step offset would shift the camera away from
  // the staged spot.
  EXPECT_EQ(w.rigAnimation->transform().localPosition(), Vec3(0));
  const Vec3 euler = w.rig->transform().eulerAngles();
  EXPECT_NEAR(euler.z, 180, 0.01);
  // deltaAngle() measures the short way round, so an angle read back as 359.995 counts as 0.005
  // off zero instead of almost a full turn.
  EXPECT_NEAR(std::abs(engine::math::deltaAngle(0, euler.x)) + std::abs(engine::math::deltaAngle(0, euler.y)), 0, 0.01);
  EXPECT_TRUE(stage->activeSelf());
  EXPECT_FALSE(torch->activeSelf());
  EXPECT_TRUE(light->activeSelf());
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_EQ(grell->prayCalls, 1);
  EXPECT_EQ(w.eventsOf("sound", {{"name", "ritual_animation"}}).size(), 1u);
  // The checks at 5.9 s and 6.1 s bracket the 6 s delay without depending on the exact frame.
  w.runFor(5.9);
  EXPECT_FALSE(panel->activeSelf());
  w.runFor(0.2);
  EXPECT_TRUE(panel->activeSelf()) << "the game-over panel 6 s after the staging begins";
  w.runFor(1.0);
  // Compared exactly on purpose: even a slight correction by the look code during the extra second
  // would show.
  EXPECT_EQ(w.rig->transform().eulerAngles().z, euler.z) << "nothing steers the view during the staging";
}

// The two runs differ only in the wall. The Grell reports itself in the player's view in both, so
// the sight line from the hiding spot has to make the difference.
TEST(HiddenMusic, HiddenAndWatchingTheGrellFromTheSpotPlaysTheHeartbeat) {
  for (bool wallBetween : {false, true}) {
    PlayerTestWorld w;
    FakeGrell* grell = w.addGrell({9, 0, 5});
    grell->inPlayersView = true;
    w.startDay();
    GameObject* volume = w.trigger("Curtain", {5, 1, 5}, {2, 2, 2});
    auto* spot = volume->AddComponent<game::KRV_FastHide>();
    GameObject* cam = w.world().CreateObject("CurtainCam");
    cam->transform().setPosition({5, 0.9f, 5});
    GameObject* discover = w.world().CreateObject("CurtainDiscover");
    discover->transform().setPosition({5.5f, 1, 5});
    spot->camPosition.reset(&cam->transform());
    spot->grellPositionDiscover.reset(&discover->transform());
    // Stands at x = 7, between the spot at x = 5 and the Grell at x = 9, on layer 0, which the
    // player's sight mask includes.
    if (wallBetween) w.box("Wall", {7, 1.5f, 5}, {0.2f, 3, 4});
    w.teleport({5, PlayerTestWorld::kStandY, 5});
    // Gives physics a few frames to report the body inside the trigger before the hide button is
    // used.
    w.runFor(0.2);
    w.ui->OnClickFastHidding();
    // Stops the test here if hiding failed, since silence would then make the wall case pass for
    // the wrong reason.
    ASSERT_TRUE(w.player->isHidden);
    w.runFor(0.2);
    // The chase music shares this source, so the clip's name is checked as well as whether it is
    // playing. The clip is tested for null before its name is read.
    const bool heart = w.tensionSource->isPlaying() && w.tensionSource->clip() &&
                       w.tensionSource->clip()->name() == "heartbeat";
    EXPECT_EQ(heart, !wallBetween) << (wallBetween ? "a wall hides the Grell" : "the Grell in plain sight");
  }
}

TEST(Walk, UpASlopeOnlyTheLevelPartOfTheProjectedMoveCounts) {
  PlayerTestWorld w;
  // Selects keyboard control, so that the injected W key drives the walker.
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  // A 30 degree ramp rising along the player's facing (-z), wide and long.
  const float angle = 30;
  GameObject* ramp = w.box("Ramp", {0, 0, -9}, {8, 0.4f, 14});
  ramp->transform().setEulerAngles({angle, 0, 0});
  // On the ramp from the start (it leaves the floor near z = -8.6 and tops out near z = -15).
  w.teleport({0, 2.3f, -10.3f});
  // Without this the look component could turn the body away from the yaw set on the next line.
  w.look->canLook = false;
  w.body->transform().setEulerAngles({0, 180, 0});
  w.runFor(0.5);
  w.input().injectKeyDown("W");
  // A run-up, so that the half second measured afterwards holds steady walking only.
  w.runFor(0.6);
  const Vec3 from = w.body->transform().position();
  w.runFor(0.5);
  const Vec3 to = w.body->transform().position();
  // The cosine counts twice: laying the 3.2 m/s move along the slope shortens it to about 2.77,
  // and the level part of that is 3.2 * 0.75 = 2.4 m/s.
  const float c = std::cos(angle * engine::math::kDeg2Rad);
  // The walker asks for the level part of the move along the ground; the vertical part is the
  // stick-to-ground push alone, so the body climbs no faster than that level part allows.
  EXPECT_NEAR(std::hypot(to.x - from.x, to.z - from.z) / 0.5f, 3.2f * c * c, 0.1f);
  const Vec3 asked = w.walker->m_MoveDir;
  EXPECT_NEAR(std::hypot(asked.x, asked.z), 3.2f * c * c, 0.01f);
  EXPECT_FLOAT_EQ(asked.y, -w.walker->m_StickToGroundForce);
  // Rise over run should be tan 30, about 0.577, which shows the body stays on the surface and
  // neither sinks nor hops.
  EXPECT_NEAR((to.y - from.y) / std::hypot(to.x - from.x, to.z - from.z), std::tan(angle * engine::math::kDeg2Rad), 0.05f)
      << "climbing along the ramp";
}

TEST(BloodDecals, EachShowingLaysTheSplashesAtNewWholeDegreeAngles) {
  PlayerTestWorld w;
  GameObject* overlay = w.world().CreateObject("Blood");
  // Starts hidden, so that each SetActive(true) in the loop counts as a new showing.
  overlay->SetActive(false);
  for (int i = 0; i < 6; ++i) {
    GameObject* splash = w.world().CreateObject("Splash" + std::to_string(i), &overlay->transform());
    splash->AddComponent<engine::Image>();
  }
  overlay->AddComponent<game::KRV_BloodDecalsBehaviour>();
  std::set<std::string> layouts;
  for (int show = 0; show < 3; ++show) {
    overlay->SetActive(true);
    std::string layout;
    for (engine::Transform* child : overlay->transform().children()) {
      const float roll = child->localEulerAngles().z;
      EXPECT_NEAR(roll, std::round(roll), 0.01f);
      EXPECT_GE(roll, 0.0f);
      EXPECT_LT(roll, 360.0f);
      // Joins the six rolls into one key. The set then holds three entries only if no showing
      // repeats an earlier layout, and with six angles a chance repeat is next to impossible.
      layout += std::to_string(static_cast<int>(std::round(roll))) + " ";
    }
    layouts.insert(layout);
    overlay->SetActive(false);
  }
  EXPECT_EQ(layouts.size(), 3u);
}

TEST(CameraFinder, AWorldSpaceCanvasFindsItsEventCamera) {
  PlayerTestWorld w;
  GameObject* sign = w.world().CreateObject("ExitSign");
  auto* canvas = sign->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
  sign->AddComponent<game::KRV_camerafinder>();
  w.frames(2);
  // Must be an ASSERT, because the next line dereferences the camera.
  ASSERT_TRUE(canvas->worldCamera);
  EXPECT_NE(canvas->worldCamera->GetComponent<engine::Camera>(), nullptr);
}

TEST(DollBomb, TheCountDownRunsItsSecondsThenTheDollExplodes) {
  PlayerTestWorld w;
  FakeGrell* grell = w.addGrell({10, 0, 10});
  w.startDay();
  GameObject* textObject = w.world().CreateObject("Countdown", &w.ui->transform());
  textObject->AddComponent<engine::RectTransform>();
  auto* text = textObject->AddComponent<engine::Text>();
  textObject->SetActive(false);
  w.ui->countdownTxt.reset(text);
  w.ui->dollCountDown = 5;
  w.ui->DollCountDown();
  EXPECT_TRUE(textObject->activeSelf());
  // Read before any frame has run: the first number has to appear within the call itself.
  EXPECT_EQ(text->text, "5");
  // Two one-second ticks take 5 to 3; the extra 0.05 s keeps the check clear of the tick's own
  // frame.
  w.runFor(2.05);
  EXPECT_EQ(text->text, "3");
  // Brings the total to 5.05 s, just past the last tick, when the text hides and the Grell is
  // thrown down once.
  w.runFor(3.0);
  EXPECT_FALSE(textObject->activeSelf());
  EXPECT_EQ(grell->ragDollCalls, 1);

  w.ui->DollCountDown();
  w.runFor(1.05);
  w.ui->StopCountDown();
  // Longer than a whole count of 5 s, so a count-down still running after the stop would have
  // raised ragDollCalls to 2 by now.
  w.runFor(6.0);
  EXPECT_FALSE(textObject->activeSelf());
  EXPECT_EQ(grell->ragDollCalls, 1) << "a stopped count-down never explodes";
}

}  // namespace
}  // namespace playertest
