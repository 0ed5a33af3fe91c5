// Walking, the stick, looking and the torch in the headless fixture.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualAxis.h"
#include "engine/render/Light.h"
#include "engine/ui/EventSystem.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/player/KRV_TorchLightDistance.h"

namespace playertest {
namespace {

using engine::Vec2;

// Leaves y out, so a body that settles or drops does not count as having walked.
float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Gives where the knob is now, not where it rests, so the answer shifts while the stick is held.
// The check is an EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a
// value.
Vec2 knobCentre(PlayerTestWorld& w) {
  Vec2 centre{0, 0};
  EXPECT_TRUE(engine::EventSystem::ScreenCenterOf(*w.knob, centre));
  return centre;
}

/// A finger pressed on the knob and held `by` away from where it landed.
void holdStick(PlayerTestWorld& w, Vec2 by, int finger = 3) {
  // Read once before the press: the knob follows the finger, so a fresh reading after the first
  // move would push the later target too far.
  const Vec2 centre = knobCentre(w);
  w.input().injectTouchBegan(finger, centre);
  w.frames();
  // The drag goes halfway and then all the way, with frames after each move so both are processed.
  // The finger is not lifted here, so the stick stays held until a caller ends the touch with the
  // same finger id.
  w.input().injectTouchMoved(finger, centre + by * 0.5f);
  w.frames();
  w.input().injectTouchMoved(finger, centre + by);
  w.frames();
}

// One row of the speed table. The control scheme decides which input is used: a touch row reads
// the stick offset, a keyboard row the keys, and the other stays empty.
struct WalkCase {
  const char* name;
  game::CurrentControl control;
  bool crouched;
  Vec2 stick;                 // held stick offset (touch control) [px]
  std::vector<const char*> keys;  // held keys (mouse and keyboard)
  float speed;                // [m/s]
};

class WalkSpeed : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkSpeed, SettlesAtTheSpeedOfItsStanceAndInput) {
  const WalkCase& c = GetParam();
  PlayerTestWorld w;
  w.walker->currentControl = c.control;
  w.startDay();
  if (c.crouched) {
    // The day starts standing, so one click crouches. The ASSERT stops the case here, since a
    // player still standing would be measured at the wrong speed.
    w.ui->OnClickStandUp();
    ASSERT_FALSE(w.player->standup);
  }
  w.runFor(0.5);
  if (c.control == game::CurrentControl::Ismobile) {
    holdStick(w, c.stick);
  } else {
    for (const char* key : c.keys) w.input().injectKeyDown(key);
  }
  w.runFor(1.0);  // keyboard axes ramp up, the body gets going
  const Vec3 from = w.body->transform().position();
  w.runFor(1.0);
  const Vec3 to = w.body->transform().position();
  // The measured stretch lasts one second, so the metres between the two positions equal the speed
  // in m/s.
  EXPECT_NEAR(horizontalDistance(from, to), c.speed, 0.05f) << c.name;
  EXPECT_NEAR(to.y, from.y, 0.01f) << "walks on the floor";
}

// The knob's reach is 100 px per axis, so 50 px gives half of 3.2 m/s, which is 1.6, and 150 px
// counts as full. Each axis is limited on its own, so a full diagonal is faster than straight
// ahead: 3.2 times the root of 2, about 4.53 m/s. Crouching is slower by stick (1.05) than by keys
// (1.5).
INSTANTIATE_TEST_SUITE_P(
    Player, WalkSpeed,
    ::testing::Values(
        WalkCase{"stick_forward", game::CurrentControl::Ismobile, false, {0, 150}, {}, 3.2f},
        WalkCase{"stick_half_sideways", game::CurrentControl::Ismobile, false, {50, 0}, {}, 1.6f},
        WalkCase{"stick_crouched", game::CurrentControl::Ismobile, true, {0, 150}, {}, 1.05f},
        WalkCase{"stick_diagonal", game::CurrentControl::Ismobile, false, {150, 150}, {}, 3.2f * std::sqrt(2.0f)},
        WalkCase{"keys_forward", game::CurrentControl::Ispc, false, {}, {"W"}, 3.2f},
        WalkCase{"keys_crouched", game::CurrentControl::Ispc, true, {}, {"W"}, 1.5f},
        WalkCase{"keys_diagonal", game::CurrentControl::Ispc, false, {}, {"W", "D"}, 3.2f * std::sqrt(2.0f)}),
    [](const ::testing::TestParamInfo<WalkCase>& p) { return std::string(p.param.name); });

TEST(Stick, KnobStopsAtItsRangeAndSpringsBack) {
  PlayerTestWorld w;
  w.startDay();
  const Vec3 rest = w.knob->transform().position();
  EXPECT_EQ(w.stick->m_StartPos, rest);
  holdStick(w, {150, -30});
  const Vec3 held = w.knob->transform().position();
  // The 150 px pull is cut to the 100 px reach, while -30 px lies within it and passes unchanged.
  // The axes are these offsets divided by the reach: 100/100 = 1 and -30/100 = -0.3.
  EXPECT_FLOAT_EQ(held.x - rest.x, 100.0f);
  EXPECT_FLOAT_EQ(held.y - rest.y, -30.0f);
  EXPECT_FLOAT_EQ(w.input().GetVirtualAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(w.input().GetVirtualAxis("Vertical"), -0.3f);

  w.input().injectTouchEnded(3, knobCentre(w) + Vec2(150, -30));
  w.frames(2);
  // Compared exactly, because letting go must put the knob back on its stored rest position and
  // both axes on zero, not just near them.
  EXPECT_EQ(w.knob->transform().position(), rest);
  EXPECT_EQ(w.input().GetVirtualAxis("Horizontal"), 0.0f);
  EXPECT_EQ(w.input().GetVirtualAxis("Vertical"), 0.0f);
}

TEST(Stick, KeyboardMirrorsOnTheKnobWithoutTheCrouchFactor) {
  PlayerTestWorld w;
  w.walker->currentControl = game::CurrentControl::Ispc;
  w.startDay();
  w.ui->OnClickStandUp();
  const Vec3 rest = w.stick->m_StartPos;
  w.input().injectKeyDown("D");
  // A key's axis climbs to its full value over time, so the test waits before expecting exactly 1.
  w.runFor(1.0);
  EXPECT_FLOAT_EQ(w.stick->m_HorizontalVirtualAxis->GetValue(), 1.0f);
  // Full reach although the player crouches: the knob shows the raw axis, and the crouch slowdown
  // applies elsewhere.
  EXPECT_FLOAT_EQ(w.knob->transform().position().x - rest.x, 100.0f);
}

TEST(Look, PitchStopsAt85DegreesEachWay) {
  PlayerTestWorld w;
  w.startDay();
  // A long drag down the look area turns the view down as far as it goes.
  Vec2 centre;
  ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*w.lookArea, centre));
  w.input().injectTouchBegan(5, centre);
  w.frames();
  // Thirty moves of 300 px add up to 9000 px, well past the limit, with frames after each move so
  // every part of the drag is taken in.
  for (int i = 0; i < 30; ++i) {
    centre.y -= 300;
    w.input().injectTouchMoved(5, centre);
    w.frames();
  }
  // desiredY is the target angle and is limited at once. The rig turns towards it gradually, which
  // is why its own angle is checked a second later.
  EXPECT_FLOAT_EQ(w.look->desiredY, 85.0f);
  w.runFor(1.0);
  EXPECT_NEAR(w.rig->transform().eulerAngles().x, 85.0f, 0.01f);

