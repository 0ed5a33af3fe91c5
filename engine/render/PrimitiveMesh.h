#pragma once

#include <memory>

#include "engine/render/Bounds.h"

namespace engine {

class Mesh;

// The built-in shapes, sized like the usual engine primitives: a unit box and
// unit quad/plane, a sphere of diameter 1, a cylinder and a capsule of
// diameter 1 and height 2, all centred on the origin.
enum class PrimitiveType { None, Box, Plane, Quad, Cylinder, Capsule, Sphere };

const char* primitiveTypeName(PrimitiveType type);

class PrimitiveMesh {
 public:
  /// A new mesh of the shape (`None` gives an empty mesh).
  static std::shared_ptr<Mesh> create(PrimitiveType type);
  /// The shape's bounds without building it.
  static Bounds bounds(PrimitiveType type);

  /// Unit box, 24 vertices so each face has its own normal and 0..1 UVs.
  static std::shared_ptr<Mesh> box();
  /// 1 × 1 in XZ, facing up.
  static std::shared_ptr<Mesh> plane();
  /// 1 × 1 in XY, facing -Z (towards a camera that looks along +Z).
  static std::shared_ptr<Mesh> quad();
  static std::shared_ptr<Mesh> sphere(int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> cylinder(int segments = 24);
  static std::shared_ptr<Mesh> capsule(int segments = 24, int capRings = 8);
};

}  // namespace engine
