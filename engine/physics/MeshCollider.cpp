/*
 * Describes a mesh by its revision number instead of its geometry, so comparing two shapes never
 * walks the vertices.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.meshRevision = revision_;
  s.convex = convex;
  return s;
}

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<std::uint32_t> newTriangles) {
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  // Without this, shape() would compare equal after a swap of meshes.
  ++revision_;
}

}  // namespace engine
