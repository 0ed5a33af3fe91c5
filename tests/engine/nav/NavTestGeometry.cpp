#include "NavTestGeometry.h"

using engine::NavArea;
using engine::NavTriangleSoup;
using engine::Vec3;

namespace navtest {

void addFloor(NavTriangleSoup& soup, float minX, float maxX, float minZ, float maxZ, float top) {
  soup.addBox({(minX + maxX) * 0.5f, top - 0.1f, (minZ + maxZ) * 0.5f}, {(maxX - minX) * 0.5f, 0.1f, (maxZ - minZ) * 0.5f},
              NavArea::Walkable);
}

void addWall(NavTriangleSoup& soup, float minX, float maxX, float minZ, float maxZ, float bottom, float height) {
  soup.addBox({(minX + maxX) * 0.5f, bottom + height * 0.5f, (minZ + maxZ) * 0.5f},
              {(maxX - minX) * 0.5f, height * 0.5f, (maxZ - minZ) * 0.5f}, NavArea::Walkable);
}

NavTriangleSoup wallRoom() {
  NavTriangleSoup soup;
  addFloor(soup, -5, 5, -5, 5);
  addWall(soup, -5, 3, -0.1f, 0.1f);
  return soup;
}

NavTriangleSoup twoRooms(float doorWidth) {
  NavTriangleSoup soup;
  addFloor(soup, -5, 5, -5, 5);
  addWall(soup, -5, -doorWidth * 0.5f, -0.1f, 0.1f);
  addWall(soup, doorWidth * 0.5f, 5, -0.1f, 0.1f);
  // Lintel over the doorway, 2.2 m up.
  addWall(soup, -doorWidth * 0.5f, doorWidth * 0.5f, -0.1f, 0.1f, 2.2f, 0.8f);
  return soup;
}

NavTriangleSoup twoFloors() {
  NavTriangleSoup soup;
  addFloor(soup, -5, 5, 0, 16);
  addFloor(soup, -5, 5, 10, 16, 3.0f);
  // 15 steps of 0.2 m over 6 m, each a solid block from the ground up.
  for (int i = 0; i < 15; ++i) {
    const float top = 0.2f * static_cast<float>(i + 1);
    const float z0 = 4.0f + 0.4f * static_cast<float>(i);
    soup.addBox({4.0f, top * 0.5f, z0 + 0.2f}, {1.0f, top * 0.5f, 0.2f}, NavArea::Walkable);
  }
  addFloor(soup, 18.5f, 21.5f, 18.5f, 21.5f, 1.0f);
  return soup;
}

NavTriangleSoup crawlHole(NavArea patchKind) {
  NavTriangleSoup soup;
  addFloor(soup, -5, 5, -5, 5);
  addWall(soup, -5, -0.6f, -0.1f, 0.1f);
  addWall(soup, 0.6f, 5, -0.1f, 0.1f);
  addWall(soup, -0.6f, 0.6f, -0.1f, 0.1f, 0.7f, 2.3f);
  // The patch reaches past the wall on both sides, far enough to cover the
  // floor that the low ceiling shadows for a standing agent.
  soup.addBox({0.0f, 0.005f, 0.0f}, {0.6f, 0.005f, 1.2f}, patchKind);
  return soup;
}

}  // namespace navtest
