/*
 * Exercises coroutine routines, named timers and the fixed step through a real World. Probe
 * supplies routines that write a marker before or after each wait, and the tests start them by
 * name, step the world by set amounts and read the markers back. Routines and timers share scaled
 * time, but they react differently when their owner is deactivated. The exception tests run one
 * scenario against three points of failure and then go on using the same scheduler.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::World;

struct Probe : Component {
  std::vector<std::string> log;

  // The tag is taken by value so that the coroutine frame owns a copy; a reference to the caller's
  // temporary would dangle after the first wait.
  Routine Counter(std::string tag, float wait) {
    log.push_back(tag + ":begin");
    co_await WaitForSeconds{wait};
    log.push_back(tag + ":end");
  }
  Routine Frames() {
    log.push_back("f0");
    co_await NextFrame{};
    log.push_back("f1");
    co_await NextFrame{};
    log.push_back("f2");
  }
  Routine Realtime(float wait) {
    co_await WaitForSecondsRealtime{wait};
    log.push_back("real");
  }
  Routine Child() {
    log.push_back("child:begin");
    co_await WaitForSeconds{0.1f};
    log.push_back("child:end");
  }
  Routine Parent() {
    log.push_back("parent:begin");
    // Awaiting another Routine runs its first part at once and resumes here after it has finished,
    // including its waits.
    co_await Child();
    log.push_back("parent:end");
  }
};

void run(World& world, float seconds, float dt = 1.0f / 60) {
  // Rounds to whole frames, so float error cannot drop one: 0.25 s at 1/60 gives 15 frames.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) world.step(dt);
}

TEST(Routines, FirstStepRunsInsideStart) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  p->StartRoutine("Frames", p->Frames());
  // StartRoutine has already run the body up to its first co_await by the time it returns.
  EXPECT_EQ(p->log, std::vector<std::string>{"f0"});
  world.step(0.016f);
  EXPECT_EQ(p->log, (std::vector<std::string>{"f0", "f1"}));
  world.step(0.016f);
  world.step(0.016f);
  EXPECT_EQ(p->log.back(), "f2");
  EXPECT_FALSE(p->IsRoutineRunning("Frames"));
}

struct TimeScaleCase {
  float timeScale;
  float runFor;
  bool scaledDone;
  bool realtimeDone;
};

class RoutinesUnderTimeScale : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(RoutinesUnderTimeScale, ScaledWaitsFreezeRealtimeWaitsGoOn) {
  const auto c = GetParam();
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  // Set before the waits begin, so the whole of each wait passes at this scale.
  world.time().setTimeScale(c.timeScale);
  p->StartRoutine("Counter", p->Counter("a", 1.0f));
  p->StartRoutine("Realtime", p->Realtime(1.0f));
  bool timerFired = false;
  p->Invoke("Timer", 1.0f, [&] { timerFired = true; });
  run(world, c.runFor);
  const bool scaledDone = std::find(p->log.begin(), p->log.end(), "a:end") != p->log.end();
  const bool realDone = std::find(p->log.begin(), p->log.end(), "real") != p->log.end();
  EXPECT_EQ(scaledDone, c.scaledDone);
  EXPECT_EQ(timerFired, c.scaledDone) << "timers follow scaled time like routines";
  EXPECT_EQ(realDone, c.realtimeDone);
}

// Each wait lasts 1 s. At scale 2, running 0.6 s covers 1.2 s of scaled time but only 0.6 s of
// real time, so the scaled wait ends alone; at scale 0 it is the other way round.
INSTANTIATE_TEST_SUITE_P(Table, RoutinesUnderTimeScale,
                         ::testing::Values(TimeScaleCase{1.0f, 0.9f, false, false},
                                           TimeScaleCase{1.0f, 1.1f, true, true},
                                           TimeScaleCase{0.0f, 5.0f, false, true},
                                           TimeScaleCase{2.0f, 0.6f, true, false}));

TEST(Routines, StopByNameStopsEveryInstance) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  p->StartRoutine("Counter", p->Counter("a", 0.5f));
  p->StartRoutine("Counter", p->Counter("b", 0.5f));
  p->StartRoutine("Other", p->Counter("c", 0.5f));
  // Both instances named "Counter" end here, while the same coroutine started as "Other" goes on
  // to its end.
  p->StopRoutine("Counter");
  run(world, 1.0f);
  EXPECT_EQ(p->log, (std::vector<std::string>{"a:begin", "b:begin", "c:begin", "c:end"}));
}

TEST(Routines, StartingARunningNameStartsASecondInstance) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  p->StartRoutine("Counter", p->Counter("a", 0.5f));
  run(world, 0.25f);
  p->StartRoutine("Counter", p->Counter("b", 0.5f));
  // By now a has waited 0.65 s of its 0.5 s and is done, but b only 0.4 s. The run after this one
  // takes b to 0.8 s.
  run(world, 0.4f);
  EXPECT_EQ(p->log, (std::vector<std::string>{"a:begin", "b:begin", "a:end"}));
  run(world, 0.4f);
  EXPECT_EQ(p->log.back(), "b:end");
}

TEST(Routines, AwaitingARoutineRunsItToTheEndFirst) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  p->StartRoutine("Parent", p->Parent());
  EXPECT_EQ(p->log, (std::vector<std::string>{"parent:begin", "child:begin"}));
  run(world, 0.3f);
  EXPECT_EQ(p->log, (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:end"}));
}

TEST(Routines, DeactivatingOrDestroyingTheOwnerCancelsCleanly) {
  World world;
  auto* a = world.CreateObject("A")->AddComponent<Probe>();
  auto* b = world.CreateObject("B")->AddComponent<Probe>();
  a->StartRoutine("Counter", a->Counter("a", 0.2f));
  // This routine is suspended inside a nested one, so cancelling the owner must drop the child
  // routine along with its parent.
  b->StartRoutine("Parent", b->Parent());
  a->gameObject().SetActive(false);
  world.Destroy(&b->gameObject());
  run(world, 0.5f);
  EXPECT_EQ(a->log, std::vector<std::string>{"a:begin"});
  // The count shows that nothing is left waiting, which the log alone could not tell.
  EXPECT_EQ(world.scheduler().runningCount(), 0);
}

TEST(Routines, WaitUntilPollsAPredicate) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  bool gate = false;
  int resumed = 0;
  // The closure is a named local because the coroutine reaches its captures through it; a
  // temporary lambda would be gone when the routine resumes.
  auto waiter = [&]() -> Routine {
    co_await WaitUntil{[&] { return gate; }};
    ++resumed;
  };
  p->StartRoutine("Gate", waiter());
  run(world, 0.5f);
  EXPECT_EQ(resumed, 0);
  gate = true;
  world.step(0.016f);
  EXPECT_EQ(resumed, 1);
}

TEST(Routines, ARoutineMayStopItselfAndDestroyItsObject) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  int after = 0;
  auto self = [&]() -> Routine {
    co_await NextFrame{};
    // Stops the routine from inside its own body. The lines below still use the coroutine frame,
    // so it has to stay alive until the next co_await, from which it must not resume.
    p->StopRoutine("Self");
    world.Destroy(&p->gameObject());
    co_await NextFrame{};
    ++after;
  };
  p->StartRoutine("Self", self());
  run(world, 0.2f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(world.scheduler().runningCount(), 0);
}

TEST(Timers, InvokeCancelAndIsInvoking) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  std::vector<std::string> fired;
  p->Invoke("Hide", 0.5f, [&] { fired.push_back("Hide"); });
  p->Invoke("Show", 0.3f, [&] {
    fired.push_back("Show");
    // Show fires at 0.3 s and removes Hide, which was due at 0.5 s, from within a running timer
    // callback.
    p->CancelInvoke("Hide");
  });
  EXPECT_TRUE(p->IsInvoking("Hide"));
  run(world, 1.0f);
  EXPECT_EQ(fired, std::vector<std::string>{"Show"});
  EXPECT_FALSE(p->IsInvoking("Hide"));
}

TEST(Timers, FireInOrderOfDueTimeAndSurviveDeactivationButNotDestruction) {
  World world;
  auto* p = world.CreateObject("P")->AddComponent<Probe>();
  auto* q = world.CreateObject("Q")->AddComponent<Probe>();
  std::vector<std::string> fired;
  // Added in the opposite order to their due times, and both come due within the single 0.3 s
  // step, so the result shows that due time decides.
  p->Invoke("Late", 0.2f, [&] { fired.push_back("Late"); });
  p->Invoke("Early", 0.1f, [&] { fired.push_back("Early"); });
  q->Invoke("Gone", 0.1f, [&] { fired.push_back("Gone"); });
  p->gameObject().SetActive(false);
  world.Destroy(&q->gameObject());
  world.step(0.016f);  // the destruction lands at the end of this frame
  world.step(0.3f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Early", "Late"}));
}

// The places an exception can escape from: a timer callback, the part of a routine that runs
// inside StartRoutine, and a resume in a later frame.
enum class Throws { Timer, RoutineFirstStep, RoutineLaterStep };

class AfterAnException : public ::testing::TestWithParam<Throws> {};

struct Thrower : Component {
  Routine Fails(bool atOnce) {
    if (!atOnce) co_await NextFrame{};
    throw std::runtime_error("bad text");
  }
};

// One component's exception must leave the scheduler whole: the failure is
// logged, every other timer and routine of the frame still runs, and later
// timers, cancels and the world's teardown work as if nothing had happened.
TEST_P(AfterAnException, TheSchedulerStaysConsistent) {
  std::vector<std::string> errors;
  // Declared outside the world's block because the log sink and the callbacks hold references to
  // both vectors until the world is destroyed.
  std::vector<std::string> fired;
  {
    World world;
    world.log().setEchoToStderr(false);
    world.log().addSink([&](engine::LogLevel level, std::string_view text) {
      // Stores a copy, since the view need not stay valid after the sink returns.
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    auto* t = world.CreateObject("T")->AddComponent<Thrower>();
    auto* p = world.CreateObject("P")->AddComponent<Probe>();
    p->Invoke("Before", 0.05f, [&] { fired.push_back("Before"); });
    switch (GetParam()) {
      case Throws::Timer:
        t->Invoke("Day", 0.05f, [] { throw std::runtime_error("bad text"); });
        break;
      case Throws::RoutineFirstStep:
        t->StartRoutine("Day", t->Fails(true));
        break;
      case Throws::RoutineLaterStep:
        t->StartRoutine("Day", t->Fails(false));
        break;
    }
    // "Before" and "After" fall due together with the failing timer, one added ahead of it and one
    // behind, so a loop cut short by the exception would lose one of them.
    p->Invoke("After", 0.05f, [&] { fired.push_back("After"); });
    p->Invoke("Pending", 5.0f, [&] { fired.push_back("Pending"); });
    p->StartRoutine("Frames", p->Frames());
    run(world, 0.2f);

    ASSERT_EQ(errors.size(), 1u);
    // The log entry has to name the failing timer or routine as well as carry the exception's own
    // text.
    EXPECT_NE(errors[0].find("'Day'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("bad text"), std::string::npos) << errors[0];
    EXPECT_EQ(fired, (std::vector<std::string>{"Before", "After"}));
    EXPECT_EQ(p->log.back(), "f2");
    EXPECT_FALSE(t->IsRoutineRunning("Day"));
    EXPECT_FALSE(t->IsInvoking("Day"));

    // Cancelling walks every list the scheduler knows; none may point into
    // a frame that is gone.
    EXPECT_TRUE(p->IsInvoking("Pending"));
    // Without a name this cancels all timers of the component.
    p->CancelInvoke();
    EXPECT_FALSE(p->IsInvoking("Pending"));
    t->Invoke("Again", 0.05f, [&] { fired.push_back("Again"); });
    run(world, 0.1f);
    EXPECT_EQ(fired.back(), "Again");
    // Left pending so that the world is destroyed with a live timer; the check after the block
    // expects no further error from that.
    p->Invoke("AtTeardown", 1.0f, [] {});
  }
  EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, AfterAnException,
                         ::testing::Values(Throws::Timer, Throws::RoutineFirstStep, Throws::RoutineLaterStep));

TEST(FixedStep, AccumulatesScaledTimeAndCapsStepsPerFrame) {
  struct Fixed : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  World world;
  auto* f = world.CreateObject("F")->AddComponent<Fixed>();
  // A frame of zero length lets Start happen without adding to the fixed-step time.
  world.step(0.0f);  // Start
  for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
  // Sixty frames of 1/60 s add up to 1 s, and 50 steps in it mean a fixed step of 0.02 s.
  EXPECT_EQ(f->steps, 50);
  f->steps = 0;
  world.time().setTimeScale(0);
  world.step(0.1f);
  EXPECT_EQ(f->steps, 0);
  world.time().setTimeScale(1);
  world.step(10.0f);  // clamped to the maximum frame and capped to eight steps
  // Unlimited, 10 s would need 500 steps of 0.02 s.
  EXPECT_EQ(f->steps, 8);
}

}  // namespace
