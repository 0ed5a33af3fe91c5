/*
 * Checks scene content from two sides: the order of the game's build table, and the engine's own
 * components loaded from a fixture scene and run for half a second. Both tests register component
 * types, read the library's index and install the library in a world before they ask it anything.
 * The component test then reads state through the registry as JSON and drives the button and
 * slider by operation name, watching the effect on a door they are bound to. It is compiled only
 * when physics, UI, rendering, audio, navigation and animation are all present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixtureComponents.h"
#include "engine/core/World.h"
#ifdef GRELL_SCENE_HAS_ANIM
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationSystem.h"
#endif
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"

namespace {

using engine::ComponentRegistry;
using engine::SceneLibrary;
using engine::World;

// The game's own scene files: the build table they declare. Loading them
// needs the game's components as well and is tested with the whole catalog.
class ContentScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::registerEngineComponents(registry);
    std::string error;
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    world.log().setEchoToStderr(false);
    library.install(world);
  }

  // The library is constructed from the registry, so the registry has to be declared first.
  // Members are destroyed in reverse, which also makes it outlive the library and the world.
  ComponentRegistry registry;
  SceneLibrary library{registry, SceneLibrary::contentFolders(GRELL_CONTENT_DIR)};
  World world;
};

TEST_F(ContentScenesTest, BuildTableIsTheGamesSceneTable) {
  const std::vector<std::string> expected{"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"};
  EXPECT_EQ(library.buildTable(), expected);
  EXPECT_EQ(world.buildTable(), expected);
  // A scene's index is its position in the table, counted from 0, so reordering the table changes
  // what a load by number brings up.
  EXPECT_EQ(world.sceneIndexOf("KRV_School Scene"), 4);
  // A scene file can be known to the library without being in the build table. It then has a file
  // but no index, and the lookup gives -1.
  EXPECT_TRUE(library.sceneFile("SchoolSceneMenu").has_value());
  EXPECT_EQ(world.sceneIndexOf("SchoolSceneMenu"), -1);
}

#if defined(GRELL_SCENE_HAS_PHYSICS) && defined(GRELL_SCENE_HAS_UI) && defined(GRELL_SCENE_HAS_RENDER) && \
    defined(GRELL_SCENE_HAS_AUDIO) && defined(GRELL_SCENE_HAS_NAV) && defined(GRELL_SCENE_HAS_ANIM)
// The engine's components load from a file, run, and answer inspect, set and call.
TEST(EngineComponentsTest, LoadFromSceneFilesAndRun) {
  ComponentRegistry registry;
  engine::registerEngineComponents(registry);
  scenetest::registerFixtureComponents(registry);
  const std::string scenes = std::string(GRELL_TEST_DATA_DIR) + "/scenes";
  SceneLibrary library(registry, {scenes, scenes + "/prefabs"});
  std::string error;
  ASSERT_TRUE(library.loadIndex(&error)) << error;
  World world;
  world.log().setEchoToStderr(false);
  library.install(world);
  // A clip whose events call operations by name: one without an argument, one with the float.
  auto wave = std::make_shared<engine::AnimationClip>("fixture_wave");
  // Both events lie inside the 0.2 second clip, and the 30 steps below cover 0.5 seconds, so each
  // has had time to fire.
  wave->setLength(0.2f);
  wave->addEvent({0.05f, "Open", "", 0, 0});
  wave->addEvent({0.1f, "Nudge", "", 5, 0});
  world.service<engine::AnimationSystem>().clips().add(wave);
  engine::routeAnimationEventsToOperations(world, registry);
  ASSERT_TRUE(world.LoadSceneNow("fixture_engine", &error)) << error;
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);

  // Looks among inactive objects too and returns null JSON when the object or component is
  // missing, so a broken scene fails the comparison instead of crashing the test.
  auto fields = [&](const char* path, const char* type) {
    engine::GameObject* object = world.Find(path, true);
    engine::Component* component = object ? registry.findComponent(*object, type) : nullptr;
    return component ? registry.inspect(*component) : nlohmann::json();
  };
  // A layer mask holds one bit per layer: layers 0 and 8 give 1 + 256 = 257.
  EXPECT_EQ(fields("Camera", "Camera")["cullingMask"], 1 + (1 << 8));
  EXPECT_EQ(fields("Camera", "Camera")["clearFlags"], "Depth");
  EXPECT_EQ(fields("Lamp", "Light")["type"], "Spot");
  EXPECT_EQ(fields("Floor", "MeshRenderer")["material.texture"], "Tiles");
  EXPECT_EQ(fields("Crate", "Rigidbody")["collisionDetectionMode"], "Discrete");
  // A reference is inspected as the target's object path and component type, not as a pointer.
  EXPECT_EQ(fields("Shutter", "HingeJoint")["connectedBody"], nlohmann::json({{"object", "Crate"}, {"component", "Rigidbody"}}));
  EXPECT_EQ(fields("Speaker", "AudioSource")["volume"], 0.5);
  EXPECT_EQ(fields("Speaker", "AudioSource")["loop"], true);
  EXPECT_EQ(fields("HUD/Label", "Text")["text"], "Hello");
  EXPECT_EQ(fields("HUD/Play", "Button")["onClick"], nlohmann::json({"Gate FixtureDoor.Open"}));
  EXPECT_EQ(fields("HUD/Volume", "Slider")["value"], 4) << "the range is set before the value";
  EXPECT_LT(world.Find("Crate")->transform().position().y, 2.0f) << "the crate falls under gravity";

  auto* waver = world.Find("Waver")->GetComponent<scenetest::FixtureDoor>();
  EXPECT_EQ(waver->opened, 1) << "the clip event called the operation once";
  // Nudge adds the event's 5 to the door's default 90. A clip that fired again would have left 100
  // here and a higher count above.
  EXPECT_FLOAT_EQ(waver->openAngle, 95) << "with the event's float";
  EXPECT_EQ(fields("Waver", "Animation")["clipNames"], nlohmann::json({"fixture_wave"}));

  auto* gate = world.Find("Gate")->GetComponent<scenetest::FixtureDoor>();
  engine::Component* button = registry.findComponent(*world.Find("HUD/Play"), "Button");
  // Pressing through the registry runs the onClick binding inspected above, so the gate counts one
  // opening.
  ASSERT_TRUE(registry.call(*button, "Press", nlohmann::json::array(), &error)) << error;
  EXPECT_EQ(gate->opened, 1);
  engine::Component* slider = registry.findComponent(*world.Find("HUD/Volume"), "Slider");
  ASSERT_TRUE(registry.call(*slider, "SetValue", {7}, &error)) << error;
  // The default 90 plus the 7 gives 97. Had loading the slider at 4 also reached the gate, the
  // angle would be higher.
  EXPECT_FLOAT_EQ(gate->openAngle, 97) << "the slider passes its value to the bound call";
  ASSERT_TRUE(registry.set(*slider, "value", 2, &error)) << error;
  // A handler call for the new value 2 would have moved the angle on from 97.
  EXPECT_FLOAT_EQ(gate->openAngle, 97) << "set writes without calling the handlers";
}
#endif

}  // namespace
