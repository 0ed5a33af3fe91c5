#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class NavTriangleSoup;

// Marks a box or a mesh of the scene's static geometry as navigation
// geometry. The navmesh is built from these when a scene loads; moving
// parts (door leaves, drawers, items) must never carry one, since the mesh
// does not follow them: doors and blockers switch NavCuts instead.
class NavGeometry : public Component {
 public:
  enum class Shape { Box, Mesh };

  const char* typeName() const override { return "NavGeometry"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }
  void Awake() override;

  Shape shape = Shape::Box;
  /// Box centre in the object's space. [Units: m]
  Vec3 center{0.0f};
  /// Box size in the object's space (the object's scale applies). [Units: m] [Limits: >= 0]
  Vec3 size{1.0f, 1.0f, 1.0f};
  /// Mesh triangles in the object's space, three indices each.
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  /// False: solid but never walked on (furniture), it only blocks.
  bool walkable = true;
  /// The walkable floor of a low opening the Grell crawls through: kept with
  /// the crawl clearance instead of the standing height. Only for walkable geometry.
  bool crawlOpening = false;

  /// Adds this geometry, in world space, to the soup.
  void AppendTo(NavTriangleSoup& soup) const;
};

}  // namespace engine
