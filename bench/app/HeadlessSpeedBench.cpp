// Headless speed of the real game: the school scene (with the boot scene's
// persistent managers) stepped on fixed 1/60 s frames, as `grell --headless`
// runs it. The counter "realtime_x" is game seconds per wall second.
#include <benchmark/benchmark.h>

#include <string>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace {

void BM_HeadlessSchool(benchmark::State& state) {
  game::KRV_VariablesGlobales::ResetToDefaults();
  engine::ComponentRegistry registry;
  app::registerAllComponents(registry);
  engine::SceneLibrary library(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  engine::World world;
  world.log().setEchoToStderr(false);
  std::string error;
  if (!library.loadIndex(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  world.service<engine::Application>().loadLocalization(std::string(GRELL_CONTENT_DIR) + "/localisation");
  world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
  library.install(world);
  world.service<engine::Application>().launchScene = "KRV_School Scene";
  if (!world.LoadSceneNow("Boot", &error) || (world.step(0.0f), !world.LoadSceneNow("KRV_School Scene", &error))) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kFramesPerIteration = 600;  // ten game seconds
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerIteration; ++i) world.step(1.0f / 60.0f);
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSchool)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
