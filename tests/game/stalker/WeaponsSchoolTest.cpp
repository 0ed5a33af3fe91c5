// The shotgun, the stun and the trap door in the real school, as whole
// headless runs of the game driven through the automation interface, and the
// difficulty set-up read from the school after a load in each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HeadlessRun.h"

namespace {

using nlohmann::json;
using testsupport::HeadlessRun;
using testsupport::LoggedEvent;

constexpr double kFrame = 1.0 / 60;

json componentOf(const LoggedEvent& inspect, const std::string& type) { return inspect.fields["components"][type]; }

// ---------------------------------------------------------------- per mode

struct ModeCase {
  int mode;
  float sight, view;
  bool hatchBlocked;
  float torchMaxDistance, torchMaxRange;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class SchoolDifficulty : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SchoolDifficulty, TheGrellTheCameraTheFogTheTorchAndTheBlockersFollowTheMode) {
  const ModeCase& c = GetParam();
  HeadlessRun game("difficulty" + std::to_string(c.mode));
  ASSERT_EQ(game.run(R"({"wait": 0.5}
{"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"inspect": {"object": "Player/CameraRig/Holder/MainCamera", "component": "Camera"}}
{"inspect": {"object": "School/Environment/Fog", "component": "FogEffect"}}
{"inspect": {"object": "Player/CameraRig/Holder/MainCamera/Torch", "component": "KRV_TorchLightDistance"}}
{"inspect": {"object": "School/Floor1/Lab/HatchBlocker", "component": "BoxCollider"}}
{"quit": 0}
)",
                     "--difficulty " + std::to_string(c.mode)),
            0)
      << game.failures();
  const auto inspects = game.named("inspect");
  ASSERT_EQ(inspects.size(), 5u);
  EXPECT_FLOAT_EQ(componentOf(inspects[0], "KRV_ZombieBehaviour")["distanceToSeePlayer"].get<float>(), c.sight);
  EXPECT_FLOAT_EQ(componentOf(inspects[1], "Camera")["farClipPlane"].get<float>(), c.view);
  EXPECT_FALSE(componentOf(inspects[2], "FogEffect")["enabled"].get<bool>());
  const json torch = componentOf(inspects[3], "KRV_TorchLightDistance");
  EXPECT_FLOAT_EQ(torch["maxDistance"].get<float>(), c.torchMaxDistance);
  EXPECT_FLOAT_EQ(torch["maxRange"].get<float>(), c.torchMaxRange);
  EXPECT_EQ(componentOf(inspects[4], "BoxCollider")["enabled"].get<bool>(), c.hatchBlocked);
}

// The torch's own values (8 and 18 in the player's prefab) stand outside the hardest mode.
INSTANTIATE_TEST_SUITE_P(Modes, SchoolDifficulty,
                         ::testing::Values(ModeCase{0, 15, 30, true, 8, 18}, ModeCase{1, 15, 30, false, 8, 18},
                                           ModeCase{2, 8, 10, false, 2, 8}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// ---------------------------------------------------------------- the shotgun

// The gun from the Grell's room, the shells beside it, then a noise in the upper corridor
// that brings the Grell; it is shot a few metres off as it comes for the player, who walks
// up to it and tries for the key on its hip with the action key, then takes it off the floor
// once it has dropped. The walk stops short: a body that stands on a loose key shoves it
// away (any loose body takes 5 m/s along the player's facing), and ends half a metre past
// the release of W, as the axis runs down.
const char* const kShotgunRun = R"({"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"wait": 2.0}
{"call": "Touched", "component": "KRV_TakeableObject", "object": "School/Floor2/GrellRoom/GunBox/Gun", "args": [true, false]}
{"teleport": [21.3, 3.6, 9.4]}
{"wait": 0.3}
{"look_at": "School/Floor2/GrellRoom/AmmoBox"}
{"wait": 0.6}
{"key": "E"}
{"wait": 2.0}
{"inspect": {"object": "Player/CameraRig/Holder/MainCamera", "component": "ShotgunShoot"}}
{"inspect": {"object": "Gun", "component": "KRV_HeldPose"}}
{"teleport": [3.5, 3.6, 0.0]}
{"wait": 0.3}
{"call": "AddNoise", "component": "KRV_ZombieBehaviour", "object": "Grell", "args": [[3.5, 3.6, 0.0], 50, ""]}
{"wait_until": {"event": "grell", "state": "FOLLOWING_PLAYER"}, "timeout": 60}
{"wait": 3.2}
{"inspect": {"object": "Grell/Model/Hips/Spine", "component": "KRV_BendingSegment"}}
{"look_at": "Grell"}
{"key": "F"}
{"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"hold": "W", "seconds": 1.7}
{"wait": 0.4}
{"look_at": "StrongboxKey"}
{"wait": 0.1}
{"key": "E"}
{"wait": 0.683}
{"inspect": {"object": "StrongboxKey", "component": "KRV_GrellKeyBehaviour"}}
{"wait": 0.2}
{"inspect": {"object": "StrongboxKey", "component": "KRV_GrellKeyBehaviour"}}
{"wait": 0.5}
{"look_at": "StrongboxKey"}
{"wait": 0.1}
{"key": "E"}
{"wait": 0.3}
{"inspect": {"object": "Gun", "component": "KRV_HeldPose"}}
{"wait_until": {"event": "grell", "state": "IDLE", "from": "DEAD"}, "timeout": 70}
{"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"quit": 0}
)";

TEST(SchoolShotgun, AShotKnocksTheGrellDownItDropsTheKeyAtThreeSecondsAndGetsUpWhereItFellAMinuteLater) {
  HeadlessRun game("shotgun");
  ASSERT_EQ(game.run(kShotgunRun), 0) << game.failures();

  EXPECT_EQ(game.named("item", {{"id", 150}, {"action", "taken"}}).size(), 1u) << "the gun is in hand";
  EXPECT_EQ(game.named("sound", {{"name", "reload_gun"}}).size(), 1u) << "the shells fill it";
  // In the hand the gun takes its held pose (full size, from the lower right of the view);
  // given up for the key, it is the small model on the floor again.
  const auto poses = game.named("inspect", {{"object", "Player/CameraRig/Holder/MainCamera/Hand/Gun"}});
  ASSERT_EQ(poses.size(), 1u);
  EXPECT_TRUE(componentOf(poses[0], "KRV_HeldPose")["held"].get<bool>());
  const auto onFloor = game.named("inspect", {{"object", "Gun"}});
  ASSERT_EQ(onFloor.size(), 1u);
  EXPECT_FALSE(componentOf(onFloor[0], "KRV_HeldPose")["held"].get<bool>());
  const auto shots = game.named("sound", {{"name", "shoot_gun"}});
  ASSERT_EQ(shots.size(), 1u);
  const auto downs = game.named("grell", {{"state", "DEAD"}});
  ASSERT_EQ(downs.size(), 1u) << "one shot, one stun";
  const double stun = downs[0].t;
  EXPECT_NEAR(stun, shots[0].t, 1e-6);
  EXPECT_EQ(game.named("message", {{"key", "grell_exploded"}}).size(), 1u);

  // Before the drop the key will not come off; just before 3 s it still hangs on the Grell,
  // just after it lies free, and the player takes it.
  const double refused = game.timeOf("message", {{"key", "cant_take_grell_key"}});
  ASSERT_GT(refused, stun);
  EXPECT_LT(refused, stun + 3.0);
  const auto keys = game.named("inspect", {{"object", "Grell/Model/Hips/StrongboxKey"}});
  ASSERT_EQ(keys.size(), 1u) << "still on the Grell at 2.9 s";
  EXPECT_NEAR(keys[0].t, stun + 2.9, kFrame + 1e-6);
  EXPECT_TRUE(componentOf(keys[0], "KRV_GrellKeyBehaviour")["hasGrell"].get<bool>());
  const auto dropped = game.named("inspect", {{"object", "StrongboxKey"}});
  ASSERT_EQ(dropped.size(), 1u) << "off the Grell at 3.1 s";
  EXPECT_FALSE(componentOf(dropped[0], "KRV_GrellKeyBehaviour")["hasGrell"].get<bool>());
  const double taken = game.timeOf("item", {{"id", 60}, {"action", "taken"}});
  EXPECT_GT(taken, stun + 3.0);

  // While it chased, its spine bent toward the player's view, within its limits.
  const auto spine = game.named("inspect", {{"object", "Grell/Model/Hips/Spine"}});
  ASSERT_EQ(spine.size(), 1u);
  const json bend = componentOf(spine[0], "KRV_BendingSegment");
  EXPECT_EQ(bend["chainLength"], 2) << "the spine and the chest";
  EXPECT_NE(bend["angleH"].get<float>(), 0.0f);
  EXPECT_LE(std::abs(bend["angleH"].get<float>()), bend["maxBendingAngle"].get<float>());
  EXPECT_LE(std::abs(bend["angleV"].get<float>()), bend["maxBendingAngle"].get<float>());

  // It gets up 63 s after the stun, where it fell.
  const double up = game.timeOf("grell", {{"state", "IDLE"}, {"from", "DEAD"}});
  EXPECT_NEAR(up - stun, 63.0, kFrame + 1e-6);
  const auto grell = game.named("inspect", {{"object", "Grell"}});
  ASSERT_EQ(grell.size(), 2u);
  const json fell = grell[0].fields["position"];
  const json rose = grell[1].fields["position"];
  EXPECT_NEAR(rose[0].get<double>(), fell[0].get<double>(), 0.05);
  EXPECT_NEAR(rose[2].get<double>(), fell[2].get<double>(), 0.05);
}

// ---------------------------------------------------------------- the doll bomb

// The doll bomb, brought out in the lift's cage as the lift makes it, goes into the hand; under
// the start room's bed the doll button hands control to the walking doll. It walks on by
// itself, turns with the view (the mouse), and its eyes are the view; the count-down's blast
// a minute later knocks the Grell down, and the player, still under the bed, has control back.
const char* const kDollBombRun = R"({"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"wait": 1.5}
{"set": {"object": "School/Floor1/KitchenSmall/Elevator/Cage/doll bomb", "field": "active", "value": true}}
{"wait": 0.1}
{"call": "Touched", "component": "KRV_TakeableObject", "object": "doll bomb", "args": [true, false]}
{"teleport": "School/Floor1/StartRoom/BedSouth/Discover"}
{"wait": 0.5}
{"key": "H"}
{"wait": 0.5}
{"tap": "HUD/TouchControls/DollButton"}
{"wait": 0.2}
{"inspect": {"object": "Player", "component": "KRV_PlayersManager"}}
{"inspect": {"object": "Doll/Walker", "component": "CharacterController"}}
{"inspect": {"object": "Player/CameraRig", "component": "KRV_SimpleSmoothMouseLook"}}
{"wait": 0.6}
{"inspect": {"object": "Doll/Walker", "component": "CharacterController"}}
{"mouse": [-540, 0]}
{"wait": 0.3}
{"inspect": {"object": "Doll/Walker", "component": "CharacterController"}}
{"wait": 1.0}
{"inspect": {"object": "Doll/Walker", "component": "CharacterController"}}
{"wait_until": {"event": "grell", "state": "DEAD"}, "timeout": 65}
{"inspect": {"object": "Doll/Walker", "component": "KRV_BabyController"}}
{"wait": 2.0}
{"inspect": {"object": "Player", "component": "KRV_PlayersManager"}}
{"inspect": {"object": "Player/Body", "component": "KRV_PlayerController"}}
{"quit": 0}
)";

double headingOf(const json& from, const json& to) {
  return std::atan2(to[0].get<double>() - from[0].get<double>(), to[2].get<double>() - from[2].get<double>()) *
         180.0 / M_PI;
}
double flatDistance(const json& a, const json& b) {
  return std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
}

TEST(SchoolDollBomb, TheDollButtonSendsOutTheWalkingDollWhoseBlastKnocksTheGrellDown) {
  HeadlessRun game("dollbomb");
  ASSERT_EQ(game.run(kDollBombRun), 0) << game.failures();

  EXPECT_EQ(game.named("item", {{"id", 1000}, {"action", "taken"}}).size(), 1u) << "the doll bomb is in hand";
  const double launched = game.timeOf("script", {{"command", "tap"}});
  const auto managers = game.named("inspect", {{"object", "Player"}});
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_TRUE(componentOf(managers[0], "KRV_PlayersManager")["isBaby"].get<bool>()) << "the doll has control";

  // The doll walks on by itself at its own speed, the view rides at its eyes, and it turns
  // with the view.
  const auto doll = game.named("inspect", {{"object", "Doll/Walker"}});
  ASSERT_EQ(doll.size(), 5u);
  const json rig = game.named("inspect", {{"object", "Player/CameraRig"}})[0].fields["position"];
  EXPECT_LT(std::hypot(flatDistance(doll[0].fields["position"], rig),
                       rig[1].get<double>() - doll[0].fields["position"][1].get<double>()),
            0.4)
      << "the view is the doll's";
  EXPECT_NEAR(flatDistance(doll[0].fields["position"], doll[1].fields["position"]), 0.6, 0.05) << "1 m/s";
  const double before = headingOf(doll[0].fields["position"], doll[1].fields["position"]);
  const double after = headingOf(doll[2].fields["position"], doll[3].fields["position"]);
  EXPECT_NEAR(std::remainder(after - before, 360.0), -90.0, 3.0) << "turned with the view";
  EXPECT_NEAR(flatDistance(doll[2].fields["position"], doll[3].fields["position"]), 1.0, 0.05);

  // A minute after the button the blast knocks the Grell down; the doll is done, and 1.5 s
  // later the player, still hidden, has control again.
  const double down = game.timeOf("grell", {{"state", "DEAD"}});
  EXPECT_NEAR(down - launched, 60.0, 2 * kFrame + 1e-6);
  EXPECT_EQ(game.named("message", {{"key", "grell_exploded"}}).size(), 1u);
  EXPECT_TRUE(componentOf(doll[4], "KRV_BabyController")["blocked"].get<bool>());
  const auto controls = game.named("player", {{"action", "control"}});
  ASSERT_GE(controls.size(), 2u);
  EXPECT_NEAR(controls.back().t - down, 1.5, kFrame + 1e-6);
  EXPECT_FALSE(componentOf(managers[1], "KRV_PlayersManager")["isBaby"].get<bool>());
  const json player = componentOf(game.named("inspect", {{"object", "Player/Body"}})[0], "KRV_PlayerController");
  EXPECT_FALSE(player["blocked"].get<bool>());
  EXPECT_TRUE(player["isHidden"].get<bool>()) << "back under the bed";
}

// ---------------------------------------------------------------- the trap door

// With the hammer the player pulls the board's three nails and pushes the trap door open;
// then, out of the way upstairs, he leaves the Grell to its rounds: its search of the room
// nearest to the noise it heard (the trap door's own) picks the start room, which sends it
// to the open trap door instead, and it shuts it. The lab's door is opened first: the
// corridor shutters it raises make the loudest noise of the school, and heard half way,
// it would call the Grell off its way to the trap door (its way may lead through the lab).
const char* const kTrapDoorRun = R"({"wait_until": {"event": "day", "day": 1}, "timeout": 3}
{"call": "Touched", "component": "KRV_OpenCloseBehaviour", "object": "School/Floor1/Lab/Door/Leaf", "args": [true, false]}
{"wait": 1.5}
{"call": "Touched", "component": "KRV_TakeableObject", "object": "Hammer", "args": [true, false]}
{"teleport": [-20.75, 0.0, -7.6]}
{"wait": 0.3}
{"look_at": "School/Floor1/StartRoom/TrapDoor/Board/Nails/Nail1"}
{"wait": 0.6}
{"key": "E"}
{"teleport": [-19.7, 0.0, -7.6]}
{"wait": 0.3}
{"look_at": "School/Floor1/StartRoom/TrapDoor/Board/Nails/Nail2"}
{"wait": 0.6}
{"key": "E"}
{"teleport": [-18.65, 0.0, -7.6]}
{"wait": 0.3}
{"look_at": "School/Floor1/StartRoom/TrapDoor/Board/Nails/Nail3"}
{"wait": 0.6}
{"key": "E"}
{"wait": 2.0}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Board", "component": "Rigidbody"}}
{"teleport": [-19.7, 0.0, -7.9]}
{"wait": 0.3}
{"look_at": "School/Floor1/StartRoom/TrapDoor/Lid"}
{"wait": 0.6}
{"key": "E"}
{"wait": 3.0}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"teleport": [-26.0, 3.6, 0.0]}
{"wait": 0.3}
{"wait": 0.1}
{"set": {"object": "Grell", "component": "KRV_ZombieBehaviour", "field": "lastNoisePosition", "value": [-19.7, 0.0, -10.0]}}
{"call": "GotoNearRoom", "component": "KRV_ZombieBehaviour", "object": "Grell"}
{"inspect": {"object": "Grell", "component": "KRV_ZombieBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"wait": 5}
{"inspect": {"object": "School/Floor1/StartRoom/TrapDoor/Lid", "component": "KRV_TrapDoorBehaviour"}}
{"quit": 0}
)";

TEST(SchoolTrapDoor, OpenedWithTheNailsPulledAndShutAgainByTheGrellOnItsRounds) {
  HeadlessRun game("trapdoor");
  ASSERT_EQ(game.run(kTrapDoorRun), 0) << game.failures();

  EXPECT_EQ(game.named("sound", {{"name", "remove_nail"}}).size(), 3u);
  const auto board = game.named("inspect", {{"object", "School/Floor1/StartRoom/TrapDoor/Board"}});
  ASSERT_EQ(board.size(), 1u);
  EXPECT_FALSE(componentOf(board[0], "Rigidbody")["isKinematic"].get<bool>()) << "the board is free";
  EXPECT_EQ(game.named("noise", {{"amount", 25.0}}).size(), 1u) << "heard once, lying open";

  const auto lid = game.named("inspect", {{"object", "School/Floor1/StartRoom/TrapDoor/Lid"}});
  ASSERT_GE(lid.size(), 3u);
  EXPECT_TRUE(componentOf(lid[0], "KRV_TrapDoorBehaviour")["used"].get<bool>()) << "pushed open";
  const auto sent = game.named("inspect", {{"object", "Grell"}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(componentOf(sent[0], "KRV_ZombieBehaviour")["currentRandomPoint"], "School/Floor1/StartRoom/TrapDoor/Lid")
      << "the start room's trap door instead of the room";
  const LoggedEvent& last = lid.back();
  EXPECT_FALSE(componentOf(last, "KRV_TrapDoorBehaviour")["used"].get<bool>()) << "shut by the Grell";
  const json closed = componentOf(last, "KRV_TrapDoorBehaviour")["originalPosition"];
  EXPECT_NEAR(last.fields["position"][1].get<double>(), closed[1].get<double>(), 1e-4) << "back in its frame";
  EXPECT_NEAR(last.fields["position"][2].get<double>(), closed[2].get<double>(), 1e-4);
}

}  // namespace
