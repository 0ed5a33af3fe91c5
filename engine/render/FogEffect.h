#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/FogMode.h"

namespace engine {

// A fog a scene switches on and off as a component (the difficulty set-up
// disables it). While any FogEffect is active and enabled it replaces the
// fog of RenderSettings; the first one enabled wins.
class FogEffect : public Component {
 public:
  const char* typeName() const override { return "FogEffect"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  FogMode mode = FogMode::Exponential;
  /// Colour of fully fogged pixels (sRGB, as every colour of the API).
  Vec4 color{0.02f, 0.02f, 0.025f, 1};
  /// For the exponential modes. [Units: 1/m] [Limits: >= 0]
  float density = 0.08f;
  /// For Linear. [Units: m] [Limits: >= 0]
  float startDistance = 2.0f;
  /// For Linear. [Units: m] [Limits: > startDistance]
  float endDistance = 25.0f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
