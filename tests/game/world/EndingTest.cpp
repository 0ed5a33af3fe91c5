// The escape at the school's exit door and the way back to the start menu
// from both ends of a run.
//
// The timelines are whole headless runs of the game in the real school,
// driven through the automation interface (script in, event log out). The
// end panels' buttons are also tried in-process with every input they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentWorld.h"
#include "EventRecorder.h"
#include "HeadlessRun.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/core/KRV_GameUIController.h"
#include "game/world/KRV_SceneExit.h"

namespace {

using nlohmann::json;

using testsupport::HeadlessRun;
using testsupport::LoggedEvent;

// In the exit door's reach, looking at it.
const char* const kAtTheExitDoor = R"({"teleport": [0.3, 0.0, -10.4]}
{"wait": 0.3}
{"look_at": [0.0, 1.3, -12.0]}
{"wait": 0.5}
)";

// Calls the key's component directly, so the run need not walk to the safe. The newline inside the
// literal matters: scripts are joined from such fragments and hold one JSON command per line.
const char* const kTakeMasterKey =
    R"({"call": "Touched", "component": "KRV_MasterKeyBehaviour", "object": "School/Floor1/HeadsRoom/Safe/MasterKey", "args": [true, false]}
)";

// Delays can only end on a frame boundary, so the time checks allow one or two frames of slack.
constexpr double kFrame = 1.0 / 60;

// All times are measured from the moment the door is touched, not from the start of the run, so
// the length of the script's lead-in does not affect them.
TEST(EndingTimeline, TheMasterKeyOpensTheWayOutAndTheRunEndsOnTheGameCompletePanelAndBackToTheMenu) {
  HeadlessRun game("won");
  // Two days lost first, so the panel's day count is the run's, not a constant. Escape in the
  // middle of the glide must neither pause nor disturb the sequence.
  const std::string script = std::string(R"({"watch": "HUD/GameCompletePanel"}
{"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 2}, "timeout": 5}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 3}, "timeout": 5}
{"wait": 5.6}
)") + kTakeMasterKey + kAtTheExitDoor +
                             R"({"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"key": "E"}
{"wait": 0.5}
{"key": "Escape"}
{"wait_until": {"event": "run", "outcome": "won"}, "timeout": 30}
{"inspect": {"object": "Player/Body", "component": "KRV_PlayerController"}}
{"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"wait": 1.5}
{"tap": "HUD/GameCompletePanel/MenuButton"}
{"wait": 0.5}
{"quit": 0}
)";
  ASSERT_EQ(game.run(script), 0) << game.failures();

  // The anchor for every expected time below, which is why the test stops here if the touch was
  // not logged.
  const double touch = game.timeOf("sound", {{"name", "flickDoor"}});
  ASSERT_GT(touch, 0);
  // The bolt sound plays twice, at the touch and one second later, and the door swings at two
  // seconds. The slack grows from one frame to two because the swing comes after two waits, each
  // of which can overrun by a frame.
  const auto bolts = game.named("sound", {{"name", "final_door_1"}});
  ASSERT_EQ(bolts.size(), 2u);
  EXPECT_NEAR(bolts[0].t, touch, 1e-6);
  EXPECT_NEAR(bolts[1].t, touch + 1.0, kFrame + 1e-6);
  const auto swing = game.named("sound", {{"name", "final_door_2"}});
  ASSERT_EQ(swing.size(), 1u);
  EXPECT_NEAR(swing[0].t, touch + 2.0, 2 * kFrame + 1e-6);

  // The key leaves the hand at the touch; the player and the Grell are stopped there and stay so.
  EXPECT_NEAR(game.timeOf("item", {{"id", 50}, {"action", "used"}}), touch, 1e-6);
  // Filtering on the exact time ties the block to the same frame as the touch. The loop below then
  // makes sure that control is not handed back at any point up to the end of the log.
  EXPECT_FALSE(game.named("player", {{"action", "blocked"}, {"t", touch}}).empty());
  for (const LoggedEvent& control : game.named("player", {{"action", "control"}})) EXPECT_LT(control.t, touch);
  // In script order: the Grell just before the key press, then the player and the Grell again
  // after the run is won.
  const auto inspected = game.named("inspect");
  ASSERT_EQ(inspected.size(), 3u);
  const json& player = inspected[1].fields["components"]["KRV_PlayerController"];
  EXPECT_EQ(player["blocked"], true);
  EXPECT_EQ(player["hasObjectOnHand"], false);
  EXPECT_EQ(player["objectOnHand"], nullptr);
  const json& grell = inspected[2].fields["components"]["KRV_ZombieBehaviour"];
  EXPECT_EQ(grell["state"], "NONE");
  EXPECT_EQ(grell["canMove"], false);
  // Taken right before the key press, so the tolerance only has to cover what the Grell moves
  // until the door is touched.
  const json before = inspected[0].fields["position"];
  const json after = inspected[2].fields["position"];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i].get<double>(), before[i].get<double>(), 0.05) << "axis " << i;

  // The gate's unlock clip (4.5 s) ends on the escape shot, whose run starts 0.3 s in; the
  // victory shot comes a second before the escape clip (7 s) ends and lasts 6 s.
  const double escape = touch + 4.5;
  EXPECT_NEAR(game.timeOf("sound", {{"name", "running"}}), escape + 0.3, 2 * kFrame);
  // The escape clip lasts 7 s and the victory shot starts one second before its end, hence 6.
  // Counted from the touch, the escape is at 4.5 s, the running sound at 4.8, the victory at 10.5
  // and the panel at 16.5. An Escape press that paused or skipped anything would shift these.
  const double victory = escape + 6.0;
  EXPECT_NEAR(game.timeOf("sound", {{"name", "final_ending"}}), victory, 2 * kFrame);
  const auto panel = game.named("active", {{"object", "HUD/GameCompletePanel"}, {"shown", true}});
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_NEAR(panel[0].t, victory + 6.0, 2 * kFrame);
  const auto completed = game.named("analytics", {{"name", "game_completed"}});
  ASSERT_EQ(completed.size(), 1u);
  // The run starts on day 1 and the script advances it twice. Comparing the whole object also
  // rules out extra parameters.
  EXPECT_EQ(completed[0].fields["params"], json({{"days", 3}}));
  EXPECT_NEAR(completed[0].t, panel[0].t, 1e-6);

  // The script has a single tap, so the command name is enough to find it. Neither the click nor
  // the scene load may come before it.
  const double tapped = game.timeOf("script", {{"command", "tap"}, {"status", "done"}});
  EXPECT_GE(game.timeOf("sound", {{"name", "button"}}), tapped);
  const auto menu = game.named("scene_loaded", {{"index", 1}});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_GE(menu[0].t, tapped);
}

