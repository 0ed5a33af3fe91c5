#include "engine/render/LightSelector.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Bounds.h"

namespace engine {

namespace {
constexpr float kNegligible = 0.004f;
}  // namespace

FrameLight FrameLight::from(const Light& light) {
  FrameLight f;
  const Transform& t = light.transform();
  f.type = light.type;
  f.position = t.position();
  f.direction = glm::normalize(t.forward());
  const float intensity = std::max(0.0f, light.intensity);
  f.color = Vec3(light.color) * intensity;
  f.range = std::max(0.01f, light.range);
  const float half = std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad;
  f.cosOuter = std::cos(half);
  // The last fifth of the cone fades out, which reads like a real torch edge.
  f.cosInner = std::cos(half * 0.8f);
  return f;
}

bool LightSelector::reaches(const FrameLight& light, const Bounds& bounds, std::uint64_t areas) {
  if (light.type == LightType::Directional) return true;
  // A lamp behind a wall lights nothing on this side of it.
  if (!(light.areas & areas)) return false;
  if (bounds.sqrDistance(light.position) > light.range * light.range) return false;
  if (light.type != LightType::Spot) return true;
  // Cone against the box's bounding sphere.
  const Vec3 toCenter = bounds.center() - light.position;
  const float dist = glm::length(toCenter);
  const float radius = glm::length(bounds.extents());
  if (dist <= radius) return true;
  const float angleToCenter = std::acos(std::clamp(glm::dot(toCenter / dist, light.direction), -1.0f, 1.0f));
  const float angularRadius = std::asin(std::clamp(radius / dist, 0.0f, 1.0f));
  return angleToCenter - angularRadius <= std::acos(std::clamp(light.cosOuter, -1.0f, 1.0f));
}

void LightSelector::select(const std::vector<FrameLight>& lights, const Bounds& bounds, int maxLights,
                           std::vector<int>& out, std::uint64_t areas) {
  out.clear();
  if (maxLights <= 0) return;
  struct Candidate {
    float score;
    int index;
  };
  std::array<Candidate, 64> candidates{};
  int count = 0;
  for (int i = 0; i < static_cast<int>(lights.size()) && count < static_cast<int>(candidates.size()); ++i) {
    const FrameLight& l = lights[static_cast<std::size_t>(i)];
    if (!reaches(l, bounds, areas)) continue;
    const float brightness = l.color.x * 0.3f + l.color.y * 0.59f + l.color.z * 0.11f;
    float score;
    if (l.shadowed) {
      score = 1e30f;
    } else if (l.type == LightType::Directional) {
      score = 1e29f + brightness;
    } else {
      // The shader's own falloff at the box's nearest point: the most this light adds anywhere on the object.
      const float d2 = bounds.sqrDistance(l.position) / (l.range * l.range);
      const float window = std::clamp(1.0f - d2 * d2, 0.0f, 1.0f);
      score = brightness * window * window / (1.0f + 25.0f * d2);
      // Too faint to see even at its best (a few thousandths of linear light, under one step of 8-bit sRGB in the
      // dark): not worth a light slot, and leaving it out cannot show a seam brighter than that.
      if (score < kNegligible) continue;
    }
    candidates[static_cast<std::size_t>(count++)] = {score, i};
  }
  const int keep = std::min(count, maxLights);
  std::partial_sort(candidates.begin(), candidates.begin() + keep, candidates.begin() + count,
                    [](const Candidate& a, const Candidate& b) {
                      return a.score != b.score ? a.score > b.score : a.index < b.index;
                    });
  for (int i = 0; i < keep; ++i) out.push_back(candidates[static_cast<std::size_t>(i)].index);
}

}  // namespace engine
