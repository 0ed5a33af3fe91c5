#include "engine/render/Bounds.h"

#include <cmath>

namespace engine {

Bounds Bounds::transformed(const Mat4& m) const {
  if (empty()) return *this;
  // Arvo's method: the new half-extents are |M| times the old ones.
  const Vec3 c = center();
  const Vec3 e = extents();
  const Vec3 nc = Vec3(m * Vec4(c, 1.0f));
  Vec3 ne(0);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) ne[row] += std::fabs(m[col][row]) * e[col];
  }
  return Bounds{nc - ne, nc + ne};
}

}  // namespace engine
