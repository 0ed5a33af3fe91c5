#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixtureComponents.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"

namespace {

using engine::ComponentRegistry;
using engine::SceneLibrary;
using engine::World;

// The game's own scene files: the build table they declare, and that each
// of them loads and runs with the engine's components registered.
class ContentScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::registerEngineComponents(registry);
    std::string error;
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    world.log().setEchoToStderr(false);
    library.install(world);
  }

  ComponentRegistry registry;
  SceneLibrary library{registry, SceneLibrary::contentFolders(GRELL_CONTENT_DIR)};
  World world;
};

TEST_F(ContentScenesTest, BuildTableIsTheGamesSceneTable) {
  const std::vector<std::string> expected{"Boot", "StartMenu", "MainMenu", "KRV_Intro", "KRV_School Scene"};
  EXPECT_EQ(library.buildTable(), expected);
  EXPECT_EQ(world.buildTable(), expected);
  EXPECT_EQ(world.sceneIndexOf("KRV_School Scene"), 4);
  EXPECT_TRUE(library.sceneFile("SchoolSceneMenu").has_value());
  EXPECT_EQ(world.sceneIndexOf("SchoolSceneMenu"), -1);
}

TEST_F(ContentScenesTest, EverySceneLoadsAndRunsAndTheGameSwitchesBetweenThem) {
  std::vector<std::string> loaded;
  world.AddSceneLoadedListener([&](const engine::SceneInfo& s) { loaded.push_back(std::to_string(s.index) + ":" + s.name); });
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("Boot", &error)) << error;
  for (int index = 1; index <= 4; ++index) {
    ASSERT_TRUE(world.LoadScene(index));
    world.step(1.0f / 60);
    EXPECT_EQ(world.activeScene().index, index);
    EXPECT_FALSE(world.roots().empty());
  }
  ASSERT_TRUE(world.LoadScene("SchoolSceneMenu"));
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  EXPECT_NE(world.Find("SchoolSceneMenu"), nullptr);
  const std::vector<std::string> expected{"0:Boot",      "1:StartMenu",        "2:MainMenu",
                                          "3:KRV_Intro", "4:KRV_School Scene", "-1:SchoolSceneMenu"};
  EXPECT_EQ(loaded, expected);
}

#if defined(GRELL_SCENE_HAS_PHYSICS) && defined(GRELL_SCENE_HAS_UI) && defined(GRELL_SCENE_HAS_RENDER) && \
    defined(GRELL_SCENE_HAS_AUDIO) && defined(GRELL_SCENE_HAS_NAV)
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
  ASSERT_TRUE(world.LoadSceneNow("fixture_engine", &error)) << error;
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);

  auto fields = [&](const char* path, const char* type) {
    engine::GameObject* object = world.Find(path, true);
    engine::Component* component = object ? registry.findComponent(*object, type) : nullptr;
    return component ? registry.inspect(*component) : nlohmann::json();
  };
  EXPECT_EQ(fields("Camera", "Camera")["cullingMask"], 1 + (1 << 8));
  EXPECT_EQ(fields("Camera", "Camera")["clearFlags"], "Depth");
  EXPECT_EQ(fields("Lamp", "Light")["type"], "Spot");
  EXPECT_EQ(fields("Floor", "MeshRenderer")["material.texture"], "Tiles");
  EXPECT_EQ(fields("Crate", "Rigidbody")["collisionDetectionMode"], "Discrete");
  EXPECT_EQ(fields("Shutter", "HingeJoint")["connectedBody"], nlohmann::json({{"object", "Crate"}, {"component", "Rigidbody"}}));
  EXPECT_EQ(fields("Speaker", "AudioSource")["volume"], 0.5);
  EXPECT_EQ(fields("Speaker", "AudioSource")["loop"], true);
  EXPECT_EQ(fields("HUD/Label", "Text")["text"], "Hello");
  EXPECT_EQ(fields("HUD/Play", "Button")["onClick"], nlohmann::json({"Gate FixtureDoor.Open"}));
  EXPECT_EQ(fields("HUD/Volume", "Slider")["value"], 4) << "the range is set before the value";
  EXPECT_LT(world.Find("Crate")->transform().position().y, 2.0f) << "the crate falls under gravity";

  auto* gate = world.Find("Gate")->GetComponent<scenetest::FixtureDoor>();
  engine::Component* button = registry.findComponent(*world.Find("HUD/Play"), "Button");
  ASSERT_TRUE(registry.call(*button, "Press", nlohmann::json::array(), &error)) << error;
  EXPECT_EQ(gate->opened, 1);
  engine::Component* slider = registry.findComponent(*world.Find("HUD/Volume"), "Slider");
  ASSERT_TRUE(registry.call(*slider, "SetValue", {7}, &error)) << error;
  EXPECT_FLOAT_EQ(gate->openAngle, 97) << "the slider passes its value to the bound call";
  ASSERT_TRUE(registry.set(*slider, "value", 2, &error)) << error;
  EXPECT_FLOAT_EQ(gate->openAngle, 97) << "set writes without calling the handlers";
}
#endif

}  // namespace
