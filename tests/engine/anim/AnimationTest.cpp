/*
 * Steps a small world by hand and checks what its animation does to one child object, which events
 * it fires and which clips it says are playing. Each test builds a Rig, adds clips that drive the
 * child "Holder" along x, starts one and runs a known number of frames, so the pose follows from
 * simple arithmetic. Events are caught by a Listener or by handlers added in the test. Handlers
 * must be in place before the frames that pass their events, and the expected times count from the
 * moment of Play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestClips.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Component;
using engine::GameObject;
using engine::World;
using engine::WrapMode;
using animtest::addEvents;
using animtest::hold;
using animtest::kFrame;
using animtest::ramp;
using animtest::run;

// A behaviour beside the animation that registers its handlers when it wakes,
// as the game's camera rig and stalker do.
struct Listener : Component {
  std::vector<std::string> names;
  std::vector<std::string> log;
  std::vector<double> times;
  void Awake() override {
    auto* anim = gameObject().GetComponent<Animation>();
    for (const std::string& n : names) {
      anim->AddEventHandler(
          n,
          [this](const AnimationEvent& e) {
            log.push_back(e.functionName);
            // World time rather than clip time, so a test can tell in which frame the handler ran.
            times.push_back(world().time().time());
          },
          this);
    }
  }
};

// The world is declared first because the members after it are initialised from it. The child's
// name must stay "Holder": it is the default path of the test clips, and x() reads the position
// they write.
struct Rig {
  World world;
  GameObject* root = world.CreateObject("Rig");
  GameObject* holder = world.CreateObject("Holder", &root->transform());
  Animation* anim = root->AddComponent<Animation>();
  Listener* listener = nullptr;

  // Call it at most once per rig and before the clip is played, or an event at time 0 may pass
  // with nobody listening.
  void listen(std::vector<std::string> names) {
    world.beginLoadBatch();  // so the listener wakes after its names are set, like a loaded scene
    listener = root->AddComponent<Listener>();
    listener->names = std::move(names);
    world.endLoadBatch();
  }
  float x() const { return holder->transform().localPosition().x; }
};

// Joins with single spaces, so a whole event log compares with one string such as "0 .5 1"; an
// empty log gives an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

struct PassCase {
  const char* name;
  WrapMode wrap;
  float speed;
  const char* expected;
};

// The totals are 160/60 = 2.67 s, 11 * 0.25 = 2.75 s and 9 * 0.3 = 2.7 s. With 1 s clips each ends
// in the third pass, after its middle event and before its end, so one expected string serves all
// three.
struct StepCase {
  const char* name;
  float dt;
  int frames;  // all between 2.5 and 3 seconds of play
};

class ClipEventPasses : public ::testing::TestWithParam<std::tuple<PassCase, StepCase>> {};

TEST_P(ClipEventPasses, EachEventOncePerPassWhateverTheFrameLength) {
  const auto& [pass, steps] = GetParam();
  Rig rig;
  auto clip = hold("Clip", 1.0f, 0, pass.wrap);
  // Events sit on both ends and in the middle, since the ends are where a wrap could lose one or
  // fire it twice.
  addEvents(*clip, {{0.0f, "0"}, {0.5f, ".5"}, {1.0f, "1"}});
  rig.anim->AddClip(clip);
  rig.listen({"0", ".5", "1"});
  // A backward run has to begin at the end of the clip. Play keeps the time set here, so the first
  // event met is "1".
  if (pass.speed < 0) (*rig.anim)["Clip"]->setNormalizedTime(1);
  (*rig.anim)["Clip"]->setSpeed(pass.speed);
  ASSERT_TRUE(rig.anim->Play("Clip"));
  for (int i = 0; i < steps.frames; ++i) rig.world.step(steps.dt);
  EXPECT_EQ(joined(rig.listener->log), pass.expected);
}

// Each wrap case runs with each frame length, 18 tests in all. A loop fires both "1" and "0" at
// the seam, as the end of one pass and the start of the next, while PingPong fires the event at a
// turning point once. Quarter steps land exactly on the events; steps of 0.3 s jump over them, as
// from 0.9 to 1.2 s across the seam.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipEventPasses,
    ::testing::Combine(::testing::Values(PassCase{"Once", WrapMode::Once, 1, "0 .5 1"},
                                         PassCase{"OnceBackwards", WrapMode::Once, -1, "1 .5 0"},
                                         PassCase{"ClampForever", WrapMode::ClampForever, 1, "0 .5 1"},
                                         PassCase{"Loop", WrapMode::Loop, 1, "0 .5 1 0 .5 1 0 .5"},
                                         PassCase{"LoopBackwards", WrapMode::Loop, -1, "1 .5 0 1 .5 0 1 .5"},
                                         PassCase{"PingPong", WrapMode::PingPong, 1, "0 .5 1 .5 0 .5"}),
                       ::testing::Values(StepCase{"Frames60", kFrame, 160}, StepCase{"Quarter", 0.25f, 11},
                                         StepCase{"BigStep", 0.3f, 9})),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
    });

TEST(Animation, EventsFireOnTimeWithoutAWindow) {
  Rig rig;
  auto clip = hold("KRV_attack", 2.0f, 0);
  addEvents(*clip, {{0.7f, "CameraSmash"}});
  rig.anim->AddClip(clip);
  rig.listen({"CameraSmash"});
  rig.anim->Play("KRV_attack");
  run(rig.world, 1.0f);
  ASSERT_EQ(rig.listener->times.size(), 1u);
  EXPECT_NEAR(rig.listener->times[0], 0.7, kFrame + 1e-6);
  EXPECT_GE(rig.listener->times[0], 0.7 - 1e-6) << "never early";
}

TEST(Animation, OneShotEndsExactlyItsLengthAfterPlay) {
  // A routine that starts a clip in Update and waits its length sees the clip end in the same frame.
  struct Starter : Component {
    // -1 means not seen yet, and keeps LateUpdate from overwriting the first frame in which the
    // clip was found stopped.
    long endedFrame = -1, waitedFrame = -1;
    bool started = false;
    engine::Routine Attack() {
      auto* a = gameObject().GetComponent<Animation>();
      a->Play("KRV_attack");
      started = true;
      co_await engine::WaitForSeconds{a->clipLength("KRV_attack")};
      waitedFrame = world().time().frameCount();
    }
    void Update() override {
      // Starts a few frames in, from inside Update, so that Play and the wait begin at the same
      // point of the same frame.
      if (world().time().frameCount() == 6) StartRoutine("Attack", Attack());
    }
    // Looks after Update, when the frame's routines and animation have had their turn; an earlier
    // look could see the clip's end one frame late.
    void LateUpdate() override {
      if (started && endedFrame < 0 &&
          !gameObject().GetComponent<Animation>()->IsPlaying("KRV_attack")) {
        endedFrame = world().time().frameCount();
      }
    }
  };
  Rig rig;
  rig.anim->AddClip(hold("KRV_attack", 1.5f, 0, WrapMode::Once));
  auto* s = rig.root->AddComponent<Starter>();
  run(rig.world, 2.0f);
  // Without this check the test would pass if neither thing happened, with both frames still -1.
  ASSERT_GT(s->waitedFrame, 0);
  EXPECT_EQ(s->endedFrame, s->waitedFrame);
}

TEST(Animation, CrossFadeBlendsWeightsOverTheFadeTime) {
  Rig rig;
  rig.anim->AddClip(hold("KRV_Camera_Idle", 1.0f, 0, WrapMode::Loop));
  rig.anim->AddClip(hold("KRV_Step", 1.0f, 1, WrapMode::Loop));
  rig.anim->Play("KRV_Camera_Idle");
  run(rig.world, 0.5f);
  EXPECT_FLOAT_EQ(rig.x(), 0.0f);
  ASSERT_TRUE(rig.anim->CrossFade("KRV_Step"));  // the default fade, 0.3 s
  auto* idle = (*rig.anim)["KRV_Camera_Idle"];
  auto* step = (*rig.anim)["KRV_Step"];
  EXPECT_TRUE(rig.anim->IsPlaying("KRV_Step"));
  EXPECT_NEAR(step->weight(), 0.0f, 1e-6f) << "fades in from nothing";
  // 9 of the fade's 18 frames: both weights are 0.5, and x is 0.5 * 0 + 0.5 * 1 = 0.5.
  run(rig.world, 0.15f);
  EXPECT_NEAR(step->weight(), 0.5f, 0.01f);
  EXPECT_NEAR(idle->weight(), 0.5f, 0.01f);
  EXPECT_NEAR(rig.x(), 0.5f, 0.01f);
  EXPECT_TRUE(rig.anim->IsPlaying("KRV_Camera_Idle")) << "still playing while it fades out";
  // One frame beyond the 0.3 s, so rounding in the summed frame times can't leave the fade just
  // short of its end.
  run(rig.world, 0.15f + kFrame);
  EXPECT_FLOAT_EQ(step->weight(), 1.0f);
  EXPECT_FALSE(rig.anim->IsPlaying("KRV_Camera_Idle"));
  EXPECT_EQ(idle->time(), 0.0f) << "a faded-out clip is rewound";
  EXPECT_FLOAT_EQ(rig.x(), 1.0f);
}

TEST(Animation, CrossFadeDefaultFadeAndFromRest) {
  Rig rig;
  // The rest pose differs from the clip's x of 0, so the blend shows: at half weight x is 4 * 0.5
  // + 0 * 0.5 = 2.
  rig.holder->transform().setLocalPosition({4, 0, 0});
  rig.anim->AddClip(hold("KRV_die", 2.0f, 0, WrapMode::ClampForever));
  rig.anim->CrossFade("KRV_die");  // nothing playing: fades from the current pose
  run(rig.world, 0.15f);
  EXPECT_NEAR((*rig.anim)["KRV_die"]->weight(), 0.5f, 0.01f);
  EXPECT_NEAR(rig.x(), 2.0f, 0.05f) << "half way, in a straight line from where it was";
  run(rig.world, 0.2f);
  EXPECT_FLOAT_EQ(rig.x(), 0.0f);
}

TEST(Animation, PlayQueuedStartsWhenTheCurrentClipEnds) {
  Rig rig;
  auto start = hold("KRV_start_pray", 1.0f, 1, WrapMode::Once);
  // Rises by 1 a second from 2, so x is 2 plus the clip's time and shows exactly how far the
  // queued clip has got.
  auto idle = ramp("KRV_idle_pray", 2.0f, 2, 4, WrapMode::Loop);
  addEvents(*idle, {{0.0f, "Begin"}});
  rig.anim->AddClip(start);
  rig.anim->AddClip(idle);
  rig.listen({"Begin"});
  rig.anim->CrossFade("KRV_start_pray", 0.1f);
  rig.anim->PlayQueued("KRV_idle_pray");
  run(rig.world, 0.9f);
  EXPECT_TRUE(rig.anim->IsPlaying("KRV_start_pray"));
  EXPECT_FALSE(rig.anim->IsPlaying("KRV_idle_pray"));
  EXPECT_TRUE(rig.listener->log.empty());
  // 54 frames have run and 7 more make 61, one past the first clip's 1 s end. The queued clip must
  // start within that frame and fire its event at time 0, not wait for the next.
  run(rig.world, 0.1f + kFrame);
  EXPECT_FALSE(rig.anim->IsPlaying("KRV_start_pray"));
  ASSERT_TRUE(rig.anim->IsPlaying("KRV_idle_pray"));
  const float t = (*rig.anim)["KRV_idle_pray"]->time();
  EXPECT_GT(t, 0.0f);
  EXPECT_LE(t, kFrame + 1e-4f) << "picks up the time left over in that frame";
  EXPECT_EQ(rig.listener->log, std::vector<std::string>{"Begin"});
  EXPECT_NEAR(rig.x(), 2.0f + t, 1e-3f);
}

TEST(Animation, QueueWaitsForLoopsAndIsClearedByPlay) {
  Rig rig;
  rig.anim->AddClip(hold("Loop", 0.5f, 0, WrapMode::Loop));
  rig.anim->AddClip(hold("Next", 0.5f, 1, WrapMode::Once));
  rig.anim->Play("Loop");
  rig.anim->PlayQueued("Next");
  run(rig.world, 2.0f);
  EXPECT_FALSE(rig.anim->IsPlaying("Next")) << "a looping clip never ends";
  rig.anim->Play("Loop");  // clears the queue
  rig.anim->Stop();
  // With nothing playing, a clip still in the queue would have its chance to start in these 12
  // frames.
  run(rig.world, 0.2f);
  EXPECT_FALSE(rig.anim->isPlaying());
  rig.anim->PlayQueued("Next");  // nothing plays: starts at once
  EXPECT_TRUE(rig.anim->IsPlaying("Next"));
}

// At 1.25 s a loop is 0.25 into its second pass, while PingPong is on its way back at 2 - 1.25 =
// 0.75. Once and Default stop but leave x at the last frame's 1.
struct WrapCase {
  const char* name;
  WrapMode wrap;
  float x;  // at 1.25 s of a 1 s ramp from 0 to 1
  bool playing;
};

class ClipWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClipWrap, PoseAndStateAfterTheEnd) {
  const WrapCase& c = GetParam();
  Rig rig;
  rig.anim->AddClip(ramp("Clip", 1.0f, 0, 1, c.wrap));
  rig.anim->Play("Clip");
  run(rig.world, 1.25f);
  EXPECT_NEAR(rig.x(), c.x, 1e-3f);
  EXPECT_EQ(rig.anim->IsPlaying("Clip"), c.playing);
  if (c.playing) {
    // The time of a playing clip is not wrapped or clamped: it reads 1.25 for Loop, PingPong and
    // ClampForever alike, though their poses differ.
    EXPECT_NEAR((*rig.anim)["Clip"]->normalizedTime(), 1.25f, 1e-3f);
  } else {
    EXPECT_EQ((*rig.anim)["Clip"]->time(), 0.0f) << "a stopped clip is rewound";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ClipWrap,
                         ::testing::Values(WrapCase{"OnceKeepsLastFrame", WrapMode::Once, 1, false},
                                           WrapCase{"DefaultIsOnce", WrapMode::Default, 1, false},
                                           WrapCase{"Loop", WrapMode::Loop, 0.25f, true},
                                           WrapCase{"PingPong", WrapMode::PingPong, 0.75f, true},
                                           WrapCase{"ClampForever", WrapMode::ClampForever, 1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Animation, PlayDoesNotRewindAndABackwardRunReturns) {
  // The elevator: down at speed 1, then from normalised time 1 at speed -1 back up.
  Rig rig;
  rig.anim->AddClip(ramp("KRV_go_down", 2.0f, 0, -10, WrapMode::Once));
  rig.anim->defaultClip = "KRV_go_down";
  auto* s = (*rig.anim)["KRV_go_down"];
  s->setNormalizedTime(0);
  s->setSpeed(1);
  rig.anim->Play();
  run(rig.world, 1.0f);
  rig.anim->Play("KRV_go_down");  // already playing: carries on
  // 60 + 61 frames pass the 2 s end only if the second Play kept the time. Had it rewound, the
  // clip would still be playing with x near -5.
  run(rig.world, 1.0f + kFrame);
  EXPECT_FALSE(rig.anim->isPlaying());
  EXPECT_FLOAT_EQ(rig.x(), -10.0f);
  // The finished clip was rewound to 0, so a run at speed -1 needs its time put back to the end
  // first.
  s->setNormalizedTime(1);
  s->setSpeed(-1);
  rig.anim->Play();
  run(rig.world, 1.0f);
  EXPECT_NEAR(rig.x(), -5.0f, 0.01f);
  run(rig.world, 1.0f + kFrame);
  EXPECT_FALSE(rig.anim->isPlaying());
  EXPECT_FLOAT_EQ(rig.x(), 0.0f);
}

TEST(Animation, TimeScaleZeroFreezesClipsUnlessUnscaled) {
  Rig rig;
  auto clip = ramp("Clip", 1.0f, 0, 1);
  addEvents(*clip, {{0.5f, "Half"}});
  rig.anim->AddClip(clip);
  rig.listen({"Half"});
  rig.anim->Play("Clip");
  run(rig.world, 0.25f);
  // Frames still come while the scale is 0, but they add no scaled time: x stays at 0.25 and the
  // event at 0.5 s waits.
  rig.world.time().setTimeScale(0);
  run(rig.world, 1.0f);
  EXPECT_NEAR(rig.x(), 0.25f, 1e-3f);
  EXPECT_TRUE(rig.listener->log.empty());
  // Takes effect on the clip already playing: 0.25 + 0.5 = 0.75 s, passing the event once. The
  // second spent frozen is not made up.
  rig.anim->unscaledTime = true;
  run(rig.world, 0.5f);
  EXPECT_NEAR(rig.x(), 0.75f, 1e-3f);
  EXPECT_EQ(rig.listener->log.size(), 1u);
}

TEST(Animation, InactiveObjectDoesNotAdvance) {
  Rig rig;
  rig.anim->AddClip(ramp("Clip", 1.0f, 0, 1));
  rig.anim->Play("Clip");
  run(rig.world, 0.25f);
  rig.root->SetActive(false);
  run(rig.world, 0.5f);
  // The clip carries on from 0.25 s, still playing without a new Play; the half second spent
  // inactive does not count.
  rig.root->SetActive(true);
  EXPECT_NEAR((*rig.anim)["Clip"]->time(), 0.25f, 1e-3f);
  run(rig.world, 0.25f);
  EXPECT_NEAR(rig.x(), 0.5f, 1e-3f);
}

TEST(Animation, HandlersOfDestroyedOwnersAreSkippedAndUnknownEventsReportedOnce) {
  Rig rig;
  auto clip = hold("Walk", 0.5f, 0, WrapMode::Loop);
  // In 1 s the 0.5 s loop passes "DoStop" at 0.1 and 0.6 s and "Nobody" at 0.3 and 0.8 s: two
  // calls of the handler, and two unhandled events that must give a single warning.
  addEvents(*clip, {{0.1f, "DoStop"}, {0.3f, "Nobody"}});
  rig.anim->AddClip(clip);
  int stops = 0, routed = 0;
  std::vector<std::string> warnings;
  // The warning is expected, so it goes to the sink below and not to the test's output.
  rig.world.log().setEchoToStderr(false);
  rig.world.log().addSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  auto* owner = rig.root->AddComponent<Component>();
  // The owner ties the handler to that component's life: once the owner is destroyed, the event
  // counts as having no handler.
  rig.anim->AddEventHandler("DoStop", [&] { ++stops; }, owner);
  rig.anim->Play("Walk");
  run(rig.world, 1.0f);
  EXPECT_EQ(stops, 2);
  ASSERT_EQ(warnings.size(), 1u) << "reported once, not every pass";
  EXPECT_NE(warnings[0].find("'Nobody'"), std::string::npos);
  EXPECT_NE(warnings[0].find("Rig"), std::string::npos);

  rig.world.Destroy(owner);
  rig.world.service<engine::AnimationSystem>().setEventRouter([&](GameObject& o, const AnimationEvent& e) {
    EXPECT_EQ(&o, rig.root);
    routed += e.functionName == "Nobody" || e.functionName == "DoStop";
    return true;
  });
  // Two more passes bring two events each, and now neither name has a live handler, hence four
  // calls of the router.
  run(rig.world, 1.0f);
  EXPECT_EQ(stops, 2) << "the destroyed owner's handler is gone";
  EXPECT_EQ(routed, 4) << "events without handlers go to the router";
}

TEST(Animation, HandlerMayChangeTheAnimation) {
  Rig rig;
  auto fall = hold("KRV_dieHole", 0.3f, 0, WrapMode::Once);
  addEvents(*fall, {{0.05f, "PlayFallBody1"}, {0.15f, "PlayFallBody2"}, {0.3f, "OnFinishFall"}});
  rig.anim->AddClip(fall);
  rig.anim->AddClip(hold("KRV_Camera_Idle", 1.0f, 5, WrapMode::Loop));
  std::vector<std::string> log;
  rig.anim->AddEventHandler("PlayFallBody1", [&] { log.push_back("1"); });
  rig.anim->AddEventHandler("PlayFallBody2", [&] { log.push_back("2"); });
  rig.anim->AddEventHandler("OnFinishFall", [&] {
    log.push_back("end");
    // Changes what is playing from inside the event dispatch, in the very frame in which the clip
    // ends, so the dispatch must bear its clips changing under it.
    rig.anim->CrossFade("KRV_Camera_Idle", 0.25f);
  });
  rig.anim->Play("KRV_dieHole");
  // One long frame passes all three events; the handlers still run in order, once.
  rig.world.step(0.32f);
  EXPECT_EQ(joined(log), "1 2 end");
  // A second long step shows that the finished clip's events are not fired again, and it is longer
  // than the 0.25 s fade.
  rig.world.step(0.32f);
  EXPECT_EQ(joined(log), "1 2 end");
  EXPECT_TRUE(rig.anim->IsPlaying("KRV_Camera_Idle"));
  run(rig.world, 0.5f);
  EXPECT_FLOAT_EQ(rig.x(), 5.0f);
  EXPECT_EQ(joined(log), "1 2 end");
}

TEST(Animation, StopRewindsEverythingAndUnknownClipsAreRefused) {
  Rig rig;
  rig.world.log().setEchoToStderr(false);
  rig.anim->AddClip(ramp("Clip", 1.0f, 0, 1, WrapMode::Loop));
  rig.anim->Play("Clip");
  run(rig.world, 0.4f);
  rig.anim->Stop();
  EXPECT_FALSE(rig.anim->isPlaying());
  EXPECT_EQ((*rig.anim)["Clip"]->time(), 0.0f);
  // Stop rewinds the clip's time to 0 but does not apply the pose at 0, so the object stays at
  // 0.4.
  EXPECT_NEAR(rig.x(), 0.4f, 1e-3f) << "stopping leaves the pose where it was";
  // An unknown name is refused by the return value, or by a null state, so callers can test for a
  // clip without adding it.
  EXPECT_FALSE(rig.anim->Play("KRV_missing"));
  EXPECT_FALSE(rig.anim->CrossFade("KRV_missing"));
  EXPECT_EQ(rig.anim->state("KRV_missing"), nullptr);
  EXPECT_FALSE(rig.anim->Play()) << "no default clip";
}

}  // namespace
