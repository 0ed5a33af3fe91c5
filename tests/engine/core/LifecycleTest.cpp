/*
 * Checks the order in which World calls component hooks, and how it handles activation,
 * destruction, scene loads and lookups. Each Tracer appends its hooks to the vector behind gTrace,
 * which the fixture points at its own trace, and most tests compare that trace with a complete
 * expected list. Scenes come from loader lambdas that create objects directly, so no scene files
 * are read. The final test needs no trace and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Not owned, and null outside a LifecycleTest body. Tracer dereferences it without a check, so a
// world holding Tracers must be gone before TearDown; each test keeps its world as a local for
// that reason.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
 public:
  explicit Tracer(std::string id) : id_(std::move(id)) {}
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    // Off by default, so a test can step several frames and still see just the lifecycle changes
    // in its trace.
    if (traceUpdates) note("Update");
  }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  bool traceUpdates = false;

 private:
  void note(const char* what) { gTrace->push_back(id_ + "." + what); }
  std::string id_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the trace starts out empty.
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(LifecycleTest, SceneLoadAwakensEveryObjectBeforeAnyStart) {
  World world;
  world.setBuildTable({"fixture"});
  world.setSceneLoader([](World& w, const std::string&, std::string&) {
    w.CreateObject("A")->AddComponent<Tracer>("A");
    w.CreateObject("B")->AddComponent<Tracer>("B");
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow("fixture"));
  world.step(1.0f / 60);
  // Grouped by hook rather than by object: B is awake before A is enabled, so an OnEnable or Start
  // may rely on the other objects of the scene having been awakened.
  const std::vector<std::string> expected{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable", "A.Start", "B.Start"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, ActivationRunsEnableHooksAndAwakensLate) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  parent->SetActive(false);
  // The child is active itself but its parent is not, so adding the component runs no hook yet.
  child->AddComponent<Tracer>("C");
  EXPECT_TRUE(trace.empty()) << "an inactive object is not awakened";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  world.step(0.016f);
  parent->SetActive(false);
  // The late activation catches up on Awake before OnEnable, and Start follows in the step.
  // Deactivating again adds OnDisable alone.
  const std::vector<std::string> expected{"C.Awake", "C.OnEnable", "C.Start", "C.OnDisable"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
  World world;
  auto* t = world.CreateObject("A")->AddComponent<Tracer>("A");
  // AddComponent on an active object has already run Awake and OnEnable, so this appends OnDisable
  // before Start had its turn.
  t->setEnabled(false);
  world.step(0.016f);
  // Switched on while the component is disabled, so that a wrongly delivered Update in the next
  // step would show up in the trace.
  t->traceUpdates = true;
  world.step(0.016f);
  t->setEnabled(true);
  world.step(0.016f);
  const std::vector<std::string> expected{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  world.CreateObject("Child", &parent->transform())->AddComponent<Tracer>("C");
  auto* killer = parent->AddComponent<Tracer>("P");
  engine::Ref<GameObject> ref(parent);
  // Gets Awake, OnEnable and Start out of the way, so that after the clear the trace holds nothing
  // but the destruction.
  world.step(0.016f);
  trace.clear();

  killer->traceUpdates = true;
  world.Destroy(parent);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  world.step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.Find("Child", true), nullptr);
  // The doomed parent still gets its Update in this frame. Both objects are then disabled before
  // either is destroyed, parent first each time; the child's Update goes unrecorded because its
  // tracing is off.
  const std::vector<std::string> expected{"P.Update", "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  World world;
  GameObject* o = world.CreateObject("Doomed");
  engine::Ref<GameObject> ref(o);
  world.Destroy(o, 0.5f);
  for (int i = 0; i < 20; ++i) world.step(0.02f);  // 0.4 s
  EXPECT_TRUE(ref);
  // Six more steps bring the total to 26 * 0.02 = 0.52 s, just past the 0.5 s delay.
  for (int i = 0; i < 6; ++i) world.step(0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SingleModeLoadKeepsOnlySurvivors) {
  World world;
  world.setBuildTable({"one", "two"});
  world.setSceneLoader([](World& w, const std::string& name, std::string&) {
    w.CreateObject("Root of " + name);
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow("one"));
  GameObject* keeper = world.CreateObject("Keeper");
  world.DontDestroyOnLoad(keeper);
  std::vector<int> arrived;
  // Added after the first load, so it hears of the second one only and records the single index 1.
  world.AddSceneLoadedListener([&](const engine::SceneInfo& s) { arrived.push_back(s.index); });
  // LoadScene takes an index into the build table, here "two", and queues the switch, while
  // LoadSceneNow switches before it returns.
  ASSERT_TRUE(world.LoadScene(1));
  EXPECT_NE(world.Find("Root of one"), nullptr) << "the switch happens at the end of the frame";
  world.step(0.016f);
  EXPECT_EQ(world.Find("Root of one"), nullptr);
  EXPECT_NE(world.Find("Root of two"), nullptr);
  EXPECT_NE(world.Find("Keeper"), nullptr);
  EXPECT_EQ(world.activeScene().name, "two");
  EXPECT_EQ(arrived, std::vector<int>{1});
}

TEST_F(LifecycleTest, FailedLoadLeavesNothingBehind) {
  World world;
  world.setBuildTable({"broken"});
  world.setSceneLoader([](World& w, const std::string&, std::string& error) {
    // Leaves a half-built scene behind on purpose: the world has to drop this object without
    // running a single hook on it, OnDestroy included.
    w.CreateObject("Half")->AddComponent<Tracer>("H");
    error = "broken on purpose";
    return false;
  });
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow("broken", &error));
  EXPECT_EQ(error, "broken on purpose");
  EXPECT_EQ(world.Find("Half", true), nullptr);
  EXPECT_TRUE(trace.empty()) << "nothing of a failed load is awakened";
}

TEST_F(LifecycleTest, FindByPathTagAndType) {
  World world;
  GameObject* hud = world.CreateObject("HUD");
  GameObject* button = world.CreateObject("ActionButton", &hud->transform());
  button->setTag("Touchable");
  button->AddComponent<Tracer>("B");
  EXPECT_EQ(world.Find("HUD/ActionButton"), button);
  // A bare name also finds an object below the root, so the full path is optional.
  EXPECT_EQ(world.Find("ActionButton"), button);
  EXPECT_EQ(world.FindWithTag("Touchable"), button);
  EXPECT_EQ(button->path(), "HUD/ActionButton");
  EXPECT_NE(world.FindObjectOfType<Tracer>(), nullptr);
  button->SetActive(false);
  EXPECT_EQ(world.Find("HUD/ActionButton"), nullptr);
  // The second argument makes Find include inactive objects; without it, and in FindObjectOfType,
  // they are skipped.
  EXPECT_EQ(world.Find("HUD/ActionButton", true), button);
  EXPECT_EQ(world.FindObjectOfType<Tracer>(), nullptr);
}

}  // namespace

namespace {

// The loader here succeeds for both names, so the refusal comes from the validator alone. The
// running scene must survive it, object and active name alike.
TEST(SceneSwitch, ABrokenSceneLeavesTheRunningOneInPlace) {
  engine::World world;
  world.log().setEchoToStderr(false);
  world.setBuildTable({"good", "broken"});
  world.setSceneLoader([](engine::World& w, const std::string& name, std::string&) {
    w.CreateObject("Root of " + name);
    return true;
  });
  world.setSceneValidator([](const std::string& name, std::string& error) {
    if (name == "broken") error = "broken.json: object 'X', field 'y': unknown field";
    return name != "broken";
  });
  ASSERT_TRUE(world.LoadSceneNow("good"));
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow("broken", &error));
  EXPECT_NE(error.find("unknown field"), std::string::npos);
  EXPECT_NE(world.Find("Root of good"), nullptr);
  EXPECT_EQ(world.activeScene().name, "good");
}

}  // namespace
