// One frame's tick of the core with a crowd: 10,000 components with Update,
// 10,000 pending named timers and 10,000 suspended routines.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : engine::Component {
  bool wantsFrameCalls() const override { return false; }
  engine::Routine Sleep() { co_await engine::WaitForSeconds{1e6f}; }
};

void BM_CoreFrame(benchmark::State& state) {
  engine::World world;
  world.log().setEchoToStderr(false);
  for (int i = 0; i < 10000; ++i) world.CreateObject("T")->AddComponent<Ticker>();
  auto* waiter = world.CreateObject("W")->AddComponent<Waiter>();
  for (int i = 0; i < 10000; ++i) {
    // Names repeat every 100 rounds, so 100 timers share each name. The 1e6 s delay is 60 million
    // frames of 1/60 s, which keeps timers and routines pending throughout the measurement.
    waiter->Invoke("Later" + std::to_string(i % 100), 1e6f, [] {});
    waiter->StartRoutine("Sleep", waiter->Sleep());
  }
  // One untimed step takes the first-frame work, so the loop times only the steady state.
  world.step(1.0f / 60);
  for (auto _ : state) {
    world.step(1.0f / 60);
  }
  // Read after the loop, these show whether the crowd was still waiting at the end.
  state.counters["routines"] = world.scheduler().runningCount();
  state.counters["timers"] = static_cast<double>(world.scheduler().pendingTimerCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
