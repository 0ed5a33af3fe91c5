#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}

namespace game {

// A burning torch: a bright, restless band a little above its base.
class KRV_TorchFlicker : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_TorchFlicker"; }
  void Start() override;
  void Update() override;

  engine::Ref<engine::Light> torchLight;
  /// Taken before the first frame. [Limits: >= 0]
  float baseIntensity = 0;

  /// The band above the base the flame jumps within.
  static constexpr float kMinLift = 7.0f;
  static constexpr float kMaxLift = 8.0f;
};

}  // namespace game
