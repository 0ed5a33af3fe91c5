/*
 * Builds a world from the game's content folder and steps it in fixed frames for the front-end
 * tests. The constructor hooks up logging and event recording before any scene loads, then
 * prepares language, sounds and the scene list. A test may still change the store after that, but
 * must do so before start(), which loads the boot scene and then the one asked for. Lookups by
 * path throw when nothing is found, so a wrong path ends the test at once.
 */
#include "FrontEndWorld.h"

#include <gtest/gtest.h>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EventStream.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "tests/support/FixedFrames.h"

namespace frontendtest {

namespace {
// Lets the registry be filled inside the initialiser list, before the library receives it. This
// relies on registry_ being declared ahead of library_.
engine::ComponentRegistry& filled(engine::ComponentRegistry& registry) {
  app::registerAllComponents(registry);
  return registry;
}
}  // namespace

FrontEndWorld::FrontEndWorld(const std::string& language)
    : library_(filled(registry_), engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR)) {
  // These values outlive a single world, so they are reset here to keep one test from affecting
  // the next.
  game::KRV_VariablesGlobales::ResetToDefaults();
  world_.log().setEchoToStderr(false);
  world_.log().addSink([this](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors_.emplace_back(text);
  });
  // A fixed seed makes random choices repeat from run to run.
  world_.random().setSeed(7);
  recorder_.listenTo(world_);
  // As the executable reports them.
  world_.AddSceneLoadedListener([this](const engine::SceneInfo& scene) {
    engine::EventStream::Emit(world_, "scene_loaded", {{"index", scene.index}, {"name", scene.name}});
  });
  auto& app = world_.service<engine::Application>();
  app.loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
  if (!language.empty()) app.store().setString("lang", language);
  world_.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
  std::string error;
  if (!library_.loadIndex(&error)) ADD_FAILURE() << error;
  library_.install(world_);
}

FrontEndWorld::~FrontEndWorld() = default;

void FrontEndWorld::start(const std::string& scene) {
  auto& app = world_.service<engine::Application>();
  const std::string boot = world_.buildTable().front();
  if (!scene.empty() && scene != boot) app.launchScene = scene;
  std::string error;
  ASSERT_TRUE(world_.LoadSceneNow(boot, &error)) << error;
  if (app.launchScene.empty()) return;
  // Gives the boot scene one frame, with no time passing, before the next scene is loaded.
  world_.step(0.0f);
  ASSERT_TRUE(world_.LoadSceneNow(scene, &error)) << error;
}

void FrontEndWorld::runFor(float seconds) { testsupport::stepFor(world_, seconds); }

bool FrontEndWorld::runUntil(const std::function<bool()>& done, float seconds) {
  return testsupport::stepUntil(world_, done, seconds);
}

engine::GameObject& FrontEndWorld::find(const std::string& path) {
  // The flag includes inactive objects, so closed panels can be found too.
  engine::GameObject* o = world_.Find(path, true);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

void FrontEndWorld::press(const std::string& path) { get<engine::Button>(path).Press(); }

void FrontEndWorld::setLanguage(const std::string& language) {
  world_.service<engine::Application>().localization().setLanguage(language);
}

}  // namespace frontendtest
