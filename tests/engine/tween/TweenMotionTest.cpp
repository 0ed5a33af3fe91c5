/*
 * Checks where tweens put their targets: moves, rotations, shakes, sequences and property fades,
 * sampled at chosen moments and at the end. A typical test builds a fresh World, starts tweens
 * through Tweens, advances simulated time with run() and then reads the transform or variable
 * back. Nothing moves until the world is stepped, so the position of a run() call between creation
 * and check decides what is measured. The rotation and shake tests are parameterised, and both
 * shake tests draw on one helper that records a shake frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "TweenTestWorld.h"

namespace {

using engine::Component;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Quat;
using engine::RotateMode;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using tweentest::kFrame;
using tweentest::run;
namespace math = engine::math;

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A parent that is moved and turned, so local and world tweens differ.
struct Rig {
  // Declaration order matters: parent needs a constructed world, and child's initialiser
  // dereferences parent. The child exists before the parent is moved and turned.
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  Rig() {
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
  }
};

// Both moves drive the same child. World z 5 is reached despite the parent's offset and turn;
// local z 2 then lands at world x 10 + 2 = 12. The second move keeps the default ease because only
// its end is checked.
TEST(TweenMotion, WorldAndLocalMoves) {
  Rig rig;
  auto& t = rig.child->transform();
  Tweens::Move(t, {10, 0, 5}, 1.0f).SetEase(Ease::Linear);
  run(rig.world, 1.0f);
  expectNear(t.position(), {10, 0, 5});
  Tweens::LocalMove(t, {0, 0, 2}, 1.0f);
  run(rig.world, 1.0f);
  expectNear(t.localPosition(), {0, 0, 2});
  expectNear(t.position(), {12, 0, 0});  // local +z under a parent turned 90 degrees is world +x
}

TEST(TweenMotion, SingleAxisMoveLeavesOtherAxesFree) {
  World world;
  auto& t = world.CreateObject("Shutter")->transform();
  Tweens::MoveY(t, 3, 1.0f).SetEase(Ease::Linear);
  run(world, 0.5f);
  // Passing the current y back, about 1.5 here, leaves the tweened axis alone. A tween that wrote
  // the whole vector would pull x and z back to 0 and fail the last check.
  t.setPosition({7, t.position().y, -2});  // someone else moves it sideways meanwhile
  run(world, 0.5f);
  expectNear(t.position(), {7, 3, -2});
}

// Angles are Euler degrees. Each case runs once in local and once in world space.
struct RotationCase {
  const char* name;
  Vec3 from, to;
  RotateMode mode;
  float probeYaw;  // yaw at half time, linear ease
};

class TweenRotation : public ::testing::TestWithParam<RotationCase> {};

// The loop builds a new Rig per pass, so the world-space pass starts clean. In that pass the
// parent's 90 degree yaw must be cancelled out; in the local pass it must have no influence on the
// local angles.
TEST_P(TweenRotation, HalfwayAndEnd) {
  const RotationCase& c = GetParam();
  for (bool local : {true, false}) {
    Rig rig;
    auto& t = rig.child->transform();
    const Quat parent = rig.parent->transform().rotation();
    if (local) t.setLocalEulerAngles(c.from);
    else t.setEulerAngles(c.from);
    Tween tw = local ? Tweens::LocalRotate(t, c.to, 1.0f, c.mode) : Tweens::Rotate(t, c.to, 1.0f, c.mode);
    tw.SetEase(Ease::Linear);
    run(rig.world, 0.5f);
    const Vec3 half = local ? t.localEulerAngles() : t.eulerAngles();
    // deltaAngle compares around the circle, so a yaw read as 359.99 still matches a probe of 0.
    EXPECT_NEAR(math::deltaAngle(half.y, c.probeYaw), 0.0f, 0.05f) << (local ? "local" : "world");
    run(rig.world, 0.5f);
    const Quat end = local ? t.localRotation() : t.rotation();
    // The end is compared as a rotation, not as Euler numbers, since 720 degrees and 0 are the
    // same orientation.
    EXPECT_LT(math::angle(end, math::fromEuler(c.to)), 0.05f);
    if (local) {
      EXPECT_LT(math::angle(t.rotation(), parent * math::fromEuler(c.to)), 0.05f);
    }
  }
}

// From 10 to 260 is +250 degrees, or -110 the short way. Fast takes the short way and is at 10 -
// 55 = -45, that is 315, at half time; FastBeyond360 takes the numbers literally and is at 10 +
// 125 = 135. From 350 to 10, Fast goes up 20 and crosses 0 at half time.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenRotation,
    ::testing::Values(RotationCase{"ShortestWayAcrossZero", {0, 350, 0}, {0, 10, 0}, RotateMode::Fast, 0},
                      RotationCase{"ShortestWayNotTheLongOne", {0, 10, 0}, {0, 260, 0}, RotateMode::Fast, 315},
                      RotationCase{"Beyond360TurnsTheLongWay", {0, 10, 0}, {0, 260, 0}, RotateMode::FastBeyond360, 135},
                      RotationCase{"Beyond360SpinsTwice", {0, 0, 0}, {0, 720, 0}, RotateMode::FastBeyond360, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The two-turn case above reads yaw 0 at half time and at the end, which an object standing still
// would also give. A quarter of 720 is 180, so this probe proves that it really spins.
TEST(TweenMotion, Beyond360SpinPassesHalfTurnAtQuarterTime) {
  World world;
  auto& lever = world.CreateObject("Lever")->transform();
  Tweens::LocalRotate(lever, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  run(world, 0.25f);
  EXPECT_NEAR(lever.localEulerAngles().y, 180.0f, 0.05f);
}

// From (1,0,1) to (1,0,-5) the direction is straight along -z. Facing alone leaves roll open, so
// up is checked as well.
TEST(TweenMotion, LookAtEndsFacingThePoint) {
  World world;
  auto& body = world.CreateObject("Grell")->transform();
  body.setPosition({1, 0, 1});
  Tweens::LookAt(body, {1, 0, -5}, 0.3f);
  run(world, 0.3f);
  expectNear(body.forward(), {0, 0, -1});
  expectNear(body.up(), {0, 1, 0});
}

// Strength is the limit per axis, in degrees for a rotation shake and in position units otherwise.
struct ShakeCase {
  const char* name;
  bool rotation;
  Vec3 strength;
};

class TweenShake : public ::testing::TestWithParam<ShakeCase> {};

// Plays one shake in a world of its own and returns the offset from the start pose after each of
// 90 frames, exactly the 1.5 s of the shake. `returned` reports whether the pose was back at its
// start on the last of them and no tween was left half a second later. The seed is set before the
// shake is created, so equal seeds give comparable traces.
std::vector<Vec3> shakeTrace(const ShakeCase& c, unsigned seed, bool& returned) {
  World world;
  world.random().setSeed(seed);
  auto& t = world.CreateObject("Door")->transform();
  t.setLocalPosition({1, 2, 3});
  t.setLocalEulerAngles({0, 90, 0});
  const Vec3 startPos = t.localPosition();
  const Quat startRot = t.localRotation();
  if (c.rotation) Tweens::ShakeRotation(t, 1.5f, c.strength, 10, 90);
  else Tweens::ShakePosition(t, 1.5f, c.strength, 10, 90);
  std::vector<Vec3> trace;
  for (int i = 0; i < 90; ++i) {
    world.step(kFrame);
    if (c.rotation) {
      // Rotation relative to the start pose; without the inverse, the initial 90 degree yaw would
      // be counted as shake.
      const Quat delta = glm::inverse(startRot) * t.localRotation();
      trace.push_back(glm::eulerAngles(delta) * math::kRad2Deg);
    } else {
      trace.push_back(t.localPosition() - startPos);
    }
  }
  returned = c.rotation ? math::angle(t.localRotation(), startRot) < 1e-3f
                        : glm::length(t.localPosition() - startPos) < 1e-6f;
  run(world, 0.5f);
  returned = returned && !Tweens::IsTweening(t);
  return trace;
}

// An axis with strength 0 may stray by the tolerance alone. The peak must also exceed 30 % of the
// largest strength, 0.15 degrees for the 0.5 degree case, or a shake that did nothing would pass
// the upper limit.
TEST_P(TweenShake, StaysWithinStrengthReturnsToStartAndRepeatsPerSeed) {
  const ShakeCase& c = GetParam();
  bool returned = false;
  const std::vector<Vec3> trace = shakeTrace(c, 7, returned);
  EXPECT_TRUE(returned) << "a shake ends exactly where it began";
  float moved = 0;
  for (const Vec3& d : trace) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(std::fabs(d[axis]), c.strength[axis] + 1e-3f) << "axis " << axis;
      moved = std::max(moved, std::fabs(d[axis]));
    }
  }
  EXPECT_GT(moved, 0.3f * std::max({c.strength.x, c.strength.y, c.strength.z})) << "it visibly shakes";
  bool again = false;
  const std::vector<Vec3> same = shakeTrace(c, 7, again);
  for (std::size_t i = 0; i < trace.size(); ++i) expectNear(trace[i], same[i], 1e-5f);
  const std::vector<Vec3> other = shakeTrace(c, 8, again);
  float difference = 0;
  for (std::size_t i = 0; i < trace.size(); ++i) difference += glm::length(trace[i] - other[i]);
  EXPECT_GT(difference, 0.0f) << "another seed, another shake";
}

// Compares the peak offset of frames 0 to 29 with that of frames 60 to 89. Peaks are used because
// a shake passes near its start pose again and again, which makes single frames meaningless.
TEST_P(TweenShake, FadesOut) {
  const ShakeCase& c = GetParam();
  bool returned = false;
  const std::vector<Vec3> trace = shakeTrace(c, 3, returned);
  const std::size_t third = trace.size() / 3;
  float early = 0, late = 0;
  for (std::size_t i = 0; i < third; ++i) early = std::max(early, glm::length(trace[i]));
  for (std::size_t i = 2 * third; i < trace.size(); ++i) late = std::max(late, glm::length(trace[i]));
  EXPECT_LT(late, early * 0.6f) << "the last third shakes less than the first";
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenShake,
                         ::testing::Values(ShakeCase{"DoorRattleRotation", true, {0, 0.5f, 0}},
                                           ShakeCase{"SafeRattleRotation", true, {0, 1, 0}},
                                           ShakeCase{"PositionAllAxes", false, {0.1f, 0.2f, 0.05f}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TweenMotion, SequenceRunsPartsInOrderAndLoops) {
  World world;
  auto& button = world.CreateObject("Button")->transform();
  std::vector<std::string> log;
  Sequence s = Tweens::CreateSequence(world);
  // One pass lasts 1.5 s: z goes to -1 until 0.5, holds until 1.0, then the callback fires and z
  // returns while x moves to 1. Join starts its tween together with the one appended before it, so
  // it adds no time.
  s.Append(Tweens::LocalMoveZ(button, -1, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("back"); })
      .Append(Tweens::LocalMoveZ(button, 0, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::LocalMoveX(button, 1, 0.5f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Restart).OnComplete([&] { log.push_back("done"); });
  // The length of a single pass; with both loops counted it would be 3 s.
  EXPECT_FLOAT_EQ(s.Duration(false), 1.5f);
  run(world, 0.25f);
  EXPECT_NEAR(button.localPosition().z, -0.5f, 1e-3f);
  run(world, 0.5f);
  EXPECT_NEAR(button.localPosition().z, -1.0f, 1e-3f) << "holds during the interval";
  EXPECT_TRUE(log.empty());
  run(world, 0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"back"});
  expectNear(button.localPosition(), {0.5f, 0, -0.5f});
  // x ended the first pass at 1 and must be back at 0 here, so a restart also resets parts that
  // have not begun yet in the new pass.
  run(world, 0.5f);  // a quarter into the second pass, restarted from the top
  expectNear(button.localPosition(), {0, 0, -0.5f});
  EXPECT_EQ(world.service<engine::TweenManager>().activeCount(), 1) << "the children belong to the sequence";
  run(world, 1.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"back", "back", "done"}));
  expectNear(button.localPosition(), {1, 0, 0});
  EXPECT_FALSE(s.IsActive());
}

// Kill returns 1 although the child moves the same transform: the sequence counts, its child does
// not. The default ease makes x at half time awkward to predict, so it is read before the kill and
// compared afterwards.
TEST(TweenMotion, KillingASequenceByItsTargetStopsItsChildren) {
  World world;
  auto& t = world.CreateObject("Panel")->transform();
  Sequence s = Tweens::CreateSequence(world);
  s.Append(Tweens::LocalMoveX(t, 1, 1.0f)).SetTarget(t);
  run(world, 0.5f);
  const float x = t.localPosition().x;
  EXPECT_EQ(Tweens::Kill(t), 1);
  run(world, 1.0f);
  EXPECT_FLOAT_EQ(t.localPosition().x, x);
}

// Stand-ins with the getter/setter pairs of the UI and audio components.
struct FakeImage : Component {
  float a = 1;
  float getAlpha() const { return a; }
  void setAlpha(float v) { a = v; }
};
struct FakeSource : Component {
  float v = 0;
  float volume() const { return v; }
  void setVolume(float x) { v = x; }
};
struct FakeRect : Component {
  Vec2 p{0, -800};
  Vec2 anchoredPosition() const { return p; }
  void setAnchoredPosition(Vec2 x) { p = x; }
};

TEST(TweenMotion, FadeVolumeAndAnchorThroughTheirAccessors) {
  World world;
  auto* o = world.CreateObject("Canvas");
  auto* image = o->AddComponent<FakeImage>();
  auto* source = o->AddComponent<FakeSource>();
  auto* rect = o->AddComponent<FakeRect>();
  int faded = 0;
  Tweens::Fade(*image, 0, 0.5f).SetDelay(3).OnComplete([&] { ++faded; });
  Tweens::Volume(*source, 1, 2.0f).SetEase(Ease::Linear);
  Tweens::AnchorPos(*rect, {0, 0}, 1.2f).SetEase(Ease::OutCubic);
  run(world, 1.0f);
  EXPECT_NEAR(source->v, 0.5f, 1e-3f);
  // OutCubic leaves (1 - t)^3 of the distance. At t = 1 / 1.2 that is 0.00463 of -800, about -3.7.
  EXPECT_NEAR(rect->p.y, -800.0f * std::pow(1.0f - 1.0f / 1.2f, 3.0f), 0.05f);
  EXPECT_FLOAT_EQ(image->a, 1.0f) << "still in its delay";
  run(world, 2.5f);
  EXPECT_EQ(faded, 1);
  EXPECT_FLOAT_EQ(image->a, 0.0f);
  EXPECT_EQ(Tweens::Kill(*source), 0) << "already finished";
  Tweens::Fade(*image, 1, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(*image));
  EXPECT_EQ(Tweens::Kill(*image), 1);
}

// OutQuad at half time gives 1 - 0.5^2 = 0.75, linear gives 0.5. The second tween is created after
// defaultEase changes and names no ease itself, so it shows the new default being picked up.
TEST(TweenMotion, DefaultEaseIsOutQuadAndCanBeChanged) {
  World world;
  float v = 0;
  Tweens::To(world, [&] { return v; }, [&](float x) { v = x; }, 1, 1.0f);
  run(world, 0.5f);
  EXPECT_NEAR(v, 0.75f, 1e-3f);
  world.service<engine::TweenManager>().defaultEase = Ease::Linear;
  float w = 0;
  Tweens::To(world, [&] { return w; }, [&](float x) { w = x; }, 1, 1.0f);
  run(world, 0.5f);
  EXPECT_NEAR(w, 0.5f, 1e-3f);
}

}  // namespace