  w.look->DoOrbit({0, 1e6f});
  EXPECT_FLOAT_EQ(w.look->desiredY, -85.0f);
  w.runFor(1.0);
  // Euler angles are read back in the range 0 to 360, so a pitch of -85 appears as 275.
  EXPECT_NEAR(w.rig->transform().eulerAngles().x, 360.0f - 85.0f, 0.01f);
}

TEST(Look, EveryDayStartsAtYaw185AndPitch5) {
  PlayerTestWorld w;
  // A start point facing 40 degrees shows that the opening view does not take its yaw from there.
  w.startPoint->transform().setEulerAngles({0, 40, 0});
  w.startDay();
  auto expectDayView = [&] {
    const Vec3 view = w.rig->transform().eulerAngles();
    EXPECT_NEAR(view.x, 5.0f, 0.01f);
    EXPECT_NEAR(view.y, 185.0f, 0.01f);
    EXPECT_NEAR(w.body->transform().eulerAngles().y, 185.0f, 0.01f);
  };
  expectDayView();
  w.look->DoOrbit({3000, -2000});
  w.runFor(1.0);
  // Makes sure the view really left the day's yaw, or the check after the second start would prove
  // nothing. deltaAngle takes the shorter way round, so crossing 360 does not distort the
  // difference.
  ASSERT_GT(std::abs(engine::math::deltaAngle(w.rig->transform().eulerAngles().y, 185.0f)), 20.0f);

  w.ui->ShowNewDayPanel();
  w.clearEvents();
  w.startDay();
  expectDayView();
  EXPECT_NEAR(horizontalDistance(w.body->transform().position(), w.startPoint->transform().position()), 0, 0.01f);
}

