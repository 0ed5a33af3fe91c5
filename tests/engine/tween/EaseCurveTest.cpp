/*
 * Checks the numbers behind tween motion: the named easing functions, the keyed AnimationCurve
 * with its tangents and wrap modes, and the reading and writing of curves as JSON. Expected values
 * are worked out by hand from the formulas and compared within small tolerances. The last test
 * joins the two halves by using a curve as the ease of a running tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "TweenTestWorld.h"

namespace {

using engine::AnimationCurve;
using engine::Ease;

// Expected results at t = 0.25 and t = 0.5. The name serves both as input for parseEase and as the
// name of the test case.
struct EaseCase {
  const char* name;
  Ease ease;
  float atQuarter;
  float atHalf;
};

class Eases : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Eases, EndsAndKnownValues) {
  const EaseCase& c = GetParam();
  // Whatever its shape, an ease in the table must start at 0 and end at 1, otherwise a tween would
  // jump at its ends.
  EXPECT_NEAR(engine::evaluateEase(c.ease, 0), 0.0f, 1e-6f);
  EXPECT_NEAR(engine::evaluateEase(c.ease, 1), 1.0f, 1e-6f);
  EXPECT_NEAR(engine::evaluateEase(c.ease, 0.25f), c.atQuarter, 1e-4f);
  EXPECT_NEAR(engine::evaluateEase(c.ease, 0.5f), c.atHalf, 1e-4f);
  Ease parsed;
  ASSERT_TRUE(engine::parseEase(c.name, parsed));
  EXPECT_EQ(parsed, c.ease);
}

// For example InQuad gives 0.25 * 0.25 = 0.0625 and OutQuad 1 - 0.75 * 0.75 = 0.4375. OutBack is
// already above 1 at the half because it overshoots before settling.
INSTANTIATE_TEST_SUITE_P(Table, Eases,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.0625f, 0.25f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.4375f, 0.75f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f},
                                           EaseCase{"InCubic", Ease::InCubic, 0.015625f, 0.125f},
                                           EaseCase{"OutCubic", Ease::OutCubic, 0.578125f, 0.875f},
                                           EaseCase{"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f},
                                           EaseCase{"InSine", Ease::InSine, 0.0761205f, 0.2928932f},
                                           EaseCase{"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f},
                                           EaseCase{"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f},
                                           EaseCase{"OutBack", Ease::OutBack, 0.8174f, 1.0877f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Eases, UnknownNameIsRefused) {
  Ease e = Ease::Linear;
  EXPECT_FALSE(engine::parseEase("OutElastic", e));
  // A refused name leaves the output variable as it was.
  EXPECT_EQ(e, Ease::Linear);
}

TEST(AnimationCurveTest, HermiteSegments) {
  // A slope of 4 / 2 = 2, so time 0.5 gives 1.
  const AnimationCurve line = AnimationCurve::linear(0, 0, 2, 4);
  EXPECT_NEAR(line.evaluate(0.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(line.evaluate(-1), 0.0f, 1e-5f) << "clamps before the first key";
  EXPECT_NEAR(line.evaluate(3), 4.0f, 1e-5f) << "clamps after the last key";

  // Smoothstep is 3t^2 - 2t^3; at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  const AnimationCurve s = AnimationCurve::easeInOut(0, 0, 1, 1);
  EXPECT_NEAR(s.evaluate(0.25f), 0.15625f, 1e-5f) << "flat ends give smoothstep";
  EXPECT_NEAR(s.evaluate(0.5f), 0.5f, 1e-5f);

  // A key is time, value, in tangent, out tangent. The segment uses the out tangent of its left
  // key (2) and the in tangent of its right key (0).
  AnimationCurve tangents({{0, 0, 0, 2}, {1, 1, 0, 0}});
  // h10(0.5) * 1 * 2 + h01(0.5) * 1 = 0.125 * 2 + 0.5
  EXPECT_NEAR(tangents.evaluate(0.5f), 0.75f, 1e-5f);

  // Constant tangents hold the left key's value until the next key's time is reached, and that
  // time already belongs to the new key.
  AnimationCurve step = AnimationCurve::linear(0, 0, 1, 1);
  step.setTangents(AnimationCurve::Tangents::Constant);
  EXPECT_EQ(step.evaluate(0.99f), 0.0f);
  EXPECT_EQ(step.evaluate(1.0f), 1.0f);
}

TEST(AnimationCurveTest, WrapModes) {
  AnimationCurve c = AnimationCurve::linear(0, 0, 1, 1);
  c.postWrap = AnimationCurve::Wrap::Loop;
  // Loop keeps the remainder, so 2.25 reads the curve at 0.25. PingPong runs backwards on the
  // second pass, so 1.25 reads it at 0.75.
  EXPECT_NEAR(c.evaluate(2.25f), 0.25f, 1e-5f);
  c.postWrap = AnimationCurve::Wrap::PingPong;
  EXPECT_NEAR(c.evaluate(1.25f), 0.75f, 1e-5f);
  c.preWrap = AnimationCurve::Wrap::Loop;
  // Before the first key, Loop counts back from the end: -0.25 reads the curve at 0.75.
  EXPECT_NEAR(c.evaluate(-0.25f), 0.75f, 1e-5f);
}

TEST(AnimationCurveTest, SmoothTangentsFollowNeighbours) {
  AnimationCurve c;
  c.addKey(0, 0);
  c.addKey(1, 1);
  c.addKey(2, 0);
  c.addKey(1, 2);  // same time replaces
  EXPECT_EQ(c.length(), 3u);
  // The slope at the middle key follows from the keys on either side: (0 - 0) / (2 - 0) = 0.
  c.setTangents(AnimationCurve::Tangents::Smooth);
  EXPECT_FLOAT_EQ(c.keys()[1].inTangent, 0.0f) << "a peak between equal neighbours is flat";
  EXPECT_NEAR(c.evaluate(1), 2.0f, 1e-6f);
  EXPECT_GT(c.evaluate(0.9f), c.evaluate(0.5f));
}

struct CurveJsonCase {
  const char* name;
  const char* json;
  bool ok;
  const char* errorPart;
};

class CurveJson : public ::testing::TestWithParam<CurveJsonCase> {};

TEST_P(CurveJson, ParsesOrSaysWhy) {
  const CurveJsonCase& c = GetParam();
  // 42 marks the old curve. None of the accepted inputs has that value at time 0, so it shows
  // whether the curve was replaced.
  AnimationCurve curve = AnimationCurve::constant(0, 1, 42);
  std::string error;
  EXPECT_EQ(AnimationCurve::fromJson(nlohmann::json::parse(c.json), curve, error), c.ok) << error;
  if (c.ok) {
    EXPECT_NE(curve.evaluate(0), 42.0f);
  } else {
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(curve.evaluate(0.5f), 42.0f) << "a refused curve leaves the old one";
  }
}

// Keys come as a bare array or inside an object with options. A key is [time, value], optionally
// followed by its in and out tangents, where "step" can stand for the out tangent.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveJson,
    ::testing::Values(CurveJsonCase{"KeysOnly", R"([[0, 0], [1, 1]])", true, ""},
                      CurveJsonCase{"Object", R"({"keys": [[0, 0], [0.5, 1, 0, 0], [1, 0]], "tangents": "linear",
                                                 "postWrap": "loop"})", true, ""},
                      CurveJsonCase{"StepTangent", R"([[0, 1, 0, "step"], [1, 0]])", true, ""},
                      CurveJsonCase{"NotIncreasing", R"([[0, 0], [0, 1]])", false, "key 1: times must increase"},
                      CurveJsonCase{"BadKey", R"([[0, 0], [1]])", false, "key 1"},
                      CurveJsonCase{"Empty", R"({"keys": []})", false, "non-empty"},
                      CurveJsonCase{"BadWrap", R"({"keys": [[0, 0]], "preWrap": "mirror"})", false, "preWrap"},
                      CurveJsonCase{"BadTangents", R"({"keys": [[0, 0]], "tangents": "auto"})", false, "tangents"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AnimationCurveTest, JsonRoundTrip) {
  // The infinite out tangent matters here, as JSON text has no number for infinity.
  AnimationCurve c({{0, 0, 0, 1}, {0.5f, 2, -1, std::numeric_limits<float>::infinity()}, {1, 1, 0, 0}});
  c.postWrap = AnimationCurve::Wrap::PingPong;
  AnimationCurve back;
  std::string error;
  ASSERT_TRUE(AnimationCurve::fromJson(c.toJson(), back, error)) << error;
  // 0.1 and 0.3 lie in the first segment, 0.7 in the one after the infinite tangent, and 1.6 past
  // the last key, where the wrap mode must have survived.
  for (float t : {0.1f, 0.3f, 0.7f, 1.6f}) EXPECT_FLOAT_EQ(back.evaluate(t), c.evaluate(t)) << t;
}

TEST(AnimationCurveTest, CurveAsEaseSpansItsOwnKeyRange) {
  engine::World world;
  auto& door = world.CreateObject("Door")->transform();
  // A designer's open curve drawn over 2 seconds, used for a 1-second tween.
  const AnimationCurve open = AnimationCurve::linear(0, 0, 2, 1);
  engine::Tweens::LocalMoveX(door, 10, 1.0f).SetEase(open);
  // A quarter of the tween maps to a quarter of the key range, time 0.5 of 2, where the curve is
  // 0.25, so x = 2.5. Reading the curve at 0.25 directly would give 1.25.
  tweentest::run(world, 0.25f);
  EXPECT_NEAR(door.localPosition().x, 2.5f, 1e-3f);
}

}  // namespace
