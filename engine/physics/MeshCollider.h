#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh. On a static object (no Rigidbody) it is used as is, so
// rooms and stairs collide exactly; on a rigid body it is replaced by its
// convex hull, as moving concave meshes are neither stable nor cheap.
class MeshCollider : public Collider {
 public:
  const char* typeName() const override { return "MeshCollider"; }
  ColliderShape shape() const override;

  /// Replaces the mesh; the collider is rebuilt at the next physics sync.
  void SetMesh(std::vector<Vec3> newVertices, std::vector<std::uint32_t> newTriangles);
  unsigned meshRevision() const { return revision_; }

  /// Points in the object's space. [Units: m] Edit through SetMesh.
  std::vector<Vec3> vertices;
  /// Three vertex indices per triangle. Edit through SetMesh.
  std::vector<std::uint32_t> triangles;
  /// Use the convex hull even on a static object.
  bool convex = false;

 private:
  unsigned revision_ = 0;
};

}  // namespace engine
