/*
 * Switches a light on and off in an endless routine that begins only when OnLightEnabled is
 * called.
 */
#include "game/world/puzzles/KRV_SkeletonLightBehaviour.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace game {

void KRV_SkeletonLightBehaviour::OnLightEnabled() { StartRoutine("Flicker", Flicker()); }

engine::Routine KRV_SkeletonLightBehaviour::Flicker() {
  auto set = [this](bool on) {
    if (l) l->setEnabled(on);
  };
  engine::Random& random = world().random();
  // One pass takes from 0.65 s (0.5 + 3 x 0.05) to 4.45 s (4 + 3 x 0.15). It ends dark, and the
  // next pass lights the lamp again at once.
  for (;;) {
    set(true);
    co_await engine::WaitForSeconds{random.range(0.5f, 4.0f)};
    set(false);
    co_await engine::WaitForSeconds{random.range(0.05f, 0.15f)};
    set(true);
    co_await engine::WaitForSeconds{random.range(0.05f, 0.15f)};
    set(false);
    co_await engine::WaitForSeconds{random.range(0.05f, 0.15f)};
  }
}

}  // namespace game
