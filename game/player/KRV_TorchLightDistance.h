#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
class Transform;
}  // namespace engine

namespace game {

// The torch dims and narrows near walls and opens up into empty space, so
// that close walls are not blown out and corridors stay lit far ahead.
class KRV_TorchLightDistance : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_TorchLightDistance"; }

  void Start() override;
  void LateUpdate() override;

  engine::Ref<engine::Light> torchLight;
  engine::Ref<engine::Transform> torchTransform;
  /// Reach of the distance ray; farther counts as empty space. [Units: m] [Limits: > 0]
  float maxDistance = 10;
  /// Intensity at a wall right ahead and into empty space. [Limits: >= 0]
  float minIntensity = 1;
  float maxIntensity = 4;
  /// [Units: m] [Limits: > 0]
  float minRange = 4;
  float maxRange = 15;
  /// Time constant of the smoothing. [Units: s] [Limits: > 0]
  float smoothSpeed = 0.1f;

  engine::Vec3 lastPosition{0, 0, 0};
  engine::Quat lastRotation{1, 0, 0, 0};
  float targetIntensity = 0;
  float targetRange = 0;
  float intensityVelocity = 0;
  float rangeVelocity = 0;

 private:
  engine::Transform& torch() const;
  void computeTargets();
};

}  // namespace game
