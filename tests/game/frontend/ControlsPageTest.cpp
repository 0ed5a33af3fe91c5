// The controls page of the settings window in the real main menu: a click and
// the next press rebind, clashes and the game's keys are refused and said,
// a click elsewhere or a wait gives up, and the reset brings the defaults back.
#include <gtest/gtest.h>

#include <string>

#include "FrontEndWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigation.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/frontend/KRV_ControlsPage.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_ControlAction;
using game::KRV_ControlBindings;

// The trailing slash lets cell paths be appended directly; the page itself is also looked up with
// the slash in place.
const std::string kPage = "MainMenu/Settings/Window/Frame/ControlsPage/";

// Opens the settings window on its controls tab and gives the tests short ways to read a cell's
// label and the status line, and to type a key. Bindings are checked in the service as well as on
// screen, since the page could show one thing and keep another.
class ControlsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start("MainMenu");
    w.runFor(0.1f);
    w.press("MainMenu/SettingsButton");
    w.press("MainMenu/Settings/Window/Frame/Tabs/Controls");
    w.runFor(0.1f);
    // Stops a test before its body if the tab did not bring up the page, since presses on hidden
    // cells would prove nothing.
    ASSERT_TRUE(w.find(kPage).activeInHierarchy());
  }
  std::string label(const std::string& cell) { return w.get<engine::Text>(kPage + cell + "/Label").text; }
  std::string status() { return w.get<engine::Text>(kPage + "Status").text; }
  engine::Input& input() { return w.world().service<engine::Input>(); }
  KRV_ControlBindings& controls() { return w.world().service<KRV_ControlBindings>(); }
  // Holds the key down for one frame and lets it go in the next, so that the press and the release
  // are each seen by a step of the world.
  void key(const char* name) {
    input().injectKeyDown(name);
    w.runFor(1.0f / 60);
    input().injectKeyUp(name);
    w.runFor(1.0f / 60);
  }

  FrontEndWorld w;
};

TEST_F(ControlsPageTest, TheDollAndTheHintHaveRowsOfTheirOwnAndRebindLikeTheOthers) {
  EXPECT_EQ(label("Actions/Doll/Key"), "T");
  EXPECT_EQ(label("Actions/Doll/Pad"), "LB");
  EXPECT_EQ(label("Walk/Hint/Key"), "F1");
  EXPECT_EQ(label("Walk/Hint/Pad"), "Back");
  w.press(kPage + "Walk/Hint/Key");
  EXPECT_EQ(status(), "Press a key for Hint");
  // E belongs to Act, so the clash is found across the two groups of rows, Walk and Actions.
  key("E");
  EXPECT_EQ(status(), "Already used for Act");
  w.press(kPage + "Actions/Doll/Key");
  key("G");
  // Bindings and the store keep the key in lower case, while the label shows a capital.
  EXPECT_EQ(controls().binding(KRV_ControlAction::Doll).key, "g");
  EXPECT_EQ(w.world().service<engine::Application>().store().getString("controls_key_doll"), "g");
  w.setLanguage("Spanish");
  EXPECT_EQ(w.get<engine::Text>(kPage + "Actions/Doll/Label").text, "Muñeca bomba");
  EXPECT_EQ(w.get<engine::Text>(kPage + "Walk/Hint/Label").text, "Pista");
}

TEST_F(ControlsPageTest, AClickAndAKeyRebindAndAClashIsRefusedAndSaid) {
  EXPECT_EQ(label("Actions/Drop/Key"), "Q");
  EXPECT_EQ(label("Actions/Shoot/Pad"), "RT");
  EXPECT_EQ(label("Walk/Forward/Pad"), "L stick");

  // A rebind runs in two steps: pressing the cell makes the page listen, and the next key is
  // bound, shown, confirmed in the status line and stored.
  w.press(kPage + "Actions/Drop/Key");
  EXPECT_EQ(status(), "Press a key for Drop");
  key("G");
  EXPECT_EQ(controls().binding(KRV_ControlAction::Drop).key, "g");
  EXPECT_EQ(label("Actions/Drop/Key"), "G");
  EXPECT_EQ(status(), "Saved: G");
  EXPECT_EQ(w.world().service<engine::Application>().store().getString("controls_key_drop"), "g");

  w.press(kPage + "Actions/Drop/Key");
  // Drop holds G by now, so a refused W must leave G and not the default Q.
  key("W");
  EXPECT_EQ(status(), "Already used for Forward");
  EXPECT_EQ(controls().binding(KRV_ControlAction::Drop).key, "g") << "refused";

  w.press(kPage + "Actions/Hide/Key");
  // A key reserved by the game gets a message of its own, different from that of a clash with
  // another action.
  key("Return");
  EXPECT_EQ(status(), "Return is kept by the game");

  // The key for Pause is fixed: pressing its cell only explains this and does not start listening.
  w.press(kPage + "Walk/Pause/Key");
  EXPECT_EQ(status(), "Escape always pauses");
  EXPECT_FALSE(w.get<game::KRV_ControlsPage>(kPage).listening());

  // A controller is reported as connected before a controller cell is pressed.
  input().setGamepadCount(1);
  w.press(kPage + "Actions/Act/Pad");
  key("Z");  // a key does not bind a controller cell
  EXPECT_TRUE(w.get<game::KRV_ControlsPage>(kPage).listening());
  input().injectGamepadButton("rightshoulder", true);
  w.runFor(1.0f / 60);
  // The binding keeps the button's input name and the label shows its short form, RB.
  EXPECT_EQ(controls().binding(KRV_ControlAction::Act).pad, "rightshoulder");
  EXPECT_EQ(label("Actions/Act/Pad"), "RB");
}

