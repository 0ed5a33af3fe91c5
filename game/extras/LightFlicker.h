#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}

namespace game {

// A lamp that wavers just below its own brightness, on smooth noise, so a
// room never quite settles. Switching `flicker` off leaves the last value.
class LightFlicker : public engine::Component {
 public:
  const char* typeName() const override { return "LightFlicker"; }
  void Awake() override;
  void Update() override;

  bool flicker = true;
  /// How far below the base the light may dip. [Limits: >= 0]
  float flickerIntensity = 0.5f;
  /// The light's intensity when the component was created. [Limits: >= 0]
  float baseIntensity = 0;
  engine::Ref<engine::Light> lightComp;
};

}  // namespace game
