#pragma once

namespace engine {

// What one quality level costs and buys.
struct QualityProfile {
  /// Side of the torch's shadow map; 0 turns shadows off. [Units: texels] [Limits: 0 or 128..4096]
  int shadowResolution = 0;
  /// Several shadow taps per pixel for soft edges (else one filtered tap).
  bool softShadows = false;
  /// The 3-D scene is drawn at this fraction of the window and scaled up; the UI is always full size. [Limits: 0.25..1]
  float renderScale = 1.0f;
  /// Vignette, film grain and the gamma curve.
  bool postEffects = false;
  /// Point and spot lights shading one object (directional lights count too). [Limits: 1..8]
  int maxLightsPerObject = 4;
  /// Highlights on shiny surfaces (a power per light and pixel, noticeable on a software renderer).
  bool specular = false;
};

}  // namespace engine
