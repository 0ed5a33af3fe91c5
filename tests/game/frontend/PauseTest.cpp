// The pause screen in the real school: the HUD's pause button and Escape
// open it, game time stands, and continuing or leaving gives it back.
#include <gtest/gtest.h>

#include "FrontEndWorld.h"
#include "engine/input/Input.h"
#include "game/frontend/KRV_PauseController.h"
#include "game/player/CurrentControl.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_PauseController;

// Brings the school to the point where it can be paused, then opens and closes the pause screen by
// button, key, controller or direct call. Each test gets a fresh world from the fixture. Frames go
// on running during a pause while the game clock, read with now(), stands still, and several
// checks rest on that difference. The pause answers to a release, so escape() gives the press and
// the release a frame each.
class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start("KRV_School Scene");
    w.runFor(7);  // the first day has started and the pause button is shown
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the instance
    // without checking it again.
    ASSERT_NE(KRV_PauseController::instance, nullptr);
  }
  void escape() {
    auto& input = w.world().service<engine::Input>();
    input.injectKeyDown("Escape");
    w.runFor(1.0f / 60);
    input.injectKeyUp("Escape");
    w.runFor(1.0f / 60);
  }
  bool panelShown() { return w.find("HUD/PausePanel").activeInHierarchy(); }

  FrontEndWorld w;
};

TEST_F(PauseTest, ThePauseButtonFreezesGameTimeAndContinueGivesItBackWithAnInterstitial) {
  ASSERT_TRUE(w.find("HUD/TouchControls/PauseButton").activeInHierarchy());
  w.press("HUD/TouchControls/PauseButton");
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(KRV_PauseController::instance->paused);
  EXPECT_EQ(w.ads.count("ShowBigBanner"), 1);
  const double at = w.now();
  // Drops what the first seven seconds logged, so a Grell event found below can only come from the
  // pause.
  w.clearEvents();
  w.runFor(3);
  EXPECT_EQ(w.now(), at) << "game time stands";
  EXPECT_TRUE(w.events("grell").empty()) << "the Grell's tick stands too";
  w.press("HUD/PausePanel/ContinueButton");
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(w.ads.count("HideBigBanner"), 1);
  EXPECT_EQ(w.ads.count("ShowInterstitial"), 1);
  w.runFor(0.5f);
  // Half a second of play must move the clock by more than 0.4 s; the margin leaves room for frame
  // steps.
  EXPECT_GT(w.now(), at + 0.4);
}

TEST_F(PauseTest, EscapeReleasedOpensAndClosesThePauseScreen) {
  escape();
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(w.world().time().timeScale(), 0);
  escape();
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(w.world().time().timeScale(), 1);
}

TEST_F(PauseTest, TheControllersStartButtonPausesAndContinuesAsEscapeDoes) {
  auto& input = w.world().service<engine::Input>();
  input.setGamepadCount(1);
  // The first pass opens the screen and the second closes it. While the button is down the panel
  // must still be in its previous state: hidden in the first pass, shown in the second.
  for (bool shown : {true, false}) {
    input.injectGamepadButton("start", true);
    w.runFor(1.0f / 60);
    EXPECT_EQ(panelShown(), !shown) << "on release, as Escape";
    input.injectGamepadButton("start", false);
    w.runFor(1.0f / 60);
    EXPECT_EQ(panelShown(), shown);
  }
}

TEST_F(PauseTest, OnDesktopControlsThePauseFreesTheCursorAndStopsMouseLookUntilContinuing) {
  auto& input = w.world().service<engine::Input>();
  auto* movement = w.world().FindObjectOfType<game::KRV_PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  movement->currentControl = game::CurrentControl::Ismobile;
  // Confined is neither the None of a desktop pause nor the Locked of continuing, so a phone pause
  // that touched the cursor in either way would show.
  input.setCursorLockState(engine::CursorLockMode::Confined);
  const auto phoneLock = input.cursorLockState();
  KRV_PauseController::instance->OnPaused();
  EXPECT_EQ(input.cursorLockState(), phoneLock) << "a phone build leaves the cursor alone";
  // Ends the phone pause before the control type changes, so that the desktop half starts from
  // running play.
  KRV_PauseController::instance->OnContinue();

  movement->currentControl = game::CurrentControl::Ispc;
  KRV_PauseController::instance->OnPaused();
  EXPECT_EQ(input.cursorLockState(), engine::CursorLockMode::None);
  EXPECT_TRUE(input.cursorVisible());
  EXPECT_FALSE(game::KRV_SimpleSmoothMouseLook::instance->canLook);
  KRV_PauseController::instance->OnContinue();
  EXPECT_EQ(input.cursorLockState(), engine::CursorLockMode::Locked);
  EXPECT_FALSE(input.cursorVisible());
  EXPECT_TRUE(game::KRV_SimpleSmoothMouseLook::instance->canLook);
}

TEST_F(PauseTest, BackToMenuRestoresTimeAndLoadsTheStartMenu) {
  w.press("HUD/TouchControls/PauseButton");
  w.press("HUD/PausePanel/MenuButton");
  EXPECT_EQ(w.world().time().timeScale(), 1);
  EXPECT_EQ(w.ads.count("HideBigBanner"), 1);
  EXPECT_EQ(w.ads.count("ShowInterstitial"), 1) << "only the menu button's own";
  w.runFor(0.1f);
  // The world began in the school, so this one event is the menu's load. It comes within a tenth
  // of a second, without the one-second fade of the menus' own buttons.
  EXPECT_EQ(w.events("scene_loaded", {{"index", 1}}).size(), 1u);
}

}  // namespace
