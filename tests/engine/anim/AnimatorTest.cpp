/*
 * Steps a small world and checks the animator through two visible results: the name of its current
 * state and the local x that clips write to a child object. Character builds the scene most tests
 * share, with three states whose x ranges differ, so a position tells which clip is playing and
 * how far it has got. Each test builds its own world, so parameters, triggers and transitions do
 * not carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestClips.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::World;
using engine::WrapMode;
using animtest::addEvents;
using animtest::hold;
using animtest::kFrame;
using animtest::ramp;
using animtest::run;

// The world must stay the first member: members are initialised in declaration order, and the
// initialisers of root and holder call into it.
struct Character {
  World world;
  GameObject* root = world.CreateObject("Ysolde");
  GameObject* holder = world.CreateObject("Holder", &root->transform());
  Animator* animator = nullptr;
  Character() {
    // The batch keeps the animator from waking until its states and defaultState are filled in.
    // That is how Idle becomes current without a call to Play.
    world.beginLoadBatch();
    animator = root->AddComponent<Animator>();
    animator->AddState("Idle", hold("KRV_idle1", 1.0f, 0, WrapMode::Loop));
    animator->AddState("Walk", ramp("KRV_walk", 1.0f, 0, 1, WrapMode::Loop));
    animator->AddState("Open", ramp("KRV_open", 1.0f, 5, 6, WrapMode::Once));
    animator->defaultState = "Idle";
    world.endLoadBatch();
  }
  float x() const { return holder->transform().localPosition().x; }
};

TEST(AnimatorTest, DefaultStatePlayAndSpeed) {
  Character c;
  EXPECT_EQ(c.animator->currentStateName(), "Idle");
  ASSERT_TRUE(c.animator->Play("Walk"));
  c.animator->speed = 2;  // the speed controller's multiplier
  // At speed 2, 0.25 s of world time moves the clip 0.5 s, and Walk goes from x 0 to 1 in one
  // second, so x is 0.5.
  run(c.world, 0.25f);
  EXPECT_NEAR(c.x(), 0.5f, 1e-3f);
  EXPECT_TRUE(c.animator->IsInState("Walk"));
  c.animator->Play("Walk");  // the current state goes on
  // Another 0.15 s at speed 2 adds 0.3 to the 0.5 already reached. Had Play restarted the clip, x
  // would be 0.3 here.
  run(c.world, 0.15f);
  EXPECT_NEAR(c.x(), 0.8f, 1e-3f);
  c.animator->Play("Walk", 0);  // an explicit time restarts it
  EXPECT_NEAR(c.animator->currentState()->normalizedTime(), 0.0f, 1e-6f);
  c.world.log().setEchoToStderr(false);
  // No state of this name was added, so Play returns false and Walk stays current.
  EXPECT_FALSE(c.animator->Play("Run"));
  EXPECT_EQ(c.animator->currentStateName(), "Walk");
}

TEST(AnimatorTest, OneShotStateHoldsItsLastFrame) {
  Character c;
  c.animator->Play("Open");
  // Two seconds on a one-second clip: x stops at 6, the end of the ramp, while the normalized time
  // goes on counting to 2.
  run(c.world, 2.0f);
  EXPECT_TRUE(c.animator->IsInState("Open"));
  EXPECT_FLOAT_EQ(c.x(), 6.0f);
  EXPECT_NEAR(c.animator->currentState()->normalizedTime(), 2.0f, 1e-3f);
}

TEST(AnimatorTest, ParametersByName) {
  Character c;
  c.animator->SetBool("walking", true);
  c.animator->SetFloat("speed", 1.5f);
  c.animator->SetInteger("variant", 3);
  EXPECT_TRUE(c.animator->GetBool("walking"));
  EXPECT_FLOAT_EQ(c.animator->GetFloat("speed"), 1.5f);
  EXPECT_EQ(c.animator->GetInteger("variant"), 3);
  EXPECT_FALSE(c.animator->GetBool("never set"));
  // The GetBool just above must not have created the parameter it asked for.
  EXPECT_FALSE(c.animator->HasParameter("never set"));
  c.animator->SetTrigger("open");
  EXPECT_TRUE(c.animator->GetTrigger("open"));
  c.animator->ResetTrigger("open");
  EXPECT_FALSE(c.animator->GetTrigger("open"));
}

TEST(AnimatorTest, TransitionsOnConditionsTriggersAndExitTime) {
  Character c;
  Animator::Transition walk{"Idle", "Walk", {{"walking", Animator::Condition::Mode::If, 0}}, -1, 0.2f};
  Animator::Transition open{"", "Open", {{"open", Animator::Condition::Mode::If, 0}}, -1, 0};
  // With no conditions, the exit time of 1.0 alone decides: Open is left once its one-second clip
  // has played through. The other two transitions pass -1 and depend on their conditions only.
  Animator::Transition back{"Open", "Idle", {}, 1.0f, 0};
  c.animator->AddTransition(walk);
  c.animator->AddTransition(open);
  c.animator->AddTransition(back);
  run(c.world, 0.5f);
  EXPECT_TRUE(c.animator->IsInState("Idle"));
  c.animator->SetBool("walking", true);
  c.world.step(kFrame);
  EXPECT_TRUE(c.animator->IsInState("Walk"));
  // Cleared so that Walk's condition no longer holds when Open later falls back to Idle.
  c.animator->SetBool("walking", false);
  c.animator->SetTrigger("open");
  c.world.step(kFrame);
  EXPECT_TRUE(c.animator->IsInState("Open")) << "from any state";
  EXPECT_FALSE(c.animator->GetTrigger("open")) << "a trigger is used up";
  run(c.world, 0.5f);
  EXPECT_TRUE(c.animator->IsInState("Open")) << "waits for its exit time";
  // The two half seconds add up to the exit time, and the extra frame carries the state past it.
  run(c.world, 0.5f + kFrame);
  EXPECT_TRUE(c.animator->IsInState("Idle"));
}

TEST(AnimatorTest, ClipEventsReachHandlers) {
  World world;
  auto* o = world.CreateObject("Mover");
  auto* animator = o->AddComponent<Animator>();
  auto walk = hold("KRV_walk", 0.5f, 0, WrapMode::Loop);
  addEvents(*walk, {{0.1f, "DoStop"}, {0.35f, "DoContinue"}});
  animator->AddState("Walk", walk);
  std::vector<std::string> log;
  animator->AddEventHandler("DoStop", [&] { log.push_back("stop"); });
  animator->AddEventHandler("DoContinue", [&] { log.push_back("go"); });
  animator->Play("Walk");
  // One second covers the 0.5 s loop twice, so events are due at 0.1, 0.35, 0.6 and 0.85 s.
  run(world, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "go", "stop", "go"}));
}

}  // namespace
