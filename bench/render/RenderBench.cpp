// Cost of a frame of a school-sized scene at 1280 × 720 on this machine's GL
// (Mesa llvmpipe here), per quality level and view; FrameTiming.h says what
// each counter measures.
//
//   bench_render_school [--shots=DIR] [benchmark flags]
//
// --shots=DIR writes a PNG of every view at every quality level (and one
// with the developer overlay) instead of timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "FrameTiming.h"
#include "RenderBenchSchool.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

// The shared scene, window and renderer behind both the timings and the screenshots. Callers test
// renderer rather than the result of open() to learn whether there is anything to draw with.
struct Stage {
  engine::Window window;
  std::unique_ptr<engine::Renderer> renderer;
  engine::World world;
  renderbench::SchoolViews views;
  renderbench::SchoolStats stats;
  std::string error;

  bool open() {
    if (!renderbench::openStage(world, window, renderer, error)) return false;
    stats = renderbench::buildSchool(world, views);
    world.step(1.0f / 60);
    return true;
  }

  // Moves only the camera's transform; the torch is its child, so its light follows to every view.
  void look(const engine::Vec3& eye, const engine::Vec3& angles) {
    views.camera->transform().setPosition(eye);
    views.camera->transform().setEulerAngles(angles);
  }
};

Stage& stage() {
  static Stage s;  // one GL context for the whole run
  // The initialiser runs open() on the first call only, and later calls reuse its result. After a
  // failure ok stays false, so the message is printed on every call.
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
  // The world is shared between runs and keeps its last quality level and camera pose, so each run
  // sets both before timing.
  s.world.service<engine::RenderSettings>().setQualityLevel(static_cast<int>(state.range(0)));
  switch (state.range(1)) {
    case 0: s.look(s.views.corridorEye, s.views.corridorAngles); break;
    case 1: s.look(s.views.classroomEye, s.views.classroomAngles); break;
    default: s.look(s.views.stairsEye, s.views.stairsAngles); break;
  }
  renderbench::timeFrames(state, s.world, s.window, *s.renderer);
  state.counters["renderers"] = s.stats.renderers;
  state.counters["lights"] = s.stats.lights;
}
// Three quality levels times three views give nine runs of at least two seconds each. Real time is
// the measure because a software rasteriser also works on threads whose CPU time the calling
// thread would not show.
BENCHMARK(BM_RenderSchool)
    ->ArgNames({"quality", "view"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Returns a process exit status: 0 when all is written, 1 without a renderer or at the first
// picture that fails. Level 0 of the corridor goes to dir/school_corridor_q0.png, for example.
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
  // The loop above ends at level 2, while the overlay picture is named q1.
  s.world.service<engine::RenderSettings>().setQualityLevel(1);
  auto& overlay = s.world.service<engine::DebugOverlay>();
  // Nothing hides the overlay again, so this picture has to come after the nine plain ones.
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

int main(int argc, char** argv) { return renderbench::benchmarkMain(argc, argv, writeShots); }
