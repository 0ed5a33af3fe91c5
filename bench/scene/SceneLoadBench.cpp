#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/register/EngineComponents.h"

// Loading a level-sized scene: rooms as prefab instances with walls, lights,
// colliders and a hinged door each, 14 objects per room. "Cold" reads, parses
// and checks the files every time; "Warm" reuses the checked document, as a
// reload of the same scene does. No navigation geometry: the navmesh build
// that a scene load triggers is the navigation benchmarks' to measure.
namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path dir;
  explicit Fixture(int rooms) {
    dir = fs::temp_directory_path() / ("grell_scene_bench_" + std::to_string(rooms));
    fs::create_directories(dir / "prefabs");
    nlohmann::json wall = {{"name", "Wall"},
                           {"layer", "Default"},
                           {"components",
                            {{{"type", "BoxCollider"}, {"fields", {{"size", {"$width", 3, 0.2}}}}},
                             {{"type", "MeshRenderer"}, {"fields", {{"primitive", "Box"}, {"material.texture", "Plaster"}}}}}}};
    nlohmann::json room = {
        {"parameters", {{"width", 6}, {"depth", 5}}},
        {"root",
         {{"name", "Room"},
          {"children",
           {{{"name", "Floor"},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", {"$width", 0.2, "$depth"}}}}},
               {{"type", "MeshRenderer"}, {"fields", {{"material.texture", "Tiles"}}}}}}},
            {{"name", "Walls"}, {"children", {wall, wall, wall, wall}}},
            {{"name", "Lamp"},
             {"transform", {{"position", {0, 2.8, 0}}}},
             {"components", {{{"type", "Light"}, {"fields", {{"range", 6}, {"intensity", 0.8}}}}}}},
            {{"name", "Door"},
             {"children",
              {{{"name", "Leaf"},
                {"components",
                 {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                  {{"type", "BoxCollider"}, {"fields", {{"size", {1, 2, 0.05}}}}},
                  {{"type", "HingeJoint"}, {"fields", {{"connectedBody", "../../Frame"}}}}}}}}}},
            {{"name", "Frame"}, {"components", {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}}}}},
            {{"name", "Spot1"}},
            {{"name", "Spot2"}},
            {{"name", "Spot3"}}}}}}};
    std::ofstream(dir / "prefabs" / "BenchRoom.json") << room.dump();
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < rooms; ++i) {
      children.push_back({{"prefab", "BenchRoom"},
                          {"name", "Room" + std::to_string(i)},
                          {"transform", {{"position", {(i % 10) * 7, (i / 50) * 3.5, (i / 10 % 5) * 6}}}},
                          {"parameters", {{"width", 5 + i % 3}}}});
    }
    nlohmann::json scene = {{"objects", {{{"name", "School"}, {"children", children}}}}};
    std::ofstream(dir / "Bench.json") << scene.dump();
    std::ofstream(dir / "index.json") << R"({"build": [{"name": "Bench", "file": "Bench.json"}]})";
  }
  ~Fixture() { fs::remove_all(dir); }
};

// The engine's components and a scene library over a fixture folder; every
// iteration loads into a fresh world with the library installed.
struct BenchScenes {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;

  bool open(const fs::path& dir, benchmark::State& state) {
    engine::registerEngineComponents(registry);
    library = std::make_unique<engine::SceneLibrary>(registry, engine::SceneLibrary::Folders{dir, dir / "prefabs"});
    std::string error;
    if (library->loadIndex(&error)) return true;
    state.SkipWithError(error.c_str());
    return false;
  }
  std::unique_ptr<engine::World> freshWorld() {
    auto world = std::make_unique<engine::World>();
    world->log().setEchoToStderr(false);
    library->install(*world);
    return world;
  }
};

void loadScene(benchmark::State& state, bool cold) {
  const int rooms = static_cast<int>(state.range(0));
  Fixture fixture(rooms);
  BenchScenes scenes;
  if (!scenes.open(fixture.dir, state)) return;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) scenes.library->clearCache();
    auto world = scenes.freshWorld();
    state.ResumeTiming();
    if (!world->LoadSceneNow("Bench", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    state.counters["objects"] = static_cast<double>(world->objects().size());
    world.reset();
    state.ResumeTiming();
  }
}

void BM_SceneLoadCold(benchmark::State& state) { loadScene(state, true); }
void BM_SceneLoadWarm(benchmark::State& state) { loadScene(state, false); }

BENCHMARK(BM_SceneLoadCold)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoadWarm)->Arg(100)->Unit(benchmark::kMillisecond);

// Many objects at the top of one file, each with a component and a reference
// to its neighbour: the time per object must stay flat as the count grows
// (a step that walks every object for every object shows here first).
struct RootsFixture {
  fs::path dir;
  explicit RootsFixture(int count) {
    dir = fs::temp_directory_path() / ("grell_roots_bench_" + std::to_string(count));
    fs::create_directories(dir);
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
      nlohmann::json o = {{"name", "Obj" + std::to_string(i)},
                          {"transform", {{"position", {i % 100, 0, i / 100}}}},
                          {"components", {{{"type", "Light"}, {"fields", {{"range", 2}}}}}}};
      objects.push_back(std::move(o));
    }
    nlohmann::json scene = {{"objects", objects}};
    std::ofstream(dir / "Roots.json") << scene.dump();
    std::ofstream(dir / "index.json") << R"({"build": [{"name": "Roots", "file": "Roots.json"}]})";
  }
  ~RootsFixture() { fs::remove_all(dir); }
};

void BM_SceneLoadRoots(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RootsFixture fixture(count);
  BenchScenes scenes;
  if (!scenes.open(fixture.dir, state)) return;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    scenes.library->clearCache();
    auto world = scenes.freshWorld();
    state.ResumeTiming();
    const auto loadStart = std::chrono::steady_clock::now();
    if (!world->LoadSceneNow("Roots", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto loaded = std::chrono::steady_clock::now();
    state.counters["objects"] = static_cast<double>(world->objects().size());
    // Unloading is timed too: it is what the next scene load begins with.
    world.reset();
    const auto unloaded = std::chrono::steady_clock::now();
    using Us = std::chrono::duration<double, std::micro>;
    state.counters["load_us_per_object"] = Us(loaded - loadStart).count() / count;
    state.counters["unload_us_per_object"] = Us(unloaded - loaded).count() / count;
  }
}

BENCHMARK(BM_SceneLoadRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
