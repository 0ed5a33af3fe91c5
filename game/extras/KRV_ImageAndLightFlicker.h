#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Light;
}  // namespace engine

namespace game {

// A failing sign or screen: its image and its light stutter together, in
// the same steps. Either may be missing.
class KRV_ImageAndLightFlicker : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_ImageAndLightFlicker"; }
  void Start() override;

  /// The same object's image and light when not set.
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::Light> targetLight;
  /// [Limits: 0..1]
  float minAlpha = 0;
  float maxAlpha = 1;
  /// [Limits: >= 0]
  float minIntensity = 0;
  float maxIntensity = 2;
  /// Longest pause between steps; the shortest is 0.05 s. [Units: s] [Limits: >= 0.05]
  float flickerSpeed = 0.1f;
  engine::Vec4 originalImageColor{1, 1, 1, 1};

 private:
  engine::Routine flickerRoutine();
};

}  // namespace game
