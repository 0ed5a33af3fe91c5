// Game controllers through SDL's own virtual joystick, the way a plugged-in
// pad reaches the game, and the device the prompts follow.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"

namespace {

using engine::Input;
using engine::InputDevice;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL drops joystick input while the program has no focused window, and a test has none.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string reason;
    ASSERT_TRUE(pads.open(&reason)) << reason;
  }
  void TearDown() override {
    // A test that called unplug() has set device to -1, so the pad is not detached twice.
    if (device >= 0) SDL_JoystickDetachVirtual(device);
  }

  /// A pad SDL's mapping layer knows: a virtual joystick of the game-controller type.
  void plugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declares the full set of controller axes and buttons, so that SDL's controller constants can
    // serve directly as indices in button() and axis().
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Delivers the device-added event, on which pads opens the joystick. SDL finds a joystick by
    // instance id only once it is open, so the lookup below has to come after this.
    pump();
    joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
  }
  void unplug() {
    SDL_JoystickDetachVirtual(device);
    device = -1;
    pump();
  }
  /// SDL's events to the game, then one frame.
  void pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handleEvent(e);
    // The step comes after the events, so a test can check Down and Up right after button()
    // returns: the change belongs to this frame.
    world.step(kFrame);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    pump();
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick, a, value);
    pump();
  }

  // The order of these members matters: input refers to a service of world, and pads uses both.
  // They are built from top to bottom and destroyed in reverse.
  engine::World world;
  Input& input = world.service<Input>();
  engine::SdlGamepads pads{input, world.log()};
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, APluggedPadIsMappedByNameAndUnpluggingItReleasesEverything) {
  EXPECT_EQ(input.gamepadCount(), 0);
  plugIn();
  EXPECT_EQ(input.gamepadCount(), 1) << "hot-plugged";
  EXPECT_EQ(pads.connected(), 1);

  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(input.GetGamepadButtonDown("a"));
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(input.GetGamepadButtonUp("a"));

  // The sign is flipped on the way in, and the full negative range of -32768 reads as exactly 1.
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player: SDL's y grows downward
  EXPECT_FLOAT_EQ(input.GetGamepadAxis("lefty"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f) << "the left stick walks like W";
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_FLOAT_EQ(input.GetGamepadStick("right", 0.2f).x, 1.0f);

  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_TRUE(input.GetGamepadButtonDown("righttrigger")) << "a trigger is a button too";
  // Left held down, with the stick and the trigger still pushed, so that unplugging has something
  // to release.
  button(SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(input.GetGamepadButton("b"));

  unplug();
  world.step(kFrame);
  EXPECT_EQ(input.gamepadCount(), 0);
  EXPECT_FALSE(input.GetGamepadButton("b"));
  EXPECT_FALSE(input.GetGamepadButton("righttrigger"));
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(GamepadTest, APadAlreadyPluggedInAtStartIsOpened) {
  // Handled by the fixture's own pads. The second world gets no events, so late.open() has to find
  // the pad among the devices already present.
  plugIn();
  engine::World other;
  engine::SdlGamepads late(other.service<Input>(), other.log());
  ASSERT_TRUE(late.open());
  EXPECT_EQ(late.connected(), 1);
  EXPECT_EQ(other.service<Input>().gamepadCount(), 1);
}

// ---------------------------------------------------------------- without SDL

struct DeadZoneCase {
  Vec2 raw;
  Vec2 expected;
};

TEST(GamepadStick, TheDeadZoneIsRadialAndTheRestOfTheTravelIsRescaled) {
  engine::World world;
  Input& input = world.service<Input>();
  // For the diagonal, the length of (0.3, 0.3) is 0.4243; (0.4243 - 0.2) / 0.8 = 0.2803, and
  // spread equally over both axes that is 0.1982 each. The resting drift has length 0.141, inside
  // the zone of 0.2, and becomes zero.
  for (const DeadZoneCase& c : {DeadZoneCase{{0.1f, 0.1f}, {0, 0}},        // resting drift
                                DeadZoneCase{{0.6f, 0}, {0.5f, 0}},        // (0.6 - 0.2) / 0.8
                                DeadZoneCase{{1, 0}, {1, 0}},              // full travel stays full
                                DeadZoneCase{{0, -1}, {0, -1}},
                                DeadZoneCase{{0.3f, 0.3f}, {0.1982f, 0.1982f}}}) {  // a diagonal keeps its direction
    input.injectGamepadAxis("rightx", c.raw.x);
    input.injectGamepadAxis("righty", c.raw.y);
    world.step(kFrame);
    const Vec2 v = input.GetGamepadStick("right", 0.2f);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.raw.x << "," << c.raw.y;
  }
}

TEST(LastDevice, FollowsTheLastRealUseAndIgnoresJitter) {
  engine::World world;
  Input& input = world.service<Input>();
  struct Step {
    const char* what;
    InputDevice expected;
  };
  // "start" injects nothing and checks the default device. "stick_creep" comes once while the pad
  // is current and once after the mouse, where it must not take over.
  const std::vector<Step> steps = {
      {"start", InputDevice::KeyboardMouse}, {"touch", InputDevice::Touch},
      {"jitter", InputDevice::Touch},        {"key", InputDevice::KeyboardMouse},
      {"pad", InputDevice::Gamepad},         {"stick_creep", InputDevice::Gamepad},
      {"mouse", InputDevice::KeyboardMouse}, {"stick_creep", InputDevice::KeyboardMouse},
      {"stick_push", InputDevice::Gamepad},  {"touch", InputDevice::Touch}};
  int finger = 0;
  // The counter is compared as a difference, so its starting value does not matter.
  const int first = input.deviceRevision();
  for (const Step& s : steps) {
    const std::string what = s.what;
    // Each touch uses a new finger id, so the second one counts as a fresh contact although the
    // first was never lifted.
    if (what == "touch") input.injectTouchBegan(++finger, {10, 10});
    // A movement of one unit per axis is too small to count as use, whereas the 20 units below
    // switch the device.
    if (what == "jitter") input.injectMouseDelta({1, -1});
    if (what == "mouse") input.injectMouseDelta({20, 0});
    if (what == "key") input.injectKeyDown("E");
    if (what == "pad") input.injectGamepadButton("x", true);
    // A deflection of 0.3 does not switch to the gamepad; the 0.9 below does.
    if (what == "stick_creep") input.injectGamepadAxis("leftx", 0.3f);
    if (what == "stick_push") input.injectGamepadAxis("leftx", 0.9f);
    world.step(kFrame);
    EXPECT_EQ(input.lastDevice(), s.expected) << what;
  }
  // The changes are touch, key, pad, mouse, stick_push and the final touch; the other four steps
  // leave the device as it was.
  EXPECT_EQ(input.deviceRevision() - first, 6) << "one revision per change";
}

}  // namespace
