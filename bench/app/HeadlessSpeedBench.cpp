// Headless speed of the real game: the school scene (with the boot scene's
// persistent managers) stepped on fixed 1/60 s frames, as `grell --headless`
// runs it. The counter "realtime_x" is game seconds per wall second.
//
// BM_HeadlessSchool: the player stands in the start room, the Grell patrols.
// Its argument adds that many loose items (the school's own item prefab),
// dropped at the areas' markers and left to settle before timing, so the
// cost per extra item can be read off "us_per_frame" of the three rows.
// BM_HeadlessSchoolChase: the Grell is sent after the player, who is put in
// the common area farthest from it whenever it gets close, so it runs and
// paths the whole time; "following" is the share of frames it spent
// following the player or his last seen position.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/ComponentCatalog.h"
#include "bench/RealSchoolWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AutomationAvatar.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLibrary.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/stalker/KRV_ZombieBehaviour.h"
#include "game/world/KRV_PositionsController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerIteration = 600;  // ten game seconds

struct School {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::SceneLibrary> library;
  engine::World world;
  std::string error;

  bool load() {
    game::KRV_VariablesGlobales::ResetToDefaults();
    world.log().setEchoToStderr(false);
    return benchschool::loadRealSchool(world, registry, library, error);
  }

  // Spread over every marker of every area, a ring of items around each
  // marker per round, 40 cm apart and 30 cm up, so they fall and come to rest.
  bool addLooseItems(int count) {
    auto* areas = game::KRV_PositionsController::instance;
    if (count == 0) return true;
    if (!areas) {
      error = "the school has no area registry";
      return false;
    }
    std::vector<engine::Vec3> markers;
    for (const auto& area : areas->positions) {
      for (const auto& point : area.points) {
        if (point) markers.push_back(point->position());
      }
    }
    if (markers.empty()) {
      error = "the school's areas have no markers";
      return false;
    }
    for (int k = 0; k < count; ++k) {
      const int round = k / static_cast<int>(markers.size());
      const float angle = 2.399963f * static_cast<float>(round);  // golden angle: no two on one spot
      const float reach = 0.4f * static_cast<float>(round + 1);
      engine::SceneLibrary::SpawnOptions spawn;
      spawn.name = "ExtraItem" + std::to_string(k);
      spawn.position = markers[static_cast<std::size_t>(k) % markers.size()] +
                       engine::Vec3(reach * std::cos(angle), 0.3f, reach * std::sin(angle));
      if (!library->Instantiate(world, "school/props/Item", spawn, &error)) return false;
    }
    return true;
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
};

void BM_HeadlessSchool(benchmark::State& state) {
  School school;
  // The areas' markers register before the first frame's updates.
  if (!school.load() || (school.run(1), !school.addLooseItems(static_cast<int>(state.range(0))))) {
    state.SkipWithError(school.error.c_str());
    return;
  }
  school.run(kFramesPerIteration);  // items settle, the run flow starts
  for (auto _ : state) school.run(kFramesPerIteration);
  state.counters["realtime_x"] =
      benchmark::Counter(kFramesPerIteration * kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["us_per_frame"] = benchmark::Counter(kFramesPerIteration * 1e-6 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bodies"] = school.world.service<engine::PhysicsWorld>().bodyCount();
  // Items that never come to rest would make the rows differ by more than their count.
  int awake = 0;
  for (const auto* rb : school.world.FindObjectsOfType<engine::Rigidbody>()) awake += rb->isKinematic || rb->IsSleeping() ? 0 : 1;
  state.counters["awake"] = awake;
}
BENCHMARK(BM_HeadlessSchool)->ArgName("extra_items")->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Puts the player in the available common area farthest from the Grell and
// sends the Grell after him.
bool flee(game::KRV_ZombieBehaviour& grell, engine::AutomationAvatar& player) {
  auto* areas = game::KRV_PositionsController::instance;
  if (!areas) return false;
  const engine::Vec3 from = grell.transform().position();
  const engine::Transform* best = nullptr;
  float bestDistance = -1;
  for (const auto& area : areas->positions) {
    if (area.type != game::KRV_PositionType::COMUN || !game::KRV_PositionsController::IsAvailable(area) || !area.centerPosition) continue;
    const float d = glm::length(area.centerPosition->position() - from);
    if (d > bestDistance) {
      bestDistance = d;
      best = area.centerPosition.get();
    }
  }
  std::string reason;
  if (!best || !player.teleportTo(best->position(), reason)) return false;
  grell.StartFollowingPlayer();
  return true;
}

// Back to its own routines: it lost the player (doors on its way are part of the chase).
bool lostHim(game::GrellState s) {
  using game::GrellState;
  return s == GrellState::IDLE || s == GrellState::LOOKING_AROUND || s == GrellState::RANDOM_WAY ||
         s == GrellState::FOLLOWING_LAST_HEARD_POSITION;
}

void BM_HeadlessSchoolChase(benchmark::State& state) {
  School school;
  if (!school.load()) {
    state.SkipWithError(school.error.c_str());
    return;
  }
  school.run(kFramesPerIteration);
  auto* grell = game::KRV_ZombieBehaviour::instance;
  auto* player = school.world.service<engine::AutomationAvatars>().get();
  if (!grell || !player || !flee(*grell, *player)) {
    state.SkipWithError("the school has no Grell, no player or no common area");
    return;
  }
  constexpr float kCaughtSoon = 5.0f;  // [Units: m] well outside its reach
  long frames = 0;
  long following = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerIteration; ++i) {
      school.world.step(kFrame);
      ++frames;
      const game::GrellState s = grell->state();
      if (s == game::GrellState::FOLLOWING_PLAYER || s == game::GrellState::FOLLOWING_LAST_SEEN_POSITION) ++following;
      // Looked at twice a game second, as a fleeing player glances back.
      if (i % 30 == 0 && (grell->distanceToPlayer < kCaughtSoon || lostHim(s))) flee(*grell, *player);
    }
  }
  state.counters["realtime_x"] =
      benchmark::Counter(kFramesPerIteration * kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["following"] = static_cast<double>(following) / static_cast<double>(frames);
}
BENCHMARK(BM_HeadlessSchoolChase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
