#pragma once

#include <array>

#include "engine/core/MathTypes.h"

namespace engine {

struct Bounds;

// Six planes taken from a view-projection matrix (GL clip conventions);
// normals point inwards.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection);

  /// False only when the box is certainly outside (it may be outside and still pass near corners).
  bool intersects(const Bounds& box) const;
  bool intersectsSphere(const Vec3& center, float radius) const;

 private:
  std::array<Vec4, 6> planes_;
};

}  // namespace engine
