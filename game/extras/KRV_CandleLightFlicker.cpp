/*
 * Maps smooth noise, sampled along the game time, onto an intensity band every frame.
 */
#include "game/extras/KRV_CandleLightFlicker.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace game {

void KRV_CandleLightFlicker::Update() {
  if (!candleLight) return;
  const float t = static_cast<float>(world().time().time()) * flickerSpeed;
  // The clamp keeps the light inside its band. With the defaults, n = 0.5 gives 0.8 + 0.4 * 0.5 =
  // 1.0.
  const float n = std::clamp(engine::Random::perlinNoise(t, 0.0f), 0.0f, 1.0f);
  candleLight->intensity = minIntensity + (maxIntensity - minIntensity) * n;
}

}  // namespace game
