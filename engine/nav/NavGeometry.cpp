#include "engine/nav/NavGeometry.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTriangleSoup.h"

namespace engine {

void NavGeometry::Awake() {
  // A scene with navigation geometry needs its surface to exist by the time
  // the load finishes, when the surface builds.
  world().service<NavMeshSurface>();
}

void NavGeometry::AppendTo(NavTriangleSoup& soup) const {
  const NavArea area = !walkable ? NavArea::Obstacle : (crawlOpening ? NavArea::Crawl : NavArea::Walkable);
  const Mat4& toWorld = transform().localToWorldMatrix();
  if (shape == Shape::Mesh) {
    soup.addMesh(vertices, indices, toWorld, area);
    return;
  }
  const Vec3 h = size * 0.5f;
  std::vector<Vec3> corners;
  corners.reserve(8);
  for (int i = 0; i < 8; ++i) corners.push_back(center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  static const std::vector<int> kBox = {0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3, 0, 4, 5, 0, 5, 1,
                                        2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
  soup.addMesh(corners, kBox, toWorld, area);
}

}  // namespace engine
