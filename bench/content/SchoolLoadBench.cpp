// Loading the school headless as `grell --headless --scene "KRV_School Scene"`
// does after the boot scene: reading and checking the files, creating every
// object, the first Awake and Start, and building the navmesh from the
// level's navigation geometry (no navmesh cache, so every load builds it).
// Goal: under 1 s. "Warm" keeps the library's parsed files, as a reload of
// the scene within one run does; "Cold" reads and checks them each time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace {

constexpr const char* kSchool = "KRV_School Scene";

void loadSchool(benchmark::State& state, bool cold) {
  engine::ComponentRegistry registry;
  app::registerAllComponents(registry);
  engine::SceneLibrary library(registry, engine::SceneLibrary::contentFolders(GRELL_CONTENT_DIR));
  std::string error;
  if (!library.loadIndex(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double navSeconds = 0;
  int polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::KRV_VariablesGlobales::ResetToDefaults();
    if (cold) library.clearCache();
    {
      engine::World world;
      world.log().setEchoToStderr(false);
      world.service<engine::AudioSystem>().loadClips(engine::AudioSystem::defaultSoundsFolder());
      library.install(world);
      world.service<engine::Application>().launchScene = kSchool;
      if (!world.LoadSceneNow("Boot", &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      world.step(0.0f);
      state.ResumeTiming();
      if (!world.LoadSceneNow(kSchool, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      world.step(1.0f / 60.0f);  // first Start of every object
      state.PauseTiming();
      // The same build on its own, to say how much of the load is the navmesh.
      auto& nav = world.service<engine::NavMeshSurface>();
      const auto t0 = std::chrono::steady_clock::now();
      nav.Rebuild();
      navSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      polygons = nav.navMesh().stats().polygons;
    }
    state.ResumeTiming();
  }
  state.counters["navmesh_ms"] = 1000.0 * navSeconds / static_cast<double>(state.iterations());
  state.counters["polygons"] = polygons;
}

void BM_SchoolLoadWarm(benchmark::State& state) { loadSchool(state, false); }
void BM_SchoolLoadCold(benchmark::State& state) { loadSchool(state, true); }
BENCHMARK(BM_SchoolLoadWarm)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SchoolLoadCold)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
