#pragma once

#include <memory>
#include <string>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"

namespace benchschool {

// Loads the real school the way the game does, through the boot scene, so a
// benchmark times the same world a player gets.
inline bool loadRealSchool(engine::World& world, engine::ComponentRegistry& registry,
                           std::unique_ptr<engine::SceneLibrary>& library, std::string& error) {
  app::registerAllComponents(registry);
  library = std::make_unique<engine::SceneLibrary>(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  if (!library->loadIndex(&error)) return false;
  world.service<engine::Application>().loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
  world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
  library->install(world);
  world.service<engine::Application>().launchScene = "KRV_School Scene";
  if (!world.LoadSceneNow("Boot", &error)) return false;
  world.step(0.0f);
  return world.LoadSceneNow("KRV_School Scene", &error);
}

}  // namespace benchschool
