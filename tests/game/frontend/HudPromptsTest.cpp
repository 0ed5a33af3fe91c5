// The HUD's prompts in the real school follow the device last used: keys on
// a desktop, the stick and round buttons after a touch, controller buttons
// with a controller, and the player's own bindings.
#include <gtest/gtest.h>

#include <string>

#include "FrontEndWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_ControlBindings.h"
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

  // The first touch lands on the undrawn stick and already steers with it.
  engine::Vec2 knob;
  ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(w.find(kHud + "Stick/Knob"), knob));
  input().injectTouchBegan(5, knob);
  frame();
  EXPECT_TRUE(game::KRV_Touch_Control_Manager::isMoving) << "the hidden stick still takes the touch";
  EXPECT_NEAR(alpha("Stick"), 0.3f, 1e-4f);
  EXPECT_NEAR(alpha("StandupButton"), 0.55f, 1e-4f);
  EXPECT_FALSE(capShown("StandupButton"));
  input().injectTouchEnded(5, knob);
  frame();

  input().setGamepadCount(1);
  input().injectGamepadButton("dpup", true);
  frame();
  EXPECT_EQ(alpha("Stick"), 0.0f);
  EXPECT_EQ(cap("StandupButton"), "B");
  EXPECT_EQ(cap("PauseButton"), "Start");

  // A key brings the keys back, with the player's own.
  ASSERT_EQ(w.world().service<game::KRV_ControlBindings>().BindKey(game::KRV_ControlAction::Crouch, "V").result,
            game::KRV_ControlBindings::Result::Bound);
  input().injectKeyDown("W");
  frame();
  EXPECT_EQ(cap("StandupButton"), "V");
}

}  // namespace
