#pragma once

#include <array>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"
#include "engine/render/FogMode.h"
#include "engine/render/QualityProfile.h"

namespace engine {

class World;

// The world's look: fog, ambient light, the post look and the quality level.
// Plain data, so behaviours set it the same with or without a screen.
class RenderSettings : public WorldService {
 public:
  explicit RenderSettings(World& world);

  static constexpr int kQualityLevels = 3;

  bool fog = false;
  FogMode fogMode = FogMode::Exponential;
  /// sRGB.
  Vec4 fogColor{0.02f, 0.02f, 0.025f, 1};
  /// [Units: 1/m] [Limits: >= 0]
  float fogDensity = 0.08f;
  /// [Units: m] [Limits: >= 0]
  float fogStartDistance = 2.0f;
  /// [Units: m] [Limits: > fogStartDistance]
  float fogEndDistance = 25.0f;
  /// Light that reaches every surface from everywhere (sRGB); kept low so the torch matters.
  Vec4 ambientLight{0.2f, 0.2f, 0.24f, 1};

  /// Display gamma of the look, at every quality level (above 1 darkens the mid-tones; 1.1 is also the cheapest,
  /// a square root per pixel). [Limits: 0.5..3]
  float gamma = 1.1f;
  /// The player's display calibration, applied to the 3D view after the look (1 leaves it as it is, above 1
  /// lifts the darks). [Limits: 0.5..2]
  float brightness = 1.0f;
  static constexpr float kMinBrightness = 0.5f;
  static constexpr float kMaxBrightness = 2.0f;
  /// The shown value of an encoded (0..1) value at `brightness`: the curve the view goes through, so that a
  /// calibration picture drawn with it looks as the view will.
  static float Calibrated(float encoded, float brightness);

  /// Darkening towards the corners. [Limits: 0..1]
  float vignette = 0.55f;
  /// Film-grain strength. [Limits: 0..0.3]
  float filmGrain = 0.05f;

  /// Leave out what lies in rooms that cannot be seen through open portals (OcclusionArea, OcclusionPortal), in
  /// the view and in the torch's shadow map. Off only to compare against.
  bool roomCulling = true;

  /// 0 (cheapest), 1 (the default) or 2. The application's quality level when the world has one (the settings
  /// screen sets it there), else this service's own.
  int qualityLevel() const;
  /// Clamped to 0..2; also sets the application's level when there is one.
  void setQualityLevel(int level);
  const QualityProfile& quality() const { return profile(qualityLevel()); }
  const QualityProfile& profile(int level) const;
  void setProfile(int level, const QualityProfile& profile);

 private:
  World& world_;
  int qualityLevel_ = 1;
  std::array<QualityProfile, kQualityLevels> profiles_;
};

}  // namespace engine