// Tries the door twice, with empty hands and then holding the bottle, so that merely carrying
// something is shown not to be enough.
TEST(EndingTimeline, WithoutTheMasterKeyTheDoorOnlySaysWhatItNeedsAndThePlayerKeepsControl) {
  HeadlessRun game("refused");
  // Empty hands first, then another item in hand.
  const std::string script = std::string(R"({"wait": 6.6}
)") + kAtTheExitDoor + R"({"key": "E"}
{"wait": 1.0}
{"call": "Touched", "component": "KRV_TakeableObject", "object": "LooseItems/Bottle", "args": [true, false]}
{"wait": 0.2}
)" + kAtTheExitDoor + R"({"key": "E"}
{"wait": 1.0}
{"inspect": {"object": "Player/Body", "component": "KRV_PlayerController"}}
{"hold": "W", "seconds": 0.5}
{"quit": 0}
)";
  ASSERT_EQ(game.run(script), 0) << game.failures();

  const auto refusals = game.named("message", {{"key", "need_master_key"}});
  // One refusal per press of E.
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0].fields["text"], "The way out. It needs the master key.");
  EXPECT_EQ(game.named("item", {{"object", "LooseItems/Bottle"}, {"action", "taken"}}).size(), 1u);
  // These two sounds mark the start of the opening sequence, so their absence shows that it never
  // began.
  EXPECT_TRUE(game.named("sound", {{"name", "flickDoor"}}).empty());
  EXPECT_TRUE(game.named("sound", {{"name", "final_door_1"}}).empty());
  // The player may be blocked earlier in the run for other reasons, so only blocks from the first
  // refusal onwards count against the door.
  for (const LoggedEvent& blocked : game.named("player", {{"action", "blocked"}})) {
    EXPECT_LT(blocked.t, refusals[0].t) << "blocked by the exit door";
  }
  const auto inspected = game.named("inspect");
  ASSERT_EQ(inspected.size(), 1u);
  const json& player = inspected[0].fields["components"]["KRV_PlayerController"];
  EXPECT_EQ(player["blocked"], false);
  // The bottle is still in hand, so a refusal does not use up the item.
  EXPECT_EQ(player["hasObjectOnHand"], true);
  // No outcome was logged at all, neither won nor lost.
  EXPECT_EQ(game.named("run").size(), 0u);
}

