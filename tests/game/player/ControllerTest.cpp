// Playing with a game controller and with rebound keys in the headless fixture.
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace playertest {
namespace {

using engine::Vec2;
using game::KRV_ControlAction;
using game::KRV_ControlBindings;
using Result = KRV_ControlBindings::Result;

// Leaves the height out, so a body settling on the floor does not count as having walked.
float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

KRV_ControlBindings& controls(PlayerTestWorld& w) { return w.world().service<KRV_ControlBindings>(); }

// Presses and releases with frames after each, so the press is noticed and the next call starts
// with the button up. A button that must stay held has to be injected directly.
void pad(PlayerTestWorld& w, const char* button) {
  w.input().injectGamepadButton(button, true);
  w.frames();
  w.input().injectGamepadButton(button, false);
  w.frames();
}

// The keyboard's counterpart of pad(), with the same release at the end so the same key can be
// pressed again.
void key(PlayerTestWorld& w, const char* name) {
  w.input().injectKeyDown(name);
  w.frames();
  w.input().injectKeyUp(name);
  w.frames();
}

/// Desktop play, a day started, facing a door within reach, so the action is offered.
FakeDoor* deskWithADoorAhead(PlayerTestWorld& w) {
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  // Turning the look off keeps later input from swinging the view away from the door.
  w.look->canLook = false;
  w.lookAt(w.player->eyesTrans->position() + Vec3(0, 0, -10));
  FakeDoor* door = w.door("Door", w.player->eyesTrans->position() + Vec3(0, 0, -1.5f));
  // The ray needs some frames to find the new door before the action is offered; a key sent
  // earlier would do nothing.
  w.frames(3);
  return door;
}

// One push of the left stick and the ground speed it must lead to.
struct StickWalk {
  const char* name;
  Vec2 stick;
  float speed;  // [m/s]
};

class LeftStickWalk : public ::testing::TestWithParam<StickWalk> {};

// A push of 0.6 sideways gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and half of the full 3.2 m/s is 1.6.
// The resting row has both axes below 0.2 and a length of about 0.18, so it must not move the
// player.
TEST_P(LeftStickWalk, WalksAsFarAsTheStickIsPushedPastItsDeadZone) {
  const StickWalk& c = GetParam();
  PlayerTestWorld w;
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  w.input().setGamepadCount(1);
  w.input().injectGamepadAxis("leftx", c.stick.x);
  w.input().injectGamepadAxis("lefty", c.stick.y);
  // The first second is not measured, which keeps the start of the walk out of the result. The
  // distance covered in the next second then equals the speed in metres per second.
  w.runFor(1.0);
  const Vec3 from = w.body->transform().position();
  w.runFor(1.0);
  EXPECT_NEAR(horizontalDistance(from, w.body->transform().position()), c.speed, 0.05f) << c.name;
}

// The dead zone is 0.2 and the rest of the travel is rescaled to 0..1.
INSTANTIATE_TEST_SUITE_P(Controller, LeftStickWalk,
                         ::testing::Values(StickWalk{"full_forward", {0, 1}, 3.2f},
                                           StickWalk{"full_back", {0, -1}, 3.2f},
                                           StickWalk{"sideways_past_the_dead_zone", {0.6f, 0}, 1.6f},
                                           StickWalk{"resting_inside_the_dead_zone", {0.15f, -0.1f}, 0.0f}),
                         [](const ::testing::TestParamInfo<StickWalk>& p) { return std::string(p.param.name); });

TEST(Controller, TheRightStickTurnsAtItsOwnSpeedNotTheMouseSensitivity) {
  PlayerTestWorld w;
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  w.look->pcSensitivity = 999;  // the mouse's; the stick has its own
  controls(w).SetPadLookSpeed(120);
  w.input().setGamepadCount(1);

  const float yaw = w.look->desiredX;
  w.input().injectGamepadAxis("rightx", 1);
  // Half a second at 120 degrees a second makes 60 degrees. If the mouse sensitivity of 999 took
  // part, the turn would be far off.
  w.runFor(0.5);
  EXPECT_NEAR(w.look->desiredX - yaw, 60.0f, 1.5f) << "120 degrees a second at full push";

  w.input().injectGamepadAxis("rightx", 0.15f);
  // Taken after the axis drops to 0.15 but before another frame runs, so a turn in the next half
  // second would show.
  const float rested = w.look->desiredX;
  w.runFor(0.5);
  EXPECT_FLOAT_EQ(w.look->desiredX, rested) << "a resting stick inside its dead zone does not drift";

  w.input().injectGamepadAxis("rightx", 0);
  const float pitch = w.look->desiredY;
  w.input().injectGamepadAxis("righty", 1);
  w.runFor(0.1);
  // desiredY falls as the view goes up, hence the "less than" for a stick pushed up.
  EXPECT_LT(w.look->desiredY, pitch) << "stick up looks up";
  // The stick stays pushed while the setting flips, so the same input must now move the pitch the
  // other way.
  w.look->invertY = true;
  const float before = w.look->desiredY;
  w.runFor(0.1);
  EXPECT_GT(w.look->desiredY, before) << "inverted";
}

TEST(Controller, ButtonsDoWhatTheKeysDoAndAUnpluggedPadLetsGo) {
  PlayerTestWorld w;
  FakeDoor* door = deskWithADoorAhead(w);
  w.input().setGamepadCount(1);
  pad(w, "a");
  EXPECT_EQ(door->touches.size(), 1u) << "A acts";
  pad(w, "b");
  EXPECT_FALSE(w.player->standup) << "B crouches";

  // Held down directly instead of through pad(), because the controller has to vanish while the
  // button is still pressed. No release is injected; dropping the count to 0 has to clear it.
  w.input().injectGamepadButton("b", true);
  w.frames();
  w.input().setGamepadCount(0);
  w.frames();
  EXPECT_FALSE(w.input().GetGamepadButton("b")) << "nothing stays held once the last controller is gone";
}

TEST(Rebinding, AReboundKeyActsTheOldOneNoLongerAndConflictsAreRefused) {
  PlayerTestWorld w;
  FakeDoor* door = deskWithADoorAhead(w);
  KRV_ControlBindings& c = controls(w);

  ASSERT_EQ(c.BindKey(KRV_ControlAction::Act, "G").result, Result::Bound);
  // The old key is tried first. An action takes the button away for half a second, so after a
  // working G a silent E would prove nothing.
  key(w, "E");
  EXPECT_EQ(door->touches.size(), 0u);
  key(w, "G");
  EXPECT_EQ(door->touches.size(), 1u);

  struct Refusal {
    KRV_ControlAction action;
    const char* key;
    Result result;
  };
  // Each row is refused for its own reason. "g" clashes with the "G" just bound, so case does not
  // matter, and W is held by Forward. Escape, the arrows and K are kept back from rebinding, an
  // unknown name is reported as such, and Pause takes no other key.
  for (const Refusal& r : {Refusal{KRV_ControlAction::Drop, "g", Result::Conflict},
                           Refusal{KRV_ControlAction::Drop, "W", Result::Conflict},
                           Refusal{KRV_ControlAction::Drop, "Escape", Result::Reserved},
                           Refusal{KRV_ControlAction::Drop, "Up", Result::Reserved},
                           Refusal{KRV_ControlAction::Drop, "K", Result::Reserved},
                           Refusal{KRV_ControlAction::Drop, "no such key", Result::Unknown},
                           Refusal{KRV_ControlAction::Pause, "P", Result::Fixed}}) {
    EXPECT_EQ(c.BindKey(r.action, r.key).result, r.result) << r.key;
  }
  const auto conflict = c.BindKey(KRV_ControlAction::Drop, "G");
  // Must hold before the dereference below, which is undefined for an empty optional.
  ASSERT_TRUE(conflict.holder.has_value());
  EXPECT_EQ(*conflict.holder, KRV_ControlAction::Act) << "names who has it";
  EXPECT_EQ(c.binding(KRV_ControlAction::Drop).key, "q") << "a refusal changes nothing";
  // The controller column has its own rules: A already acts, walking cannot be moved to a button,
  // and the guide button is reserved.
  EXPECT_EQ(c.BindPad(KRV_ControlAction::Drop, "a").result, Result::Conflict);
  EXPECT_EQ(c.BindPad(KRV_ControlAction::Forward, "dpup").result, Result::Fixed) << "the left stick walks";
  EXPECT_EQ(c.BindPad(KRV_ControlAction::Drop, "guide").result, Result::Reserved);
}

TEST(Rebinding, ReboundWalkingKeysWalkAndResetGivesTheDefaultsBack) {
  PlayerTestWorld w;
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  KRV_ControlBindings& c = controls(w);
  ASSERT_EQ(c.BindKey(KRV_ControlAction::Forward, "I").result, Result::Bound);
  // Measures one second of holding a key, then runs another second with it released so the player
  // has stopped before the next measurement. The way he still glides is part of the result.
  auto walked = [&](const char* held) {
    const Vec3 from = w.body->transform().position();
    w.input().injectKeyDown(held);
    w.runFor(1.0);
    w.input().injectKeyUp(held);
    w.runFor(1.0);
    return horizontalDistance(from, w.body->transform().position());
  };
  EXPECT_GT(walked("I"), 1.0f);
  EXPECT_LT(walked("W"), 0.01f) << "W is free now";
  EXPECT_GT(walked("Up"), 1.0f) << "the arrows always walk";

  engine::KeyValueStore& store = w.world().service<engine::Application>().store();
  // The binding is in the store as soon as it is made, in lower case although "I" was given.
  EXPECT_EQ(store.getString("controls_key_forward"), "i");
  // Stores a look speed first; without it the check that the reset removes that entry would pass
  // for nothing.
  c.SetPadLookSpeed(90);
  c.ResetToDefaults();
  // The reset removes the entries instead of writing the defaults into them.
  EXPECT_FALSE(store.hasKey("controls_key_forward"));
  EXPECT_FALSE(store.hasKey("controls_pad_look"));
  EXPECT_EQ(c.padLookSpeed(), KRV_ControlBindings::kDefaultLookSpeed);
  EXPECT_GT(walked("W"), 1.0f);
}

// A second start of the game: a fresh world over the same store file.
TEST(Rebinding, BindingsOutliveARestartAndADamagedSetFallsBackToTheDefaults) {
  // The process id keeps parallel test runs out of each other's store.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grell-bindings-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, which would otherwise be read
  // as saved bindings.
  std::filesystem::remove_all(dir);
  {
    // The braces end this world before the next one opens the same directory. The store is opened
    // before the bindings are fetched, so they have its values to read.
    engine::World world;
    world.service<engine::Application>().openStore(dir);
    auto& c = world.service<KRV_ControlBindings>();
    ASSERT_EQ(c.BindKey(KRV_ControlAction::Hide, "Left Shift").result, Result::Bound);
    ASSERT_EQ(c.BindPad(KRV_ControlAction::Shoot, "rightshoulder").result, Result::Bound);
    c.SetPadLookSpeed(200);
  }
  {
    engine::World world;
    world.service<engine::Application>().openStore(dir);
    auto& c = world.service<KRV_ControlBindings>();
    // Read back through a new service, so the values can only have come from the store.
    EXPECT_EQ(c.binding(KRV_ControlAction::Hide).key, "left shift");
    EXPECT_EQ(c.binding(KRV_ControlAction::Shoot).pad, "rightshoulder");
    EXPECT_EQ(c.padLookSpeed(), 200.0f);
    // Two actions on one key, as a hand edit could leave it.
    world.service<engine::Application>().store().setString("controls_key_drop", "left shift");
  }
  {
    // Hide and Drop now both hold "left shift". The keys go back to their defaults together, Hide
    // to "h" and Drop to "q", rather than one of the two keeping the shared key. The controller
    // buttons are judged apart from them and keep what was saved.
    engine::World world;
    world.service<engine::Application>().openStore(dir);
    auto& c = world.service<KRV_ControlBindings>();
    EXPECT_EQ(c.binding(KRV_ControlAction::Hide).key, "h");
    EXPECT_EQ(c.binding(KRV_ControlAction::Drop).key, "q");
    EXPECT_EQ(c.binding(KRV_ControlAction::Shoot).pad, "rightshoulder") << "the controller column was sound";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace playertest
