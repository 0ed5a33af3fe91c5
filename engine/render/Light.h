#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

const char* lightTypeName(LightType type);

// A light source. Behaviours change intensity and range every frame (torch,
// flickers); the renderer reads the fields as they are when it draws.
// Spot and directional lights shine along the object's forward (+Z).
class Light : public Component {
 public:
  const char* typeName() const override { return "Light"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  LightType type = LightType::Point;
  /// sRGB as picked (lighting converts it to linear); alpha is ignored.
  Vec4 color{1, 1, 1, 1};
  /// Brightness multiplier; 1 is a plain lamp, the torch runs up to about 8. [Limits: >= 0]
  float intensity = 1.0f;
  /// Distance at which point and spot lights fade to nothing. [Units: m] [Limits: > 0]
  float range = 10.0f;
  /// Full opening angle of a spot light's cone. [Units: degrees] [Limits: 1..179]
  float spotAngle = 30.0f;
  /// Casts shadows when the quality level allows it (one spot light at a time: the nearest to the camera).
  bool shadows = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
