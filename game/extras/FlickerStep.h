#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"

namespace game {

// One step of a stuttering image: its colour at a random alpha. Shared by the
// image flickers.
inline void flickerImage(engine::Image& image, const engine::Vec4& original, float minAlpha, float maxAlpha,
                         engine::Random& random) {
  engine::Vec4 c = original;
  c.w = random.range(minAlpha, maxAlpha);
  image.color = c;
}

/// The pause before the next step: never shorter than 0.05 s, so a flicker is seen. [Units: s]
inline float flickerPause(float flickerSpeed, engine::Random& random) { return random.range(0.05f, flickerSpeed); }

}  // namespace game