TEST(Walk, FootstepsNeverRepeatTheLastClip) {
  PlayerTestWorld w;
  w.startDay();
  holdStick(w, {0, 150});
  engine::AudioChannel& steps = w.body->GetComponent<engine::AudioSource>()->channel();
  std::vector<std::string> played;
  std::size_t heard = 0;
  for (int i = 0; i < 600; ++i) {
    // The first slot is read as the clip of the latest step, so a change across one call to frames
    // marks a new footstep. The one-shot count is looked at right after it, while that sound is
    // still playing.
    const std::string last = w.walker->m_FootstepSounds[0];
    w.frames();
    if (w.walker->m_FootstepSounds[0] != last) {
      played.push_back(w.walker->m_FootstepSounds[0]);
      if (steps.oneShotCount() > 0) ++heard;
    }
  }
  ASSERT_GE(played.size(), 5u);
  EXPECT_EQ(heard, played.size()) << "each footstep is heard on the body's source";
  for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]);
}

TEST(Torch, SettlesByTheDistanceOfWhatItLightsUp) {
  PlayerTestWorld w;
  w.startDay();
  auto* torch = w.camera->transform().find("Torch")->gameObject().GetComponent<game::KRV_TorchLightDistance>();
  auto* light = w.camera->transform().find("Torch")->gameObject().GetComponent<engine::Light>();
  torch->maxDistance = 10;
  torch->minIntensity = 1;
  torch->maxIntensity = 5;
  torch->minRange = 4;
  torch->maxRange = 12;
  const Vec3 eye = w.player->eyesTrans->position();
  // With looking switched off, the rig keeps the angles that the test sets on it directly further
  // down.
  w.look->canLook = false;
  w.lookAt(eye + Vec3(0, 0, 20));
  w.runFor(2.0);
  EXPECT_NEAR(light->intensity, 5.0f, 0.01f) << "into empty space";
  EXPECT_NEAR(light->range, 12.0f, 0.01f);

  // A wall half the reach ahead.
  w.box("Wall", {eye.x, eye.y, eye.z + 5.0f + 0.05f}, {4, 4, 0.1f});
  w.rig->transform().setEulerAngles({0, 0.001f, 0});
  w.runFor(2.0);
  EXPECT_NEAR(light->intensity, 3.0f, 0.02f);
  EXPECT_NEAR(light->range, 8.0f, 0.02f);
}

}  // namespace
}  // namespace playertest