TEST(EndingTimeline, ALostRunEndsOnTheGameOverPanelWhoseButtonLoadsTheStartMenu) {
  HeadlessRun game("lost");
  const std::string script = R"({"watch": "HUD/GameOverPanel"}
{"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 2}, "timeout": 5}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 3}, "timeout": 5}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 4}, "timeout": 5}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait_until": {"event": "day", "day": 5}, "timeout": 5}
{"call": "ShowNewDayPanel", "component": "KRV_GameUIController"}
{"wait": 1.0}
{"tap": "HUD/WatchAdPanel/DeclineButton"}
{"wait_until": {"event": "active", "object": "HUD/GameOverPanel", "shown": true}, "timeout": 15}
{"wait": 1.2}
{"tap": "HUD/GameOverPanel/MenuButton"}
{"wait": 0.5}
{"quit": 0}
)";
  ASSERT_EQ(game.run(script), 0) << game.failures();
  // The fifth call to ShowNewDayPanel is made on day 5 and finds no further day, so the run is
  // lost with that day on record.
  ASSERT_EQ(game.named("run", {{"outcome", "lost"}, {"day", 5}}).size(), 1u);
  // Index 15, counted from zero, is the tap on MenuButton. The script also taps DeclineButton, so
  // the command name alone would be ambiguous. Adding or removing a command before it means
  // changing this number.
  const double tapped = game.timeOf("script", {{"index", 15}, {"status", "done"}});
  ASSERT_GT(tapped, 0);
  const auto clicks = game.named("sound", {{"name", "button"}});
  ASSERT_FALSE(clicks.empty());
  // The last click is the one compared, because the tap on DeclineButton may have made a sound of
  // its own.
  EXPECT_GE(clicks.back().t, tapped);
  const auto menu = game.named("scene_loaded", {{"index", 1}});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_GE(menu[0].t, tapped);
}

// ---- Every input an end panel's button takes -----------------------------------

enum class Press { Mouse, Touch, Return, KeypadEnter, Escape };

struct PanelCase {
  const char* panel;
  Press press;
};

// Builds names such as GameOverPanel_Mouse, which GoogleTest needs to be unique and free of other
// punctuation.
std::string caseName(const ::testing::TestParamInfo<PanelCase>& info) {
  // Indexed by the value of Press, so the order here has to follow the enum, and a new enumerator
  // needs an entry.
  static const char* const kPress[] = {"Mouse", "Touch", "Return", "KeypadEnter", "Escape"};
  return std::string(info.param.panel) + "_" + kPress[static_cast<int>(info.param.press)];
}

class EndPanelButton : public ::testing::TestWithParam<PanelCase> {};

