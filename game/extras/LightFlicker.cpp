#include "game/extras/LightFlicker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace game {

void LightFlicker::Awake() {
  if (!lightComp) lightComp = gameObject().GetComponent<engine::Light>();
  if (lightComp) baseIntensity = lightComp->intensity;
}

void LightFlicker::Update() {
  if (!flicker || !lightComp) return;
  // A fresh random row of the noise every frame, walked along by the game time.
  const float row = world().random().range(0.0f, 1000.0f);
  const float n = std::clamp(engine::Random::perlinNoise(row, static_cast<float>(world().time().time())), 0.0f, 1.0f);
  lightComp->intensity = baseIntensity - flickerIntensity + flickerIntensity * n;
}

}  // namespace game
