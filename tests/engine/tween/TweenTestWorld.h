#pragma once

#include "engine/core/World.h"

namespace tweentest {

constexpr float kFrame = 1.0f / 60.0f;

/// Steps whole frames of `dt` until `seconds` have passed (rounded to the nearest frame).
inline void run(engine::World& world, float seconds, float dt = kFrame) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) world.step(dt);
}

}  // namespace tweentest
