#pragma once

// Stepping a fixture's world on the game's fixed 1/60 s frames.

#include <functional>

#include "engine/core/World.h"

namespace testsupport {

inline constexpr float kFixedFrame = 1.0f / 60.0f;

/// As many frames as fit in `seconds`, rounded to the nearest frame.
inline void stepFor(engine::World& world, float seconds) {
  const int frames = static_cast<int>(seconds / kFixedFrame + 0.5f);
  for (int i = 0; i < frames; ++i) world.step(kFixedFrame);
}

/// Frames until `done` holds, checked before each one, for at most `maxSeconds`.
inline bool stepUntil(engine::World& world, const std::function<bool()>& done, float maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / kFixedFrame + 0.5f);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    world.step(kFixedFrame);
  }
  return done();
}

}  // namespace testsupport
