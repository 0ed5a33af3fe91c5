/*
 * Checks which enter, stay and exit events trigger colliders deliver, to which side and in which
 * step. Recorder components collect the callbacks as strings that carry the other object's name,
 * and the tests compare those lists after stepping a Scene a known number of times. TriggerScene
 * drives one ball through one zone, and TriggerEnding reuses that run to end the overlap in
 * different ways. ParkedInTrigger covers bodies that stand still and are then moved. The remaining
 * tests each build a Scene of their own. Positions are chosen so that the step of each enter and
 * exit can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

// A 2 m trigger cube at the origin and a kinematic ball (radius 0.25) that
// the test carries through it along X by its transform, 0.3 m per step from
// x = -3.1: it overlaps from x = -1.0 to x = 1.1 (8 steps) and leaves at 1.4.
class TriggerScene : public ::testing::Test {
 protected:
  // Both recorders are attached before the first step, while the ball is still outside, so neither
  // can miss the enter.
  void SetUp() override {
    zone = s.trigger("Zone", {0, 0, 0}, {2, 2, 2});
    zoneLog = zone->AddComponent<Recorder>();
    mover = s.ball("Mover", {-3.1f, 0, 0});
    mover->isKinematic = true;
    moverLog = mover->gameObject().AddComponent<Recorder>();
  }
  // The ball is moved first and stepped second, so each step judges the new position: after n
  // steps in total x is -3.1 + 0.3n. Calls add up, so advance(6) and then advance(9) end at x =
  // 1.4.
  void advance(int stepsToTake) {
    for (int i = 0; i < stepsToTake; ++i) {
      Vec3 p = mover->transform().position();
      p.x += 0.3f;
      mover->transform().setPosition(p);
      s.steps(1);
    }
  }
  Scene s;
  // These raw pointers refer to objects made through s. They may be used only while the object or
  // component still exists, which matters in tests that destroy something.
  GameObject* zone = nullptr;
  Recorder* zoneLog = nullptr;
  engine::Rigidbody* mover = nullptr;
  Recorder* moverLog = nullptr;
};

TEST_F(TriggerScene, EnterStayEveryStepThenExitOnBothSides) {
  advance(6);
  EXPECT_TRUE(zoneLog->events.empty()) << "x = -1.3 is still outside";
  // Steps 7 to 15: step 7 (x = -1.0) enters, steps 8 to 14 stay, which makes the seven stays
  // below, and step 15 (x = 1.4) exits because the ball's near edge, 1.15, is past the face at 1.
  advance(9);
  Events expected{"TriggerEnter Mover"};
  for (int i = 0; i < 7; ++i) expected.push_back("TriggerStay Mover");
  expected.push_back("TriggerExit Mover");
  EXPECT_EQ(zoneLog->events, expected);
  ASSERT_EQ(moverLog->events.size(), expected.size());
  EXPECT_EQ(moverLog->events.front(), "TriggerEnter Zone");
  EXPECT_EQ(moverLog->events.back(), "TriggerExit Zone");
  advance(3);
  EXPECT_EQ(zoneLog->events.size(), expected.size()) << "nothing once it has left";
}

// Whether anybody on an object listens is kept with its components: one
// added mid-stay hears the rest of the stay, one destroyed hears no more, and
// an object left with none is skipped.
TEST_F(TriggerScene, ListenersAddedAndRemovedMidStayHearJustTheirShare) {
  GameObject* quiet = s.trigger("Quiet", {0, 0, 0}, {2, 2, 2});
  advance(9);  // x = -0.4: inside both for two steps
  auto* late = quiet->AddComponent<Recorder>();
  // Steps 10 and 11, x = -0.1 and 0.2. The enter came at step 7, before this recorder existed, so
  // it hears two stays and no enter made up for it.
  advance(2);
  EXPECT_EQ(late->events, (Events{"TriggerStay Mover", "TriggerStay Mover"}));
  s.world.Destroy(late);
  // Step 12, x = 0.5, runs while Quiet has no recorder at all. The overlap must still be tracked,
  // or the recorder added next would get an enter or miss the exit.
  advance(1);
  auto* last = quiet->AddComponent<Recorder>();
  // Steps 13 to 18: stays at x = 0.8 and 1.1, the exit at 1.4, then three silent steps, so the
  // exit is still the last event.
  advance(6);
  ASSERT_FALSE(last->events.empty());
  EXPECT_EQ(last->events.back(), "TriggerExit Mover");
  // The ball's own log also holds the events for Zone, so the exit from Quiet is counted rather
  // than the whole list compared. Coming and going listeners on Quiet must not cost or double it.
  EXPECT_EQ(std::count(moverLog->events.begin(), moverLog->events.end(), "TriggerExit Quiet"), 1);
}

// One way to end an overlap, and which side must hear the exit. The action takes the base fixture
// because TriggerEnding, which needs this type as its parameter, is declared only afterwards.
struct EndCase {
  const char* name;
  std::function<void(TriggerScene&)> end;
  bool zoneHearsExit;
  bool moverHearsExit;
};

// The actions in the case table are lambdas outside the fixture and cannot reach its protected
// members, so these public accessors hand them out. The downcast in the lambdas holds because only
// TriggerEnding tests run them.
class TriggerEnding : public TriggerScene, public ::testing::WithParamInterface<EndCase> {
 public:
  GameObject* zoneObject() const { return zone; }
  engine::Rigidbody* moverBody() const { return mover; }
  Scene& scene() { return s; }
};

TEST_P(TriggerEnding, LeavingTheWorldEndsTheOverlapWithAnExit) {
  advance(9);  // inside, x = -0.4
  ASSERT_EQ(zoneLog->events.back(), "TriggerStay Mover");
  const std::size_t zoneBefore = zoneLog->events.size();
  const std::size_t moverBefore = moverLog->events.size();
  // Taken before the overlap is ended, since one case destroys the ball together with its
  // recorder. From then on moverLog may be read only if this reference still tests true.
  const engine::Ref<Recorder> moverRecorder(moverLog);
  GetParam().end(*this);
  // Plain steps instead of advance: the ball rests at x = -0.4, well inside, so an exit can come
  // only from the action, and a destroyed ball is not touched.
  s.steps(3);
  const bool moverAlive = static_cast<bool>(moverRecorder);
  // Each side that is still active hears exactly one exit, as its last event;
  // a destroyed object lives (and overlaps) until the end of its frame.
  auto check = [](const Events& all, std::size_t before, bool hears, const std::string& exit) {
    const Events after(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), exit), hears ? 1 : 0) << exit;
    // The count above does not stop the test when it fails, so back() is guarded against an empty
    // list.
    if (hears && !after.empty()) {
      EXPECT_EQ(after.back(), exit);
    }
    for (const std::string& e : after) EXPECT_TRUE(e == exit || e.starts_with("TriggerStay")) << e;
  };
  check(zoneLog->events, zoneBefore, GetParam().zoneHearsExit, "TriggerExit Mover");
  if (moverAlive) {
    check(moverLog->events, moverBefore, GetParam().moverHearsExit, "TriggerExit Zone");
  } else {
    // A destroyed recorder cannot be asked, so its case must be one that expects no exit on that
    // side.
    EXPECT_FALSE(GetParam().moverHearsExit);
  }
}

// The two flags are zoneHearsExit and moverHearsExit. A side whose object is deactivated or
// destroyed hears nothing, while disabling a collider or making it solid leaves both objects
// active, so both hear the exit.
INSTANTIATE_TEST_SUITE_P(
    Endings, TriggerEnding,
    ::testing::Values(
        EndCase{"MoverDeactivated", [](TriggerScene& fixture) {
                  static_cast<TriggerEnding&>(fixture).moverBody()->gameObject().SetActive(false);
                }, true, false},
        EndCase{"MoverDestroyed", [](TriggerScene& fixture) {
                  auto& e = static_cast<TriggerEnding&>(fixture);
                  e.scene().world.Destroy(&e.moverBody()->gameObject());
                }, true, false},
        EndCase{"MoverColliderDisabled", [](TriggerScene& fixture) {
                  static_cast<TriggerEnding&>(fixture).moverBody()->gameObject().GetComponent<engine::SphereCollider>()->setEnabled(false);
                }, true, true},
        EndCase{"ZoneDeactivated", [](TriggerScene& fixture) {
                  static_cast<TriggerEnding&>(fixture).zoneObject()->SetActive(false);
                }, false, true},
        EndCase{"ZoneColliderDisabled", [](TriggerScene& fixture) {
                  static_cast<TriggerEnding&>(fixture).zoneObject()->GetComponent<engine::BoxCollider>()->setEnabled(false);
                }, true, true},
        EndCase{"ZoneTurnedSolid", [](TriggerScene& fixture) {
                  static_cast<TriggerEnding&>(fixture).zoneObject()->GetComponent<engine::BoxCollider>()->isTrigger = false;
                }, true, true}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(TriggerScene, ExitOnDeactivationComesAtOnceAndReentryEntersAgain) {
  advance(9);
  mover->gameObject().SetActive(false);
  EXPECT_EQ(zoneLog->events.back(), "TriggerExit Mover") << "delivered inside SetActive, before any step";
  mover->gameObject().SetActive(true);
  // The ball is still at x = -0.4, but the earlier overlap was closed by its exit, so this step
  // must open a new one with an enter, not go on with a stay.
  s.steps(1);
  EXPECT_EQ(zoneLog->events.back(), "TriggerEnter Mover");
}

// A kinematic body parked in a trigger keeps its overlap step after step
// without it being worked out again; the step after it is moved, the overlap
// is judged anew. The trigger is turned 45 degrees, so the spot the body moves
// to is inside the trigger's bounding box but outside the trigger itself.
struct ParkedMove {
  const char* name;
  std::function<void(engine::Rigidbody&, const Vec3&)> move;
};

class ParkedInTrigger : public ::testing::TestWithParam<ParkedMove> {};

TEST_P(ParkedInTrigger, StaysWhileStillAndExitsTheStepAfterMovingOut) {
  Scene s;
  GameObject* zone = s.trigger("Zone", {0, 0, 0}, {2, 2, 2});
  zone->transform().setEulerAngles({0, 45, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  engine::Rigidbody* body = s.ball("Parked", {0, 0, 0});
  body->isKinematic = true;
  s.steps(10);
  Events expected{"TriggerEnter Parked"};
  for (int i = 0; i < 9; ++i) expected.push_back("TriggerStay Parked");
  EXPECT_EQ(zoneLog->events, expected);

  zoneLog->events.clear();
  // The turned cube's face lies 1 m out along this diagonal and the target about 1.56 m, so the
  // ball of radius 0.25 clears it by about 0.3. The bounding box reaches 1.41 on X and Z, so 1.1
  // is still within it.
  GetParam().move(*body, {1.1f, 0, 1.1f});
  s.steps(3);
  // An exit that came a step late would show up here as a stay before it.
  EXPECT_EQ(zoneLog->events, (Events{"TriggerExit Parked"}));

  zoneLog->events.clear();
  GetParam().move(*body, {0.3f, 0, 0.3f});
  s.steps(2);
  EXPECT_EQ(zoneLog->events, (Events{"TriggerEnter Parked", "TriggerStay Parked"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ParkedInTrigger,
    ::testing::Values(ParkedMove{"Transform", [](engine::Rigidbody& rb, const Vec3& p) { rb.transform().setPosition(p); }},
                      ParkedMove{"MovePosition", [](engine::Rigidbody& rb, const Vec3& p) { rb.MovePosition(p); }}),
    [](const ::testing::TestParamInfo<ParkedMove>& param) { return std::string(param.param.name); });

TEST(Trigger, StaticCollidersNeverTriggerEachOther) {
  Scene s;
  GameObject* zone = s.trigger("Zone", {0, 0, 0}, {2, 2, 2});
  auto* log = zone->AddComponent<Recorder>();
  GameObject* crate = s.box("StaticCrate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  s.steps(3);
  // The crate now spans -0.05 to 0.45 on X, still inside the zone, so the silence is not due to a
  // lack of overlap.
  crate->transform().setPosition({0.2f, 0, 0});  // moved by hand, still no body
  s.steps(3);
  EXPECT_TRUE(log->events.empty());
}

TEST(Trigger, CharacterControllerIsSeenByTriggers) {
  Scene s;
  s.ground();
  GameObject* zone = s.trigger("Door", {0, 1, 2}, {2, 2, 1});
  auto* log = zone->AddComponent<Recorder>();
  GameObject* player = s.world.CreateObject("Player");
  player->setTag("Player");
  player->transform().setPosition({0, 0.8f, 0});
  auto* cc = player->AddComponent<engine::CharacterController>();
  cc->radius = 0.3f;
  cc->height = 1.35f;
  // The moves add up to 3 m along Z. The door spans 1.5 to 2.5, so with radius 0.3 the player is
  // clear of it beyond 2.8 and the exit falls within the loop. The ground is needed: the downward
  // part alone would sink the player 6 m, beneath the door.
  for (int i = 0; i < 60; ++i) {
    cc->Move({0, -0.1f, 0.05f});
    s.steps(1);
  }
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events.front(), "TriggerEnter Player");
  EXPECT_EQ(log->events.back(), "TriggerExit Player");
}

TEST(Trigger, SolidOrTriggerCanChangeAtRunTime) {
  // A door's colliders turn into triggers while the stalker moves it, and back.
  Scene s;
  s.ground();
  GameObject* leaf = s.box("Leaf", {0, 1, 0}, {2, 0.1f, 2});
  auto* leafCollider = leaf->GetComponent<engine::BoxCollider>();
  leafCollider->isTrigger = true;
  engine::Rigidbody* first = s.ball("First", {0, 2, 0});
  auto* firstLog = first->gameObject().AddComponent<Recorder>();
  s.steps(100);
  EXPECT_NEAR(first->transform().position().y, 0.25f, 0.02f) << "fell through the trigger onto the ground";
  EXPECT_EQ(firstLog->events.front(), "TriggerEnter Leaf");

  leafCollider->isTrigger = false;
  // Off centre by 0.5 but still above the leaf, which reaches 1 m each way. The first ball lies on
  // the ground with its top at 0.5, below the leaf's underside at 0.95, so it does not interfere.
  engine::Rigidbody* second = s.ball("Second", {0.5f, 2, 0.5f});
  s.steps(100);
  EXPECT_NEAR(second->transform().position().y, 1.05f + 0.25f, 0.02f) << "rests on the solid leaf";
}

TEST(Trigger, CallbacksReachTheBodysObjectWhenTheColliderIsAChild) {
  Scene s;
  GameObject* zone = s.trigger("Zone", {0, 0, 0}, {2, 2, 2});
  GameObject* cart = s.world.CreateObject("Cart");
  cart->transform().setPosition({-3, 0, 0});
  auto* rb = cart->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  // The cart has no collider of its own, so what this recorder hears can come only through the
  // wheel's collider and the body on the cart.
  auto* cartLog = cart->AddComponent<Recorder>();
  GameObject* wheel = s.world.CreateObject("Wheel", &cart->transform());
  wheel->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  auto* wheelLog = wheel->AddComponent<Recorder>();
  auto* zoneLog = zone->AddComponent<Recorder>();
  cart->transform().setPosition({0, 0, 0});
  s.steps(1);
  // The zone is told of the collider's object, the wheel, and not of the cart that carries the
  // body.
  EXPECT_EQ(zoneLog->events, Events{"TriggerEnter Wheel"});
  EXPECT_EQ(wheelLog->events, Events{"TriggerEnter Zone"});
  EXPECT_EQ(cartLog->events, Events{"TriggerEnter Zone"});
}

TEST(Trigger, CallbackThatDisablesTheOtherSideStopsItsEvents) {
  // A handler that switches things off mid-delivery must not be followed by
  // events for the pair it ended.
  struct Switcher : engine::Component {
    void OnTriggerEnter(engine::Collider& other) override { other.gameObject().SetActive(false); }
  };
  Scene s;
  GameObject* zone = s.trigger("Zone", {0, 0, 0}, {2, 2, 2});
  auto* zoneLog = zone->AddComponent<Recorder>();
  // The order of these three components is the point of the test: zoneLog hears the enter first,
  // Switcher then deactivates A, and lateLog comes after it. The exit is delivered from within
  // that SetActive, so lateLog gets an exit without ever having had an enter.
  zone->AddComponent<Switcher>();
  auto* lateLog = zone->AddComponent<Recorder>();
  engine::Rigidbody* a = s.ball("A", {-3, 0, 0});
  a->isKinematic = true;
  auto* aLog = a->gameObject().AddComponent<Recorder>();
  a->transform().setPosition({0, 0, 0});
  s.steps(2);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(zoneLog->events, (Events{"TriggerEnter A", "TriggerExit A"}));
  EXPECT_EQ(lateLog->events, Events{"TriggerExit A"}) << "no enter after the pair has ended";
  EXPECT_TRUE(aLog->events.empty()) << "A went inactive before its side was delivered";
}

TEST(Trigger, SceneSwitchEndsOverlapsWithWhatSurvivesIt) {
  Scene s;
  s.world.setBuildTable({"Hall", "Cellar"});
  // Only Hall gets a zone; Cellar loads successfully but empty, so after the switch there is
  // nothing left for the ball to overlap.
  s.world.setSceneLoader([](engine::World& w, const std::string& name, std::string&) {
    if (name == "Hall") {
      GameObject* zone = w.CreateObject("Zone");
      auto* box = zone->AddComponent<engine::BoxCollider>();
      box->size = {2, 2, 2};
      box->isTrigger = true;
    }
    return true;
  });
  ASSERT_TRUE(s.world.LoadSceneNow("Hall"));
  engine::Rigidbody* keeper = s.ball("Keeper", {0, 0, 0});
  keeper->isKinematic = true;
  s.world.DontDestroyOnLoad(&keeper->gameObject());
  auto* log = keeper->gameObject().AddComponent<Recorder>();
  s.steps(2);
  ASSERT_EQ(log->events, (Events{"TriggerEnter Zone", "TriggerStay Zone"}));
  ASSERT_TRUE(s.world.LoadSceneNow("Cellar"));
  // Checked before any further step: the exit must arrive during the load itself, while Zone is
  // being removed.
  EXPECT_EQ(log->events.back(), "TriggerExit Zone");
  s.steps(3);
  EXPECT_EQ(log->events.size(), 3u);
  // Just the ball's collider is left, so the zone's was taken out of the physics side along with
  // its scene.
  EXPECT_EQ(s.physics->colliderCount(), 1);
}

}  // namespace
}  // namespace physics_test
