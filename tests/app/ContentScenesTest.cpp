/*
 * Loads the real content into a world and walks through its scenes, first by index and then by
 * name, while a log sink turns logged errors into test failures. SetUp prepares the registry, the
 * library and the services; the test then compares the order in which scenes reported themselves
 * loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace {

using engine::ComponentRegistry;
using engine::SceneLibrary;
using engine::World;

// Every scene of the build table loads with the whole component catalog and
// runs, and the game switches between them as the build table says.
class ContentScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These settings are global, so values from an earlier test in the same process would
    // otherwise carry over.
    game::KRV_VariablesGlobales::ResetToDefaults();
    app::registerAllComponents(registry);
    std::string error;
    ASSERT_TRUE(library.loadIndex(&error)) << error;
    world.log().setEchoToStderr(false);
    world.service<engine::Application>().loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
    world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
    errors = 0;
    // A load can succeed and still log an error; the sink catches that. It is added after the
    // localization and the clips are loaded, so errors logged by those two calls don't count.
    world.log().addSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) {
        ++errors;
        ADD_FAILURE() << "error logged: " << text;
      }
    });
    library.install(world);
  }

  // The order of these members matters: the library is built from the registry, and destruction
  // runs backwards, so the world goes before the library installed in it.
  ComponentRegistry registry;
  SceneLibrary library{registry, SceneLibrary::contentFolders(GRELL_CONTENT_DIR)};
  World world;
  int errors = 0;
};

TEST_F(ContentScenesTest, EverySceneLoadsAndRunsAndTheGameSwitchesBetweenThem) {
  std::vector<std::string> loaded;
  world.AddSceneLoadedListener([&](const engine::SceneInfo& s) { loaded.push_back(std::to_string(s.index) + ":" + s.name); });
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("Boot", &error)) << error;
  for (int index = 1; index <= 4; ++index) {
    ASSERT_TRUE(world.LoadScene(index));
    // One frame runs before the checks, so the scene has been stepped as well as loaded.
    world.step(1.0f / 60);
    EXPECT_EQ(world.activeScene().index, index);
    EXPECT_FALSE(world.roots().empty());
  }
  ASSERT_TRUE(world.LoadScene("SchoolSceneMenu"));
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  EXPECT_NE(world.Find("SchoolSceneMenu"), nullptr);
  // A scene loaded by name from outside the numbered ones reports the index -1.
  const std::vector<std::string> expected{"0:Boot",      "1:StartMenu",        "2:MainMenu",
                                          "3:KRV_Intro", "4:KRV_School Scene", "-1:SchoolSceneMenu"};
  EXPECT_EQ(loaded, expected);
}

}  // namespace
