/*
 * Sets up the game's content for tests and moves it forward in fixed frames. The constructor
 * prepares the registry, the log and the random seed; start then loads the scenes and has to
 * succeed before the other helpers have anything to work on. Time passes only through world steps,
 * so a test decides exactly how many frames run.
 */
#include "ContentWorld.h"

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace contenttest {

ContentWorld::ContentWorld(unsigned long long seed) {
  // These values live outside the world, so without the reset an earlier test in the same process
  // could affect this one.
  game::KRV_VariablesGlobales::ResetToDefaults();
  app::registerAllComponents(registry_);
  library_ = std::make_unique<engine::SceneLibrary>(registry_, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  world_.log().setEchoToStderr(false);
  world_.log().addSink([this](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors_.emplace_back(text);
  });
  world_.random().setSeed(seed);
}

ContentWorld::~ContentWorld() = default;

bool ContentWorld::start(const std::string& scene, std::string& error) {
  if (!library_->loadIndex(&error)) return false;
  auto& application = world_.service<engine::Application>();
  application.loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
  world_.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
  library_->install(world_);
  const std::string boot = world_.buildTable().front();
  if (scene != boot) application.launchScene = scene;
  if (!world_.LoadSceneNow(boot, &error)) return false;
  // One frame of zero length lets the boot scene run before the named scene is loaded, without
  // advancing the clock.
  world_.step(0.0f);
  return scene == boot || world_.LoadSceneNow(scene, &error);
}

void ContentWorld::tapKey(const char* key) {
  auto& input = world_.service<engine::Input>();
  input.injectKeyDown(key);
  runFor(2 * kFrame);
  input.injectKeyUp(key);
  runFor(2 * kFrame);
}

bool ContentWorld::lookToward(const engine::Vec3& point, std::string& error, float settle) {
  engine::AutomationAvatar* avatar = world_.service<engine::AutomationAvatars>().get();
  if (!avatar) {
    error = "no player to turn";
    return false;
  }
  if (!avatar->lookToward(point, error)) return false;
  runFor(settle);
  return true;
}

engine::Vec3 ContentWorld::boxCentre(const engine::GameObject& object) {
  const auto* box = object.GetComponent<engine::BoxCollider>();
  // The box centre is in the object's own space; without a box, the local origin gives the
  // object's position.
  return object.transform().transformPoint(box ? box->center.get() : engine::Vec3(0));
}

std::string ContentWorld::drawnMeshAround(const engine::Vec3& point, const std::string& except) const {
  for (const engine::MeshRenderer* r : world_.FindObjectsOfType<engine::MeshRenderer>()) {
    // A distance of zero means inside or on the box, so touching counts.
    if (r->worldBounds().sqrDistance(point) > 0.0f) continue;
    const std::string path = r->gameObject().path();
    // An empty prefix would match every path, hence the check.
    if (!except.empty() && path.rfind(except, 0) == 0) continue;
    return path;
  }
  return {};
}

void ContentWorld::runFor(float seconds) {
  // A started frame is run in full: 0.02 seconds take two steps, and zero or less takes none.
  for (float t = 0; t < seconds; t += kFrame) world_.step(kFrame);
}

}  // namespace contenttest
