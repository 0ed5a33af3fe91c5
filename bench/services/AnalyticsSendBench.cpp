// What sending an analytics event costs the frame that sends it: the event is
// only queued; the writing to the data folder happens on the sink's thread.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/services/AnalyticsSink.h"

namespace {

void BM_SendToFile(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("grell_bench_analytics_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    engine::World world;
    auto& sink = world.service<engine::AnalyticsSink>();
    sink.configure(dir / engine::AnalyticsSink::kFileName, "");
    const nlohmann::json params = {{"days", 3}};
    for (auto _ : state) sink.send("game_completed", params);
    sink.flush();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SendToFile);

}  // namespace

BENCHMARK_MAIN();
