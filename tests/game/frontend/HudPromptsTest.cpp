// The HUD's prompts in the real school follow the device last used: keys on
// a desktop, the stick and round buttons after a touch, controller buttons
// with a controller, and the player's own bindings. The doll bomb and the hint,
// whose buttons a locked cursor cannot reach, have keys and buttons too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FrontEndWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_BabyController.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_Touch_Control_Manager.h"

namespace {

using frontendtest::FrontEndWorld;

const std::string kHud = "HUD/TouchControls/";

class HudPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start("KRV_School Scene");
    w.runFor(7);  // the first day has started
  }
  float alpha(const std::string& path) { return w.get<engine::Image>(kHud + path).color.w; }
  bool capShown(const std::string& button) { return w.find(kHud + button + "/Keycap").activeInHierarchy(); }
  std::string cap(const std::string& button) { return w.get<engine::Text>(kHud + button + "/Keycap/Label").text; }
  engine::Input& input() { return w.world().service<engine::Input>(); }
  void frame() { w.runFor(1.0f / 60); }
  void key(const char* name) {
    input().injectKeyDown(name);
    frame();
    input().injectKeyUp(name);
    frame();
  }
  void pad(const char* button) {
    input().setGamepadCount(1);
    input().injectGamepadButton(button, true);
    frame();
    input().injectGamepadButton(button, false);
    frame();
  }

  FrontEndWorld w;
};

TEST_F(HudPromptsTest, KeysOnADesktopTheStickAfterATouchButtonsWithAController) {
  // A desktop starts with the keyboard: no stick, no round buttons, the keys on caps.
  EXPECT_EQ(alpha("Stick"), 0.0f);
  EXPECT_EQ(alpha("Stick/Knob"), 0.0f);
  EXPECT_EQ(alpha("StandupButton"), 0.0f);
  ASSERT_TRUE(capShown("StandupButton"));
  EXPECT_EQ(cap("StandupButton"), "C");
  EXPECT_EQ(cap("PauseButton"), "Esc");
  EXPECT_TRUE(w.find(kHud + "StandupButton").activeInHierarchy()) << "only the drawing changes";
  // The hint's "?" and the touch look slider are touch controls too: only the F1 cap is drawn.
  const auto hintSign = [&] { return w.get<engine::Text>(kHud + "HintButton/Label").color.w; };
  const auto touchSlider = [&] { return w.get<engine::Image>("HUD/SensitivitySlider").color.w; };
  EXPECT_EQ(alpha("HintButton"), 0.0f);
  EXPECT_EQ(hintSign(), 0.0f);
  EXPECT_EQ(touchSlider(), 0.0f);
  EXPECT_TRUE(capShown("HintButton"));

  // The first touch lands on the undrawn stick and already steers with it.
  engine::Vec2 knob;
  ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(w.find(kHud + "Stick/Knob"), knob));
  input().injectTouchBegan(5, knob);
  frame();
  EXPECT_TRUE(game::KRV_Touch_Control_Manager::isMoving) << "the hidden stick still takes the touch";
  EXPECT_NEAR(alpha("Stick"), 0.3f, 1e-4f);
  EXPECT_NEAR(alpha("StandupButton"), 0.55f, 1e-4f);
  EXPECT_FALSE(capShown("StandupButton"));
  EXPECT_GT(alpha("HintButton"), 0.0f);
  EXPECT_GT(hintSign(), 0.0f);
  EXPECT_GT(touchSlider(), 0.0f);
  input().injectTouchEnded(5, knob);
  frame();

  input().setGamepadCount(1);
  input().injectGamepadButton("dpup", true);
  frame();
  EXPECT_EQ(alpha("Stick"), 0.0f);
  EXPECT_EQ(touchSlider(), 0.0f);
  EXPECT_EQ(cap("StandupButton"), "B");
  EXPECT_EQ(cap("PauseButton"), "Start");

  // A key brings the keys back, with the player's own.
  ASSERT_EQ(w.world().service<game::KRV_ControlBindings>().BindKey(game::KRV_ControlAction::Crouch, "V").result,
            game::KRV_ControlBindings::Result::Bound);
  input().injectKeyDown("W");
  frame();
  EXPECT_EQ(cap("StandupButton"), "V");
}

TEST_F(HudPromptsTest, TheHintKeyOpensAndClosesTheHintAndTheControllerHasItsOwnButton) {
  game::KRV_GameUIController& ui = *game::KRV_GameUIController::instance;
  EXPECT_EQ(cap("HintButton"), "F1");
  key("F1");
  EXPECT_TRUE(ui.HintObject->activeSelf());
  key("F1");
  EXPECT_FALSE(ui.HintObject->activeSelf()) << "the same key closes it";
  pad("back");
  EXPECT_TRUE(ui.HintObject->activeSelf());
  EXPECT_EQ(cap("HintButton"), "Back");
  pad("back");
  EXPECT_FALSE(ui.HintObject->activeSelf());
}

TEST_F(HudPromptsTest, TheDollKeySendsTheDollOutFromAHidingPlace) {
  game::KRV_GameUIController& ui = *game::KRV_GameUIController::instance;
  game::KRV_MyController* player = game::KRV_PlayersManager::CurrentChild();
  auto* lift = w.world().FindObjectOfType<game::KRV_ElevatorBehaviour>();
  auto* spot = w.world().FindObjectOfType<game::KRV_FastHide>();
  game::KRV_BabyController* doll = game::KRV_PlayersManager::instance->baby.get();
  ASSERT_TRUE(lift && lift->explosiveBomb && spot && doll);
  // The bomb as the lift brings it up, picked up, then a quick hiding place.
  game::KRV_TakeableObject& bomb = *lift->explosiveBomb;
  bomb.gameObject().SetActive(true);
  frame();
  bomb.Touched(true, false);
  frame();
  ASSERT_TRUE(player->hasObjectOnHand && player->objectOnHand.get() == &bomb);

  key("T");
  EXPECT_TRUE(player->hasObjectOnHand) << "in the open the doll stays in hand";
  EXPECT_FALSE(game::KRV_PlayersManager::instance->isBaby);

  spot->OnHide();
  frame();
  ASSERT_TRUE(ui.startDollButton->activeSelf());
  EXPECT_EQ(cap("DollButton"), "T");
  key("T");
  EXPECT_FALSE(player->hasObjectOnHand);
  EXPECT_TRUE(game::KRV_PlayersManager::instance->isBaby) << "control goes to the doll";
  EXPECT_TRUE(doll->gameObject().activeInHierarchy());
  const engine::Vec3 d = doll->transform().position() - player->transform().position();
  EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 1.5f) << "it sets out from where the player hides";
}

}  // namespace
