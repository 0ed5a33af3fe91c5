// Cost of a rendered frame of the real school ("KRV_School Scene" with the
// boot scene's managers) at 1280 × 720 on this machine's GL, per quality level
// and player view. The player is put at each view through the automation
// avatar and the world is stepped a moment; then frames are timed with the
// world standing still; FrameTiming.h says what each counter measures.
//
//   bench_render_real_school [--shots=DIR] [benchmark flags]
//
// --shots=DIR writes a PNG of every view at every quality level instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "bench/RealSchoolWorld.h"
#include "app/ComponentCatalog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace {

struct View {
  const char* name;
  engine::Vec3 feet;
  engine::Vec3 lookAt;
  const char* openDoor;  // a door opened before the view, or nullptr
};

// Feet positions and look targets in the real school (see content/LEVEL_DESIGN.md).
const View kViews[] = {
    {"start_room", {-22.6f, 0, -3.2f}, {-19.3f, 0.6f, -9.3f}, nullptr},
    {"corridor", {-21.0f, 0, -0.6f}, {6.0f, 1.3f, 0.4f}, nullptr},
    {"shut_classroom_door", {-9.6f, 0, -1.0f}, {-9.0f, 1.2f, 2.0f}, nullptr},
    {"open_classroom_door", {-9.6f, 0, -1.0f}, {-8.0f, 1.2f, 6.0f}, "School/Floor1/Classroom1/Door/Leaf"},
    {"stairs", {-15.0f, 0, 2.4f}, {-18.8f, 2.6f, 8.5f}, nullptr},
};

struct Stage {
  std::unique_ptr<engine::ComponentRegistry> registry;
  std::unique_ptr<engine::SceneLibrary> library;
  engine::Window window;
  std::unique_ptr<engine::Renderer> renderer;
  engine::World world;
  std::string error;
  int current = -1;  // the view the player stands at

  bool open() {
    game::KRV_VariablesGlobales::ResetToDefaults();
    if (!renderbench::openStage(world, window, renderer, error)) return false;
    registry = std::make_unique<engine::ComponentRegistry>();
    if (!benchschool::loadRealSchool(world, *registry, library, error)) return false;
    // The Grell is drawn where it stands; hunting, it would take the view away between the views.
    if (game::KRV_ZombieBehaviour::instance) game::KRV_ZombieBehaviour::instance->setEnabled(false);
    // Past the fade-in and the props settling, as a player first sees it.
    for (int i = 0; i < 7 * 60; ++i) world.step(1.0f / 60);
    return true;
  }

  bool go(const View& v) {
    engine::AutomationAvatar* avatar = world.service<engine::AutomationAvatars>().get();
    if (!avatar) {
      error = "the school has no player";
      return false;
    }
    if (!avatar->teleportTo(v.feet, error)) return false;
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    // The game may hold the view a moment (a scare, the Grell noticing the player).
    for (int i = 0; !avatar->lookToward(v.lookAt, error); ++i) {
      if (i == 600) return false;
      world.step(1.0f / 60);
    }
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
    if (v.openDoor) {
      engine::GameObject* leaf = world.Find(v.openDoor);
      auto* door = leaf ? leaf->GetComponent<game::KRV_OpenCloseBehaviour>() : nullptr;
      if (!door) {
        error = std::string("no door at ") + v.openDoor;
        return false;
      }
      if (door->state != game::openState::OPENED) door->Touched(true, false);
      for (int i = 0; i < 90; ++i) world.step(1.0f / 60);  // until the leaf has swung open
    }
    return true;
  }
};

Stage& stage() {
  static Stage s;
  static const bool ok = s.open();
  if (!ok) std::fprintf(stderr, "bench_render_real_school: %s\n", s.error.c_str());
  return s;
}

void BM_RenderRealSchool(benchmark::State& state) {
  Stage& s = stage();
  const int viewIndex = static_cast<int>(state.range(1));
  const View& view = kViews[viewIndex];
  // Each view is set up once; its quality levels follow it.
  if (!s.renderer || !s.renderer->initialized() || (s.current != viewIndex && !s.go(view))) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  state.SetLabel(view.name);
  s.current = viewIndex;
  s.world.service<engine::RenderSettings>().setQualityLevel(static_cast<int>(state.range(0)));
  renderbench::timeFrames(state, s.world, s.window, *s.renderer);
}
BENCHMARK(BM_RenderRealSchool)
    ->ArgNames({"quality", "view"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

int writeShots(const std::string& dir) {
  Stage& s = stage();
  if (!s.renderer || !s.renderer->initialized()) return 1;
  for (const View& v : kViews) {
    if (!s.go(v)) {
      std::fprintf(stderr, "%s\n", s.error.c_str());
      return 1;
    }
    for (int q = 0; q < 3; ++q) {
      s.world.service<engine::RenderSettings>().setQualityLevel(q);
      s.renderer->render(s.world);
      const std::string path = dir + "/real_" + v.name + "_q" + std::to_string(q) + ".png";
      if (!s.renderer->saveScreenshot(path, &s.error)) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
      }
      std::printf("%s\n", path.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return renderbench::benchmarkMain(argc, argv, writeShots); }
