/*
 * Feeds artificial key, mouse, touch and text events into the Input service and checks what each
 * frame then reports. A test gets the service from its own World, injects events, calls
 * world.step(kFrame) once and queries the state of that frame, so the order inject, step, query
 * matters. Edges, touch phases, mouse deltas and typed text belong to a single frame, and another
 * step moves them on. Keys, buttons and touches are table driven, one row per frame, while axes,
 * focus loss and text have tests of their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;
using engine::World;

// Frame time handed to each step. The axis tests calculate with it: a ramp of 3 per second gives 3
// / 60 = 0.05 per frame.
constexpr float kFrame = 1.0f / 60;

// ---------------------------------------------------------------- keys and buttons

// One frame: the events injected before it ('d' down, 'u' up, in order) and
// what the frame must report.
struct EdgeFrame {
  // One character is one event, and all of them arrive before the same step. An empty string is a
  // frame in which nothing new happened.
  std::string inject;
  // The tables write these as 1 and 0. A frame with down set also has held set, and a frame with
  // up set does not.
  bool down, held, up;
};
struct EdgeCase {
  const char* name;
  std::vector<EdgeFrame> frames;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name for a
// failing parameter.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// A key or button changes state at most once per frame, and what is left over waits for later
// frames. "dud" therefore reads down in frame 1, up in frame 2, down again in frame 3 and plain
// held in frame 4. A "d" for a key that is already down, or a "u" for one that is up, makes no
// edge at all.
const EdgeCase kEdgeCases[] = {
    {"PressHoldRelease", {{"d", 1, 1, 0}, {"", 0, 1, 0}, {"", 0, 1, 0}, {"u", 0, 0, 1}, {"", 0, 0, 0}}},
    {"TapBetweenTwoFramesIsSeen", {{"du", 1, 1, 0}, {"", 0, 0, 1}, {"", 0, 0, 0}}},
    {"AutoRepeatIsNoNewPress", {{"d", 1, 1, 0}, {"d", 0, 1, 0}, {"dd", 0, 1, 0}, {"u", 0, 0, 1}}},
    {"ReleaseWithoutPressIsIgnored", {{"u", 0, 0, 0}, {"", 0, 0, 0}}},
    {"DoubleTapSpreadsOverFrames", {{"dud", 1, 1, 0}, {"", 0, 0, 1}, {"", 1, 1, 0}, {"", 0, 1, 0}}},
    {"ReleaseAndPressAgainInOneFrame", {{"d", 1, 1, 0}, {"ud", 0, 0, 1}, {"", 1, 1, 0}}},
};

enum class Device { Key, MouseButton };

// The tuple comes from Combine, so the 6 edge cases run once for the key and once for the mouse
// button, 12 tests in all. Both devices must obey the same edge rules.
class EdgeTest : public ::testing::TestWithParam<std::tuple<Device, EdgeCase>> {};

TEST_P(EdgeTest, FlagsLastOneFrame) {
  const auto& [device, c] = GetParam();
  World world;
  Input& input = world.service<Input>();
  int frame = 0;
  for (const EdgeFrame& f : c.frames) {
    // The whole string is injected before the single step below. Stepping inside this loop would
    // give each event a frame of its own and the queueing would go untested.
    for (char e : f.inject) {
      if (device == Device::Key) {
        e == 'd' ? input.injectKeyDown("W") : input.injectKeyUp("W");
      } else {
        input.injectMouseButton(0, e == 'd');
      }
    }
    world.step(kFrame);
    ++frame;
    if (device == Device::Key) {
      // Names are matched without regard to case, as SDL's are.
      EXPECT_EQ(input.GetKeyDown("w"), f.down) << "frame " << frame;
      EXPECT_EQ(input.GetKey("W"), f.held) << "frame " << frame;
      EXPECT_EQ(input.GetKeyUp("W"), f.up) << "frame " << frame;
      // W is the one key this test injects, so "any key went down" must match the edge of W
      // exactly.
      EXPECT_EQ(input.anyKeyDown(), f.down) << "frame " << frame;
    } else {
      EXPECT_EQ(input.GetMouseButtonDown(0), f.down) << "frame " << frame;
      EXPECT_EQ(input.GetMouseButton(0), f.held) << "frame " << frame;
      EXPECT_EQ(input.GetMouseButtonUp(0), f.up) << "frame " << frame;
      // Button 1 gets no events. It must stay up whatever button 0 does.
      EXPECT_FALSE(input.GetMouseButton(1)) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Input, EdgeTest,
                         ::testing::Combine(::testing::Values(Device::Key, Device::MouseButton),
                                            ::testing::ValuesIn(kEdgeCases)),
                         [](const auto& caseInfo) {
                           // The prefix keeps the generated names unique, since both devices share
                           // the case names: Key_PressHoldRelease and Mouse_PressHoldRelease.
                           return std::string(std::get<0>(caseInfo.param) == Device::Key ? "Key_" : "Mouse_") +
                                  std::get<1>(caseInfo.param).name;
                         });

TEST(InputKeys, KeysAreIndependentAndUnknownNamesWarnOnce) {
  World world;
  // The unknown key name below logs a warning on purpose, so the echo is switched off to keep it
  // out of the test output.
  world.log().setEchoToStderr(false);
  std::vector<std::string> warnings;
  // The sink keeps the warnings and drops the other levels. Each text is copied into a string of
  // its own, so the list does not depend on the lifetime of the view.
  world.log().addSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  Input& input = world.service<Input>();
  input.injectKeyDown("Left Shift");
  input.injectKeyDown("E");
  // E goes down and up before the first step. Frame 1 shows the press, and the release is held
  // back for frame 2, where GetKeyUp("E") is checked.
  input.injectKeyUp("E");
  world.step(kFrame);
  EXPECT_TRUE(input.GetKey("left shift"));
  EXPECT_TRUE(input.GetKeyDown("E"));
  EXPECT_FALSE(input.GetKey("Right Shift"));
  EXPECT_TRUE(warnings.empty());

  input.injectKeyDown("Shift");  // not an SDL name
  input.injectKeyUp("Shift");
  input.injectKeyDown("shift");
  world.step(kFrame);
  // Three events and two spellings of the name give a single warning, so the name is remembered
  // without regard to case.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Shift"), std::string::npos);
  EXPECT_TRUE(input.GetKey("Shift"));  // still usable
  EXPECT_TRUE(input.GetKeyUp("E"));
  EXPECT_TRUE(Input::IsKnownKeyName("AC Back"));
  EXPECT_TRUE(Input::IsKnownKeyName("keypad enter"));
  EXPECT_FALSE(Input::IsKnownKeyName("Shift"));
}

TEST(InputKeys, ReleaseAllOnFocusLossDropsPendingPresses) {
  World world;
  Input& input = world.service<Input>();
  input.injectKeyDown("W");
  input.injectMouseButton(0, true);
  input.injectTouchBegan(3, {5, 5});
  world.step(kFrame);
  input.injectKeyDown("E");  // pressed just as the window lost focus
  // The queued press of E is discarded before a frame has seen it. What was already down, W and
  // button 0, is turned into a release that the next step reports as an ordinary up edge.
  input.releaseAll();
  world.step(kFrame);
  EXPECT_TRUE(input.GetKeyUp("W"));
  EXPECT_FALSE(input.GetKey("W"));
  EXPECT_FALSE(input.GetKey("E"));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  // The cancelled finger is still listed for one frame so that its Canceled phase can be read. The
  // step after that removes it.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  world.step(kFrame);
  EXPECT_EQ(input.touchCount(), 0);
}

// ---------------------------------------------------------------- touches

struct TouchEv {
  char kind;  // b began, m moved, e ended, c cancelled
  // Unused for 'c', because injectTouchCanceled takes the finger id alone.
  Vec2 at;
};
struct TouchExpect {
  std::optional<TouchPhase> phase;  // none: the finger is gone
  // With the zero defaults a row can leave out what it does not care about. A row without a delta
  // still demands that the delta is zero.
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
};
struct TouchFrame {
  std::vector<TouchEv> inject;
  TouchExpect expect;
};
struct TouchCase {
  const char* name;
  std::vector<TouchFrame> frames;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// Moves within one frame add up: from 15 over 20 to 25 gives a single Moved with delta 10. A
// finger that begins, moves and ends before one step reports Began at its last position with delta
// 0, and Ended follows a frame later. A finger that has ended or was cancelled stays for the frame
// that says so and is gone in the next.
const TouchCase kTouchCases[] = {
    {"FullLife",
     {{{{'b', {10, 10}}}, {TouchPhase::Began, {10, 10}, {0, 0}}},
      {{}, {TouchPhase::Stationary, {10, 10}, {0, 0}}},
      {{{'m', {15, 12}}}, {TouchPhase::Moved, {15, 12}, {5, 2}}},
      {{{'m', {20, 12}}, {'m', {25, 12}}}, {TouchPhase::Moved, {25, 12}, {10, 0}}},
      {{}, {TouchPhase::Stationary, {25, 12}, {0, 0}}},
      {{{'e', {27, 12}}}, {TouchPhase::Ended, {27, 12}, {2, 0}}},
      {{}, {std::nullopt}}}},
    {"QuickTapGetsTwoFrames",
     {{{{'b', {1, 1}}, {'m', {3, 1}}, {'e', {3, 1}}}, {TouchPhase::Began, {3, 1}, {0, 0}}},
      {{}, {TouchPhase::Ended, {3, 1}, {0, 0}}},
      {{}, {std::nullopt}}}},
    {"MoveToSamePlaceStaysStationary",
     {{{{'b', {4, 4}}}, {TouchPhase::Began, {4, 4}}}, {{{'m', {4, 4}}}, {TouchPhase::Stationary, {4, 4}}}}},
    {"Cancelled",
     {{{{'b', {0, 0}}}, {TouchPhase::Began}}, {{{'c', {}}}, {TouchPhase::Canceled}}, {{}, {std::nullopt}}}},
    {"EventsForUnknownFingerIgnored", {{{{'m', {1, 1}}, {'e', {1, 1}}}, {std::nullopt}}}},
};

class TouchTest : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchTest, PhasesAdvanceOnePerFrame) {
  World world;
  Input& input = world.service<Input>();
  int frame = 0;
  for (const TouchFrame& f : GetParam().frames) {
    for (const TouchEv& e : f.inject) {
      switch (e.kind) {
        case 'b': input.injectTouchBegan(7, e.at); break;
        case 'm': input.injectTouchMoved(7, e.at); break;
        case 'e': input.injectTouchEnded(7, e.at); break;
        // Any letter other than b, m and e cancels the touch, so a typing slip in the table does
        // so as well.
        default: input.injectTouchCanceled(7); break;
      }
    }
    world.step(kFrame);
    ++frame;
    if (!f.expect.phase) {
      EXPECT_EQ(input.touchCount(), 0) << "frame " << frame;
      continue;
    }
    // Fatal on purpose: the lines below read touch 0 and need it to exist.
    ASSERT_EQ(input.touchCount(), 1) << "frame " << frame;
    const engine::Touch& t = input.GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, *f.expect.phase) << "frame " << frame;
    // A cancel event carries no position, so position and delta are left unchecked in that frame.
    if (f.expect.phase != TouchPhase::Canceled) {
      EXPECT_EQ(t.position, f.expect.position) << "frame " << frame;
      EXPECT_EQ(t.deltaPosition, f.expect.delta) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Input, TouchTest, ::testing::ValuesIn(kTouchCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(InputTouches, FingersAreIndependentAndBadIndexIsSafe) {
  World world;
  world.log().setEchoToStderr(false);
  int errors = 0;
  // The comparison adds 1 for an error and 0 for any other level.
  world.log().addSink([&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
  Input& input = world.service<Input>();
  input.injectTouchBegan(0, {1, 1});
  world.step(kFrame);
  // Finger 0 ends in the same frame in which finger 1 begins, so both are listed together. One
  // step later finger 0 is gone and finger 1 has moved up to index 0: an index is not a finger id
  // and may shift between frames.
  input.injectTouchEnded(0, {1, 1});
  input.injectTouchBegan(1, {50, 50});
  world.step(kFrame);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  world.step(kFrame);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  // An index past the end returns a touch with finger id -1 and logs one error, which the count
  // below confirms.
  EXPECT_EQ(input.GetTouch(5).fingerId, -1);
  EXPECT_EQ(errors, 1);
}

// ---------------------------------------------------------------- axes, mouse, text

TEST(InputAxes, KeyAxesRampSnapAndIgnoreTimeScale) {
  World world;
  Input& input = world.service<Input>();
  input.injectKeyDown("D");
  world.step(kFrame);
  // One frame of ramp from rest: 3 / 60 = 0.05. The raw axis jumps to 1 at once.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 3 * kFrame, 1e-5);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
  EXPECT_EQ(input.GetAxis("Vertical"), 0);
  // Nine more frames make ten in all: 10 * 0.05 = 0.5.
  for (int i = 0; i < 9; ++i) world.step(kFrame);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-4);
  // A paused game (time scale 0) still ramps: the smoothing runs on real time.
  world.time().setTimeScale(0);
  // Twenty more frames would add 1.0 to the 0.5, but the value is clamped, hence the exact
  // comparison with 1.
  for (int i = 0; i < 20; ++i) world.step(kFrame);
  EXPECT_EQ(input.GetAxis("Horizontal"), 1);
  world.time().setTimeScale(1);

  // Opposite keys cancel: the value falls back towards 0 by gravity.
  input.injectKeyDown("Left");
  // D and Left are both held now, so the raw value is 1 - 1 = 0 and the smoothed one falls from 1
  // to 0.95.
  world.step(kFrame);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 1 - 3 * kFrame, 1e-5);
  // Releasing D leaves Left: the direction reverses and the value snaps through 0.
  input.injectKeyUp("D");
  // Without the snap the value would fall on from 0.95 to 0.90. With it, it restarts at 0 and
  // takes one step the other way, to -0.05.
  world.step(kFrame);
  EXPECT_NEAR(input.GetAxis("Horizontal"), -3 * kFrame, 1e-5);

  input.injectKeyDown("W");
  world.step(kFrame);
  EXPECT_GT(input.GetAxis("Vertical"), 0);
  // Takes effect at once, without a step. The raw horizontal axis reads 0 although Left is still
  // held.
  input.ResetInputAxes();
  EXPECT_EQ(input.GetAxis("Vertical"), 0);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
  EXPECT_TRUE(input.GetKey("W"));  // keys keep their state
  world.step(kFrame);
  EXPECT_NEAR(input.GetAxis("Vertical"), 3 * kFrame, 1e-5);  // ramps again from rest
}

TEST(InputAxes, MouseAxesAreOneFrameOfScaledDelta) {
  World world;
  world.log().setEchoToStderr(false);
  Input& input = world.service<Input>();
  input.injectMousePosition({100, 200});
  input.injectMouseDelta({20, -10});
  input.injectMouseDelta({10, -10});
  // Deltas injected before one step are summed and then scaled by 0.1: (20 + 10) * 0.1 = 3 and
  // (-10 - 10) * 0.1 = -2.
  world.step(kFrame);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
  EXPECT_EQ(input.mousePosition(), Vec2(100, 200));
  // A frame without mouse events brings the axes back to 0, while the position stays where it was.
  world.step(kFrame);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0);
  EXPECT_EQ(input.mousePosition(), Vec2(100, 200));
  EXPECT_EQ(input.GetAxis("Jump"), 0);  // not set up: an error, no crash
}

TEST(InputText, TypedTextLastsOneFrameAndCoordinatesFlip) {
  World world;
  Input& input = world.service<Input>();
  // The flip needs the height, so it is set first: y becomes 600 - y, which takes 0 to 600 and 600
  // to 0.
  input.setScreenSize(800, 600);
  EXPECT_EQ(input.windowToScreen({10, 0}), Vec2(10, 600));
  EXPECT_EQ(input.windowToScreen({10, 600}), Vec2(10, 0));
  input.injectText("Gr");
  input.injectText("ell");
  // Both pieces of text were injected before this step, so they are joined in order. The next step
  // starts with an empty string again.
  world.step(kFrame);
  EXPECT_EQ(input.inputString(), "Grell");
  world.step(kFrame);
  EXPECT_EQ(input.inputString(), "");
}

}  // namespace
