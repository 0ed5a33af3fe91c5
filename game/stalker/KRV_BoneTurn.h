#pragma once

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathTypes.h"
#include "engine/core/Transform.h"

namespace game {

// What the Grell's head and neck controllers share: the bearing of a target
// and the smoothed turn of a bone after its animated pose.
struct KRV_BoneTurn {
  KRV_BoneTurn() = delete;

  /// Angle from `forward` to `d` (0 to 180), negative when d.z * forward.x - d.x * forward.z < 0.
  /// [Units: degrees]
  static float SignedAngle(const engine::Vec3& d, const engine::Vec3& forward) {
    const float len = glm::length(d) * glm::length(forward);
    if (len <= 1e-6f) return 0;
    float angle = engine::math::kRad2Deg * std::acos(std::clamp(glm::dot(d, forward) / len, -1.0f, 1.0f));
    if (d.z * forward.x - d.x * forward.z < 0) angle = -angle;
    return angle;
  }

  /// Moves `current` toward the bone's animated local rotation turned by `angle` about `axis`,
  /// by the fraction `fraction`, and makes it the bone's local rotation.
  static void Apply(engine::Transform& bone, engine::Quat& current, float angle, const engine::Vec3& axis,
                    float fraction) {
    engine::Quat goal = bone.localRotation() * glm::angleAxis(glm::radians(angle), glm::normalize(axis));
    // A turn of 360 degrees is the same pose with the opposite sign; blend the short way.
    if (glm::dot(current, goal) < 0) goal = -goal;
    current = glm::normalize(glm::lerp(current, goal, std::clamp(fraction, 0.0f, 1.0f)));
    bone.setLocalRotation(current);
  }
};

}  // namespace game
