/*
 * Stores one profile per quality level and decides which level is in force: the application's if
 * the world has one, else the copy kept here. Level arguments are clamped, so 7 reads or writes
 * level 2.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace engine {

RenderSettings::RenderSettings(World& world) : world_(world) {
  // Level 0 is the phone-class budget: no shadows, no post, a smaller scene
  // buffer. Level 2 spends on shadow detail and full resolution.
  profiles_[0] = QualityProfile{0, false, 0.6f, false, 4, false};
  profiles_[1] = QualityProfile{512, false, 0.75f, true, 6, false};
  profiles_[2] = QualityProfile{1024, true, 1.0f, true, 8, true};
}

int RenderSettings::qualityLevel() const {
  if (const Application* app = world_.findService<Application>()) return std::clamp(app->qualityLevel(), 0, kQualityLevels - 1);
  return qualityLevel_;
}

// The own copy is updated even when an application exists, although qualityLevel() then reads the
// application's.
void RenderSettings::setQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
  if (Application* app = world_.findService<Application>()) app->setQualityLevel(qualityLevel_);
}

const QualityProfile& RenderSettings::profile(int level) const {
  return profiles_[static_cast<std::size_t>(std::clamp(level, 0, kQualityLevels - 1))];
}

void RenderSettings::setProfile(int level, const QualityProfile& p) {
  profiles_[static_cast<std::size_t>(std::clamp(level, 0, kQualityLevels - 1))] = p;
}

// A brightness of 2 raises 0.25 to the power 1/2 and gives 0.5. Clamping the brightness first
// keeps the division away from zero.
float RenderSettings::Calibrated(float encoded, float brightness) {
  const float b = std::clamp(brightness, kMinBrightness, kMaxBrightness);
  return std::pow(std::clamp(encoded, 0.0f, 1.0f), 1.0f / b);
}

}  // namespace engine
