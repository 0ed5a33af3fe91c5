// A scene file of any bytes: read, checked whole and, when it passes, built
// into a world with every component type of the game and run for a frame.
// It must fail with a message or load; never crash, hang or leak.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/ComponentCatalog.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"

namespace {

struct Game {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;
  Game() {
    app::registerAllComponents(registry);
    // The game's own prefabs, so that a fuzzed scene may place real ones.
    library = std::make_unique<engine::SceneLibrary>(
        registry, engine::SceneLibrary::Folders{fuzz::scratch(), std::string(GRELL_CONTENT_DIR) + "/prefabs"});
    library->loadIndex();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game game;
  const std::filesystem::path file = fuzz::scratch() / "Fuzzed.json";
  fuzz::writeFile(file, data, size);
  game.library->clearCache();
  engine::World world;
  world.log().setEchoToStderr(false);
  game.library->install(world);
  std::string error;
  if (game.library->loadFile(world, file, error)) world.step(1.0f / 60.0f);
  return 0;
}