// Each case starts the real scene in-process, shows one panel, sends one input and expects a
// single click sound and the start menu.
TEST_P(EndPanelButton, LoadsTheStartMenuWithTheButtonSound) {
  contenttest::ContentWorld content;
  std::string error;
  ASSERT_TRUE(content.start("KRV_School Scene", error)) << error;
  engine::World& world = content.world();
  auto& input = world.service<engine::Input>();
  // Set before the button is located, since its centre is taken in screen pixels.
  input.setScreenSize(1280, 720);
  testsupport::EventRecorder events;
  events.listenTo(world);
  // Gives the scene time to start before the controller's instance is read.
  content.runFor(0.5f);

  game::KRV_GameUIController* ui = game::KRV_GameUIController::instance;
  ASSERT_NE(ui, nullptr);
  const std::string panel = GetParam().panel;
  // Each panel as the run flow shows it: the cursor comes free with it.
  if (panel == "GameOverPanel") {
    ui->ShowGameOver();
  } else {
    ui->ShowGameCompletePanel();
  }
  content.runFor(0.3f);
  engine::GameObject* button = world.Find("HUD/" + panel + "/MenuButton");
  ASSERT_NE(button, nullptr);
  engine::Vec2 centre;
  ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*button, centre));
  // Drops what the scene and the panel logged while starting, so the count below covers the press
  // alone.
  events.clear();

  switch (GetParam().press) {
    case Press::Mouse:
      // Pointer move, press and release fall into separate frames, so the UI sees each as a change
      // of its own. A touch needs no move because it carries its position.
      input.injectMousePosition(centre);
      content.runFor(2 * contenttest::ContentWorld::kFrame);
      input.injectMouseButton(0, true);
      content.runFor(2 * contenttest::ContentWorld::kFrame);
      input.injectMouseButton(0, false);
      break;
    case Press::Touch:
      input.injectTouchBegan(0, centre);
      content.runFor(2 * contenttest::ContentWorld::kFrame);
      input.injectTouchEnded(0, centre);
      break;
    // The keys are pressed and never released, so the button has to react to the key going down.
    case Press::Return: input.injectKeyDown("Return"); break;
    case Press::KeypadEnter: input.injectKeyDown("Keypad Enter"); break;
    case Press::Escape: input.injectKeyDown("Escape"); break;
  }
  content.runFor(3 * contenttest::ContentWorld::kFrame);

  // Exactly one, so a press that was handled twice would fail here.
  EXPECT_EQ(events.named("sound", {{"name", "button"}}).size(), 1u);
  EXPECT_EQ(world.activeScene().index, 1);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(content.errors().empty()) << content.errors().front();
}

// Mouse, touch and Escape are tried on both panels. The two Enter keys are split, Return on one
// and the keypad's on the other, which gives eight cases.
INSTANTIATE_TEST_SUITE_P(BothPanels, EndPanelButton,
                         ::testing::Values(PanelCase{"GameOverPanel", Press::Mouse},
                                           PanelCase{"GameOverPanel", Press::Touch},
                                           PanelCase{"GameOverPanel", Press::Return},
                                           PanelCase{"GameOverPanel", Press::Escape},
                                           PanelCase{"GameCompletePanel", Press::Mouse},
                                           PanelCase{"GameCompletePanel", Press::Touch},
                                           PanelCase{"GameCompletePanel", Press::KeypadEnter},
                                           PanelCase{"GameCompletePanel", Press::Escape}),
                         caseName);

// ---- The stand-alone scene exit --------------------------------------------------------

TEST(SceneExit, HoldingEscapeLeavesForTheSchoolSceneMenuAndNothingElseDoes) {
  contenttest::ContentWorld content;
  std::string error;
  ASSERT_TRUE(content.start("Boot", error)) << error;
  engine::World& world = content.world();
  world.CreateObject("Exit")->AddComponent<game::KRV_SceneExit>();
  auto& input = world.service<engine::Input>();
  // Each key is held for 0.1 s, as long as Escape is below, so the shorter hold cannot be why they
  // have no effect.
  for (const char* other : {"Return", "E", "Space"}) {
    input.injectKeyDown(other);
    content.runFor(0.1f);
    input.injectKeyUp(other);
  }
  // Leaves time for a scene change that one of these keys might have started late.
  content.runFor(0.1f);
  EXPECT_EQ(world.activeScene().name, "Boot");

  input.injectKeyDown("Escape");
  content.runFor(0.1f);
  EXPECT_EQ(world.activeScene().name, "SchoolSceneMenu");
  EXPECT_TRUE(content.errors().empty()) << content.errors().front();
}

}  // namespace