TEST_F(ControlsPageTest, ByKeysAloneACellIsChosenPressedAndGivenItsKeyWhileTheArrowsWaitWithIt) {
  auto& nav = w.world().service<engine::UiNavigation>();
  // Gives a dash when nothing has the focus, so the comparisons also work before the first Tab.
  const auto focused = [&] { return nav.focused() ? nav.focused()->gameObject().path() : std::string("-"); };
  const std::string drop = kPage + "Actions/Drop/Key";
  w.press("MainMenu/Settings/Calibration/Panel/DoneButton");  // the first start's brightness screen covers the window
  key("Tab");
  // Tabs until the cell is reached, at most 60 times, so a broken focus order ends in the ASSERT
  // below instead of an endless loop.
  for (int i = 0; i < 60 && focused() != drop; ++i) key("Tab");
  ASSERT_EQ(focused(), drop);
  key("Return");
  EXPECT_EQ(status(), "Press a key for Drop");
  // Waiting, the cell takes the next key, an arrow too (refused): the focus stays on it.
  key("Down");
  EXPECT_EQ(status(), "Down is kept by the game");
  EXPECT_EQ(focused(), drop);
  key("Return");
  key("G");
  // The key went to the cell that was reached and opened by keyboard alone, and the focus has to
  // remain there after the binding.
  EXPECT_EQ(controls().binding(KRV_ControlAction::Drop).key, "g");
  EXPECT_EQ(label("Actions/Drop/Key"), "G");
  EXPECT_EQ(focused(), drop);
  key("Down");
  EXPECT_EQ(focused(), kPage + "Actions/Crouch/Key") << "done waiting, the arrows move the focus again";
}

TEST_F(ControlsPageTest, DownFromATabReachesItsPageRowByRow) {
  auto& nav = w.world().service<engine::UiNavigation>();
  // Compares plain object names here, where the previous test uses full paths.
  const auto focused = [&] { return nav.focused() ? nav.focused()->gameObject().name() : std::string("-"); };
  const std::string frame = "MainMenu/Settings/Window/Frame/";
  w.press("MainMenu/Settings/Calibration/Panel/DoneButton");
  w.press(frame + "Tabs/General");
  w.runFor(0.1f);
  key("Tab");
  // Looks for the tab's button itself and not its name, with a limit of 40 presses as a guard
  // against looping for ever.
  for (int i = 0; i < 40 && nav.focused() != &w.get<engine::Button>(frame + "Tabs/General"); ++i) key("Tab");
  ASSERT_EQ(focused(), "General");
  key("Down");
  EXPECT_EQ(focused(), "MusicBox") << "the page's first row, far to the right of the tab";
  key("Down");
  EXPECT_EQ(focused(), "English");
  // Right moves from English to Spanish within the same row; the language stored after Return
  // proves where the focus landed.
  key("Right");
  key("Return");
  EXPECT_EQ(w.world().service<engine::Application>().store().getString("lang", ""), "Spanish");
}

TEST_F(ControlsPageTest, AClickElsewhereOrAWaitGivesUpAndResetRestoresTheDefaults) {
  auto& page = w.get<game::KRV_ControlsPage>(kPage);
  w.press(kPage + "Actions/Crouch/Key");
  // While it waits for a key, the cell shows an ellipsis in place of its binding.
  EXPECT_EQ(label("Actions/Crouch/Key"), "\u2026");
  // The button is held for one whole frame so that the page sees the click, which ends the waiting
  // without a change.
  input().injectMouseButton(0, true);
  w.runFor(1.0f / 60);
  input().injectMouseButton(0, false);
  EXPECT_FALSE(page.listening());
  EXPECT_EQ(status(), "Nothing changed");
  EXPECT_EQ(label("Actions/Crouch/Key"), "C");

  w.press(kPage + "Actions/Crouch/Key");
  // Reads the page's own time limit and adds 0.2 s, so the test still holds if the limit is
  // altered.
  w.runFor(page.listenSeconds + 0.2f);
  EXPECT_FALSE(page.listening()) << "gives up";
  // Pressed after the page gave up, so V must not be taken and Crouch keeps c.
  key("V");
  EXPECT_EQ(controls().binding(KRV_ControlAction::Crouch).key, "c");

  // Binds through the service to give the reset something to undo. It is an ASSERT because, were
  // this refused, Crouch would still be on its default and the check after the reset would pass
  // without proving anything.
  ASSERT_EQ(controls().BindKey(KRV_ControlAction::Crouch, "V").result, KRV_ControlBindings::Result::Bound);
  // Moving the slider must change both the look speed in the service and the text beside it.
  w.get<engine::Slider>(kPage + "LookSpeed/Slider").setValue(300);
  EXPECT_EQ(controls().padLookSpeed(), 300.0f);
  EXPECT_EQ(w.get<engine::Text>(kPage + "LookSpeed/Value").text, "300\u00b0/s");
  w.press(kPage + "Reset");
  EXPECT_EQ(controls().binding(KRV_ControlAction::Crouch).key, "c");
  EXPECT_EQ(label("Actions/Crouch/Key"), "C");
  // Reset covers the look speed as well as the bindings.
  EXPECT_EQ(controls().padLookSpeed(), KRV_ControlBindings::kDefaultLookSpeed);
  EXPECT_EQ(status(), "Defaults restored");
}

TEST_F(ControlsPageTest, TheLinesFollowTheLanguage) {
  w.press(kPage + "Actions/Drop/Key");
  key("W");
  // The message was produced in English before this switch, so the page has to write the line
  // anew, including the action's name inside it, and not keep the finished text.
  w.setLanguage("Spanish");
  w.runFor(0.1f);
  EXPECT_EQ(status(), "Ya se usa para Adelante");
  EXPECT_EQ(label("Walk/Forward/Pad"), "Stick izq.");
}

}  // namespace
