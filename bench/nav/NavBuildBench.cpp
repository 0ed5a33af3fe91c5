// Build time of the school plan: a fresh build on one thread and on every
// core, and a load from the disk cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "NavSchoolPlan.h"
#include "engine/nav/NavMesh.h"

namespace {

// Built on the first call and kept, so each build gets the same geometry.
const engine::NavTriangleSoup& plan() {
  static const engine::NavTriangleSoup soup = navbench::schoolPlan();
  return soup;
}

void BM_BuildSchool(benchmark::State& state) {
  engine::NavBuildSettings settings;
  settings.buildThreads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::NavMesh nav;
    if (!nav.build(plan(), settings)) state.SkipWithError("build failed");
    state.counters["polygons"] = nav.stats().polygons;
    state.counters["layers"] = nav.stats().layers;
  }
}

void BM_LoadSchoolFromCache(benchmark::State& state) {
  // The process id keeps two runs at once from sharing a cache file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("grell_nav_bench_" + std::to_string(::getpid()) + ".bin")).string();
  {
    engine::NavMesh warm;
    // Fills the cache before timing starts; the loop repeats the call with the same plan, default
    // settings and path.
    warm.build(plan(), {}, file);
  }
  for (auto _ : state) {
    engine::NavMesh nav;
    nav.build(plan(), {}, file);
    // Without this check, a silent full build would be reported as a load.
    if (!nav.stats().fromCache) state.SkipWithError("cache not used");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}

}  // namespace

// Argument 1 is the single-threaded row and 0 the every-core row. Wall time is used because the
// main thread's CPU time leaves out work done on other threads.
BENCHMARK(BM_BuildSchool)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSchoolFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
