#pragma once

// The frame timing both render benchmarks share: each iteration renders,
// presents and waits for the GL to finish, so the time is the whole frame.
// floorMs is an empty frame on the same GL, measured before and after in the
// same run (clear, present, wait), and xFloor the frame's time over it;
// workMs is the CPU time of all threads per frame (which unlike wall time
// does not grow when other jobs share the machine), submitMs the time spent
// in Renderer::render.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace renderbench {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// An off-screen window of the benchmarks' size with a renderer, and the world's input told that size.
inline bool openStage(engine::World& world, engine::Window& window, std::unique_ptr<engine::Renderer>& renderer,
                      std::string& error) {
  world.log().setEchoToStderr(false);
  world.service<engine::Input>().setScreenSize(kWidth, kHeight);
  engine::WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.vsync = false;
  o.offscreen = true;
  if (!window.open(o, error)) return false;
  renderer = std::make_unique<engine::Renderer>(window);
  return renderer->initialize(error);
}

inline double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)) * 1000.0 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The median of empty frames: the cost no scene can go below on this GL.
inline double emptyFrameMs(engine::Window& window, const engine::Renderer& renderer) {
  std::vector<double> times;
  for (int i = 0; i < 60; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.swap();
    renderer.finish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + 30, times.end());
  return times[30];
}

// Times the frames of `world` as it stands and sets the counters above, with the last frame's draw counts.
inline void timeFrames(benchmark::State& state, engine::World& world, engine::Window& window, engine::Renderer& renderer) {
  for (int i = 0; i < 3; ++i) {  // warm the caches and the shadow map
    renderer.render(world);
    renderer.finish();
  }
  const double floorBefore = emptyFrameMs(window, renderer);
  double cpu = 0, wall = 0;
  const double work0 = processCpuMs();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    renderer.render(world);
    window.swap();
    renderer.finish();
    wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cpu += renderer.stats().cpuMilliseconds;
  }
  const double n = static_cast<double>(state.iterations());
  // Before and after, so that a machine that changes speed midway shows.
  const double floorMs = 0.5 * (floorBefore + emptyFrameMs(window, renderer));
  state.counters["floorMs"] = floorMs;
  state.counters["xFloor"] = floorMs > 0 ? wall / n / floorMs : 0;
  state.counters["workMs"] = (processCpuMs() - work0) / n;
  state.counters["submitMs"] = cpu / n;
  const engine::RenderStats& st = renderer.stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["shadowDraws"] = st.shadowDrawCalls;
  state.counters["tris"] = st.triangles;
  state.counters["culled"] = st.culled;
  state.counters["roomCulled"] = st.roomCulled;
  state.counters["lights"] = st.lights;
  state.counters["lightsPerDraw"] = st.drawCalls > 0 ? static_cast<double>(st.lightAssignments) / st.drawCalls : 0;
}

// The benchmarks' main: --shots=DIR runs `writeShots` instead of timing.
inline int benchmarkMain(int argc, char** argv, int (*writeShots)(const std::string& dir)) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shots=", 8) == 0) return writeShots(argv[i] + 8);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace renderbench
