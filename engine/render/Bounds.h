#pragma once

#include <limits>

#include "engine/core/MathTypes.h"

namespace engine {

// An axis-aligned box. Starts empty (min above max) so that encapsulating the
// first point gives that point.
struct Bounds {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{std::numeric_limits<float>::lowest()};

  static Bounds fromCenterSize(const Vec3& center, const Vec3& size) {
    return Bounds{center - size * 0.5f, center + size * 0.5f};
  }
  bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void encapsulate(const Bounds& b) {
    if (b.empty()) return;
    encapsulate(b.min);
    encapsulate(b.max);
  }
  bool intersects(const Bounds& b) const {
    return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
           max.z >= b.min.z;
  }
  /// Squared distance from a point to the box (0 inside). [Units: m²]
  float sqrDistance(const Vec3& p) const {
    const Vec3 d = glm::max(glm::max(min - p, Vec3(0)), p - max);
    return glm::dot(d, d);
  }
  /// The box around this box after an affine transform.
  Bounds transformed(const Mat4& m) const;
};

}  // namespace engine
