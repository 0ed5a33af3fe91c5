// A prefab of any bytes, placed by a scene (with parameters and overrides)
// and at run time: the nesting, parameters and overrides of prefabs are where
// a scene file's reader does most of its work.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/ComponentCatalog.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"

namespace {

namespace fs = std::filesystem;

struct Game {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;
  fs::path prefabs = fuzz::scratch() / "prefabs";
  fs::path scene = fuzz::scratch() / "Placing.json";
  Game() {
    app::registerAllComponents(registry);
    // The game's prefab folders beside the fuzzed one, so that it may nest real prefabs.
    fs::create_directories(prefabs);
    for (const auto& entry : fs::directory_iterator(std::string(GRELL_CONTENT_DIR) + "/prefabs")) {
      fs::create_symlink(entry.path(), prefabs / entry.path().filename());
    }
    std::ofstream(scene) << R"({"objects": [{"name": "Root", "children": [
      {"prefab": "Fuzzed", "name": "A"},
      {"prefab": "Fuzzed", "name": "B", "parameters": {"width": 2, "label": "x"},
       "overrides": {"Leaf": {"active": false}}}]}]})";
    library = std::make_unique<engine::SceneLibrary>(registry, engine::SceneLibrary::Folders{fuzz::scratch(), prefabs});
    library->loadIndex();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game game;
  fuzz::writeFile(game.prefabs / "Fuzzed.json", data, size);
  game.library->clearCache();
  engine::World world;
  world.log().setEchoToStderr(false);
  game.library->install(world);
  std::string error;
  if (game.library->loadFile(world, game.scene, error)) world.step(1.0f / 60.0f);
  game.library->Instantiate(world, "Fuzzed", &error);
  world.step(1.0f / 60.0f);
  return 0;
}
