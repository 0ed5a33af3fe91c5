#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavArea.h"

namespace engine {

// The static geometry a navmesh is built from: triangles in world space, each
// with its NavArea. Winding does not matter.
class NavTriangleSoup {
 public:
  /// An axis box turned by `rotation` around its centre; all six faces.
  void addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, NavArea area);
  void addBox(const Vec3& center, const Vec3& halfExtents, NavArea area) { addBox(center, halfExtents, Quat(1, 0, 0, 0), area); }
  /// A mesh in its own space placed by `transform` (a world matrix).
  void addMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const Mat4& transform, NavArea area);
  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, NavArea area);
  void clear();

  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<NavArea>& areas() const { return areas_; }
  int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
  int triangleCount() const { return static_cast<int>(areas_.size()); }
  bool empty() const { return areas_.empty(); }
  /// Bounds of every vertex; zero when empty.
  void bounds(Vec3& min, Vec3& max) const;
  /// Stable 64-bit digest of the triangles and their areas, the disk cache key.
  std::uint64_t hash() const;

 private:
  int addVertex(const Vec3& v);

  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<NavArea> areas_;
};

}  // namespace engine
