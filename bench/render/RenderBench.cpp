// Cost of a frame of a school-sized scene at 1280 × 720 on this machine's GL
// (Mesa llvmpipe here), per quality level and view. Each iteration renders,
// presents and waits for the GL to finish, so the time is the whole frame.
// workMs is the CPU time of all threads per frame; submitMs the time spent in
// Renderer::render. floorMs is an empty frame on the same GL, measured in the
// same run (clear, present, wait), and xFloor the frame's time over it.
//
//   bench_render_school [--shots=DIR] [benchmark flags]
//
// --shots=DIR writes a PNG of every view at every quality level (and one
// with the developer overlay) instead of timing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

#include "RenderBenchSchool.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

// CPU time of the whole process (every rasteriser thread), in ms: the frame's
// work, which unlike wall time does not grow when other jobs share the machine.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)) * 1000.0 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Stage {
  engine::Window window;
  std::unique_ptr<engine::Renderer> renderer;
  engine::World world;
  renderbench::SchoolViews views;
  renderbench::SchoolStats stats;
  std::string error;

  bool open() {
    world.log().setEchoToStderr(false);
    world.service<engine::Input>().setScreenSize(kWidth, kHeight);
    engine::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.offscreen = true;
    if (!window.open(o, error)) return false;
    renderer = std::make_unique<engine::Renderer>(window);
    if (!renderer->initialize(error)) return false;
    stats = renderbench::buildSchool(world, views);
    world.step(1.0f / 60);
    return true;
  }

  // The median of empty frames: the cost no scene can go below on this GL.
  double emptyFrameMs() {
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      window.swap();
      renderer->finish();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + 30, times.end());
    return times[30];
  }

  void look(const engine::Vec3& eye, const engine::Vec3& angles) {
    views.camera->transform().setPosition(eye);
    views.camera->transform().setEulerAngles(angles);
  }
};

Stage& stage() {
  static Stage s;  // one GL context for the whole run
  static const bool ok = s.open();
  if (!ok) std::fprintf(stderr, "bench_render_school: %s\n", s.error.c_str());
  return s;
}

void BM_RenderSchool(benchmark::State& state) {
  Stage& s = stage();
  if (!s.renderer) {
    state.SkipWithError(("no GL context: " + s.error).c_str());
    return;
  }
  s.world.service<engine::RenderSettings>().setQualityLevel(static_cast<int>(state.range(0)));
  switch (state.range(1)) {
    case 0: s.look(s.views.corridorEye, s.views.corridorAngles); break;
    case 1: s.look(s.views.classroomEye, s.views.classroomAngles); break;
    default: s.look(s.views.stairsEye, s.views.stairsAngles); break;
  }
  for (int i = 0; i < 3; ++i) {  // warm the caches and the shadow map
    s.renderer->render(s.world);
    s.renderer->finish();
  }
  const double floorBefore = s.emptyFrameMs();
  double cpu = 0;
  double wall = 0;
  const double work0 = processCpuMs();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.renderer->render(s.world);
    s.window.swap();
    s.renderer->finish();
    wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cpu += s.renderer->stats().cpuMilliseconds;
  }
  // Before and after, so that a machine that changes speed midway shows.
  const double floorMs = 0.5 * (floorBefore + s.emptyFrameMs());
  state.counters["floorMs"] = floorMs;
  state.counters["xFloor"] = floorMs > 0 ? wall / static_cast<double>(state.iterations()) / floorMs : 0;
  state.counters["workMs"] = (processCpuMs() - work0) / static_cast<double>(state.iterations());
  const engine::RenderStats& st = s.renderer->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["shadowDraws"] = st.shadowDrawCalls;
  state.counters["tris"] = st.triangles;
  state.counters["culled"] = st.culled;
  state.counters["renderers"] = s.stats.renderers;
  state.counters["lights"] = s.stats.lights;
  state.counters["submitMs"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderSchool)
    ->ArgNames({"quality", "view"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

int writeShots(const std::string& dir) {
  Stage& s = stage();
  if (!s.renderer) return 1;
  const struct {
    const char* name;
    engine::Vec3 eye, angles;
  } views[] = {{"corridor", s.views.corridorEye, s.views.corridorAngles},
               {"classroom", s.views.classroomEye, s.views.classroomAngles},
               {"stairs", s.views.stairsEye, s.views.stairsAngles}};
  for (int q = 0; q < 3; ++q) {
    s.world.service<engine::RenderSettings>().setQualityLevel(q);
    for (const auto& v : views) {
      s.look(v.eye, v.angles);
      s.world.step(1.0f / 60);
      s.renderer->render(s.world);
      const std::string path = dir + "/school_" + v.name + "_q" + std::to_string(q) + ".png";
      if (!s.renderer->saveScreenshot(path, &s.error)) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
      }
      std::printf("%s\n", path.c_str());
    }
  }
  s.world.service<engine::RenderSettings>().setQualityLevel(1);
  auto& overlay = s.world.service<engine::DebugOverlay>();
  overlay.setVisible(true);
  overlay.setLine("grell", "Grell: FOLLOWING_PLAYER  target PLAYER");
  overlay.setLine("noise", "noise level 12.5");
  overlay.setPath("grell", {{-20, 0.1f, 0}, {-12, 0.1f, 0.5f}, {-8, 0.1f, 0}, {-7.9f, 0.1f, 4}, {-10, 0.1f, 6}});
  s.look(s.views.corridorEye, s.views.corridorAngles);
  s.world.step(1.0f / 60);
  s.renderer->render(s.world);
  s.renderer->render(s.world);
  const std::string path = dir + "/school_overlay_q1.png";
  std::printf("%s\n", path.c_str());
  return s.renderer->saveScreenshot(path, &s.error) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shots=", 8) == 0) return writeShots(argv[i] + 8);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
