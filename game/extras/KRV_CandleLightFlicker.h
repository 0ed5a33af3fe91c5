#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}

namespace game {

// A candle: a slow, smooth sway between two intensities.
class KRV_CandleLightFlicker : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_CandleLightFlicker"; }
  void Update() override;

  engine::Ref<engine::Light> candleLight;
  /// [Limits: >= 0, minIntensity <= maxIntensity]
  float minIntensity = 0.8f;
  float maxIntensity = 1.2f;
  /// How fast the noise is walked; small values sway slowly. [Units: 1/s] [Limits: > 0]
  float flickerSpeed = 0.1f;
};

}  // namespace game
