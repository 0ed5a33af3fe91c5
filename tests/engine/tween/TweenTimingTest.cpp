/*
 * Checks when tweens start, repeat, pause, finish and call back, rather than which path they take.
 * Most tests tween a plain float or one coordinate linearly, so the expected value is simply the
 * elapsed share of the distance. Time advances in frames of 1/60 s through run(), and several
 * checks depend on the exact frame in which something ends. Components with an Update or a Routine
 * tie tweens to the timers and coroutines of the same world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "TweenTestWorld.h"

namespace {

using engine::Component;
using engine::Ease;
using engine::LoopType;
using engine::Routine;
using engine::Tween;
using engine::Tweens;
using engine::World;
using tweentest::kFrame;
using tweentest::run;

// Both lambdas hold a reference to `value`, so the variable must live as long as the tween is
// being stepped. The handle is returned so that callers can chain loops, delays or callbacks onto
// it.
Tween linearTo(World& world, float& value, float end, float duration) {
  return Tweens::To(world, [&value] { return value; }, [&value](float v) { value = v; }, end, duration)
      .SetEase(Ease::Linear);
}

TEST(TweenTiming, LinearValueAtHalfTimeAndOneCompletion) {
  World world;
  float value = 0;
  int completions = 0;
  Tween t = linearTo(world, value, 10, 1.0f).OnComplete([&] { ++completions; });
  run(world, 0.5f);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_TRUE(t.IsActive());
  // Half a second less one frame rounds to 29 frames. With the 30 before it the tween stands at
  // frame 59 of 60, where an early completion would show.
  run(world, 0.5f - kFrame);
  EXPECT_EQ(completions, 0) << "one frame before its end";
  run(world, kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
  run(world, 1.0f);
  EXPECT_EQ(completions, 1) << "a finished tween never calls back again";
  EXPECT_EQ(world.service<engine::TweenManager>().activeCount(), 0);
}

// A tween made during a frame ends in the same frame as a timer of the same
// length made at the same moment, so scripted timelines line up.
struct StartsTogether : Component {
  float value = 0;
  // -1 means not fired yet.
  long tweenFrame = -1, timerFrame = -1;
  void Update() override {
    // An exact frame match, so the pair is created once, well after the world's first frames.
    if (world().time().frameCount() != 3) return;
    Tweens::To(world(), [this] { return value; }, [this](float v) { value = v; }, 1, 0.5f)
        .OnComplete([this] { tweenFrame = world().time().frameCount(); });
    Invoke("Timer", 0.5f, [this] { timerFrame = world().time().frameCount(); });
  }
};

TEST(TweenTiming, TweenMadeInUpdateEndsWithTimerOfSameLength) {
  World world;
  auto* probe = world.CreateObject("Probe")->AddComponent<StartsTogether>();
  run(world, 1.5f);
  // Without this check, two callbacks that failed to fire would both leave -1 and count as equal.
  ASSERT_GT(probe->timerFrame, 0);
  EXPECT_EQ(probe->tweenFrame, probe->timerFrame);
  // Half a second is 30 frames, counted from the creating frame 3, so both end in frame 33.
  EXPECT_EQ(probe->tweenFrame, 3 + 30);
}

// One row describes a looped tween by two samples: the value at probeAt, then value, completion
// and step count at runFor. Both times count from the start, so the test runs runFor - probeAt for
// the second part.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float probeAt;       // seconds after start
  float probeValue;    // linear 0 -> 1 over 1 s per loop
  float runFor;
  bool completes;
  float finalValue;
  int steps;           // OnStepComplete calls after runFor
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

// A tween is active exactly as long as it has not completed, so one flag in the case serves both
// checks. Finite cases run half a second past their end, to show that value and counts then stay
// put.
TEST_P(TweenLoops, ValuesCallbacksAndEnd) {
  const LoopCase& c = GetParam();
  World world;
  float value = 0;
  int completions = 0, steps = 0;
  Tween t = linearTo(world, value, 1, 1.0f)
                .SetLoops(c.loops, c.type)
                .OnComplete([&] { ++completions; })
                .OnStepComplete([&] { ++steps; });
  run(world, c.probeAt);
  EXPECT_NEAR(value, c.probeValue, 1e-3f);
  run(world, c.runFor - c.probeAt);
  EXPECT_EQ(completions, c.completes ? 1 : 0);
  EXPECT_EQ(t.IsActive(), !c.completes);
  EXPECT_NEAR(value, c.finalValue, 1e-3f);
  EXPECT_EQ(steps, c.steps);
}

// Yoyo plays odd passes, counted from 0, backwards. At 1.25 s it is a quarter into pass 1 and
// reads 1 - 0.25 = 0.75, while Restart reads 0.25. Two yoyo passes therefore end at 0 and three at
// 1. The last pass counts as a step too, and -1 loops without end: after 10.25 s, ten steps are
// done and pass 10 runs forwards at 0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenLoops,
    ::testing::Values(LoopCase{"RestartSecondLoopStartsOver", 2, LoopType::Restart, 1.25f, 0.25f, 2.5f, true, 1, 2},
                      LoopCase{"YoyoComesBack", 2, LoopType::Yoyo, 1.25f, 0.75f, 2.5f, true, 0, 2},
                      LoopCase{"YoyoThreeEndsAtEnd", 3, LoopType::Yoyo, 2.5f, 0.5f, 3.5f, true, 1, 3},
                      LoopCase{"EndlessYoyoNeverCompletes", -1, LoopType::Yoyo, 3.5f, 0.5f, 10.25f, false, 0.25f, 10},
                      LoopCase{"EndlessRestart", -1, LoopType::Restart, 4.75f, 0.75f, 6.5f, false, 0.5f, 6}),
    [](const auto& p) { return std::string(p.param.name); });

// At 1.5 s the tween is half done. Reading the start value at creation would give 5 here instead
// of 7.
TEST(TweenTiming, DelayWaitsAndStartValueIsReadWhenItStarts) {
  World world;
  float value = 0;
  linearTo(world, value, 10, 1.0f).SetDelay(1.0f);
  run(world, 0.5f);
  EXPECT_EQ(value, 0.0f);
  value = 4;  // moved by someone else during the delay
  run(world, 1.0f);
  EXPECT_NEAR(value, 7.0f, 1e-3f) << "halfway from 4 to 10";
}

struct KillCase {
  const char* name;
  bool complete;
  float value;
  int completions;
};

class TweenKill : public ::testing::TestWithParam<KillCase> {};

// The same scenario runs twice, killing once through the handle and once through the target. The
// tween on `b` must survive both and finish within the extra second.
TEST_P(TweenKill, ByHandleAndByTarget) {
  const KillCase& c = GetParam();
  for (bool byTarget : {false, true}) {
    World world;
    auto* a = world.CreateObject("A");
    auto* b = world.CreateObject("B");
    int completions = 0, otherCompletions = 0;
    Tween t = Tweens::MoveX(a->transform(), 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tweens::MoveX(b->transform(), 10, 1.0f).OnComplete([&] { ++otherCompletions; });
    run(world, 0.5f);
    if (byTarget) {
      // The return value counts killed tweens, so 1 also shows that the tween on `b` was not
      // touched.
      EXPECT_EQ(Tweens::Kill(a->transform(), c.complete), 1);
    } else {
      t.Kill(c.complete);
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a->transform()));
    EXPECT_NEAR(a->transform().position().x, c.value, 1e-3f);
    run(world, 1.0f);
    EXPECT_NEAR(a->transform().position().x, c.value, 1e-3f) << "a killed tween no longer moves its target";
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(otherCompletions, 1) << "tweens on other targets run on";
    // Asking for completion makes this the stricter check: a dead handle must not fire OnComplete
    // a second time.
    t.Kill(true);  // a stale handle is harmless
    EXPECT_EQ(completions, c.completions);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenKill,
                         ::testing::Values(KillCase{"WithoutCompleting", false, 5.0f, 0},
                                           KillCase{"Completing", true, 10.0f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// SetUpdate(true) puts a tween on unscaled time. During the frozen half second it goes from 0.1 to
// 0.6 while the other stays at 0.1.
TEST(TweenTiming, TimeScaleZeroFreezesScaledTweensOnly) {
  World world;
  float scaled = 0, unscaled = 0;
  int calls = 0;
  linearTo(world, scaled, 1, 1.0f);
  linearTo(world, unscaled, 1, 1.0f).SetUpdate(true);
  Tweens::DelayedCall(world, 0.2f, [&] { ++calls; });
  run(world, 0.1f);
  world.time().setTimeScale(0);
  run(world, 0.5f);
  EXPECT_NEAR(scaled, 0.1f, 1e-3f);
  EXPECT_NEAR(unscaled, 0.6f, 1e-3f);
  EXPECT_EQ(calls, 0);
  world.time().setTimeScale(1);
  run(world, 0.1f);
  // The delayed call had used 0.1 s of its 0.2 s before the freeze. It fires after another 0.1 s,
  // so the time already waited is kept.
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(scaled, 0.2f, 1e-3f);
}

TEST(TweenTiming, DestroyedTargetEndsTweenSilently) {
  World world;
  auto* door = world.CreateObject("Door");
  int calls = 0;
  // Each update adds 1 and the delayed call adds 100, so a total below 100 shows that the delayed
  // call has not fired yet.
  Tween move = Tweens::LocalMoveY(door->transform(), 2, 1.0f).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  Tween later = Tweens::DelayedCall(*door->AddComponent<Component>(), 0.5f, [&] { calls += 100; });
  run(world, 0.2f);
  world.Destroy(door);
  world.step(kFrame);  // the object goes at the end of this frame
  // Taken after the destroying step, since the tween may still update in that frame. The following
  // second would carry both tweens past their normal ends, so an unchanged count proves that
  // neither ran on.
  const int updatesSoFar = calls;
  EXPECT_LT(updatesSoFar, 100);
  run(world, 1.0f);
  EXPECT_EQ(calls, updatesSoFar);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(world.service<engine::TweenManager>().activeCount(), 0);
}

TEST(TweenTiming, CallbacksMayChainAndKillSafely) {
  World world;
  auto* o = world.CreateObject("O");
  std::vector<std::string> log;
  // Declared before it is assigned because the callback captures it by reference and uses it once
  // the tween completes.
  Tween first;
  first = Tweens::LocalMoveX(o->transform(), 1, 0.5f).OnComplete([&] {
    log.push_back("first");
    first.Kill(true);  // killing itself from its own callback does nothing more
    Tweens::LocalMoveX(o->transform(), 0, 0.5f).OnComplete([&] { log.push_back("second"); });
  });
  run(world, 0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f) << "the chained tween starts next frame";
  // The chained tween begins one frame after its creation and still needs just 30 frames, so the
  // two halves add up to exactly one second.
  run(world, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0.0f);
}

TEST(TweenTiming, KillCompletingInDelayJumpsToEnd) {
  World world;
  auto* o = world.CreateObject("Button");
  o->transform().setLocalPosition({0.033f, 0, 0});
  // The press: in, then out after a delay; a second press completes both at once.
  Tweens::LocalMoveX(o->transform(), 0.02f, 0.2f).SetEase(Ease::Linear);
  Tweens::LocalMoveX(o->transform(), 0.033f, 0.3f).SetDelay(0.2f).SetEase(Ease::Linear);
  // Halfway from 0.033 to 0.02 is 0.0265. The second tween is still in its delay, yet the kill
  // counts and completes it too; completing them the other way round would leave the button at
  // 0.02.
  run(world, 0.1f);
  EXPECT_NEAR(o->transform().localPosition().x, 0.0265f, 1e-4f);
  EXPECT_EQ(Tweens::Kill(o->transform(), true), 2);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0.033f) << "completed in creation order, the last one wins";
}

struct Waiter : Component {
  std::vector<std::string> log;
  // Must be set before WaitFor is started, because the routine waits on whatever tween this holds
  // at that point.
  Tween tween;
  Routine WaitFor() {
    log.push_back("start");
    co_await tween.WaitForCompletion();
    log.push_back("done@" + std::to_string(world().time().frameCount()));
  }
};

TEST(TweenTiming, RoutineWaitsForCompletionOrKill) {
  World world;
  auto* w = world.CreateObject("W")->AddComponent<Waiter>();
  float value = 0;
  w->tween = linearTo(world, value, 1, 0.5f);
  w->StartRoutine("WaitFor", w->WaitFor());
  run(world, 0.5f);  // completes in frame 30's tween stage
  EXPECT_EQ(w->log, std::vector<std::string>{"start"});
  // The waiter resumes in the step after the completing one, hence frame 31 and not 30.
  world.step(kFrame);
  EXPECT_EQ(w->log, (std::vector<std::string>{"start", "done@31"}));

  w->log.clear();
  w->tween = linearTo(world, value, 0, 5.0f);
  w->StartRoutine("WaitFor", w->WaitFor());
  run(world, 0.2f);
  // Killed 0.2 s into 5 s without completing. One step must be enough to release the routine, or
  // it would wait on a tween that no longer runs.
  w->tween.Kill();
  world.step(kFrame);
  ASSERT_EQ(w->log.size(), 2u) << "a killed tween releases its waiter too";
}

// Paused is a state of its own: not playing, but still active and resumable. The half second spent
// paused does not count, so 0.25 + 0.25 s of play gives 0.5.
TEST(TweenTiming, PausedTweenHolds) {
  World world;
  float value = 0;
  Tween t = linearTo(world, value, 1, 1.0f);
  run(world, 0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  run(world, 0.5f);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  t.Play();
  run(world, 0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
}

}  // namespace
