#include "NavSchoolPlan.h"

#include <random>

using engine::NavArea;
using engine::NavTriangleSoup;
using engine::Vec3;

namespace navbench {

namespace {

constexpr float kFloorHeight = 3.5f;
constexpr float kWallHeight = 3.3f;
constexpr float kDoor = 1.0f;

void box(NavTriangleSoup& s, float x0, float x1, float y0, float y1, float z0, float z1, NavArea area) {
  s.addBox({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, (z1 - z0) * 0.5f},
           area);
}

// A wall along x at depth z with doorways centred on `doors`.
void wallAlongX(NavTriangleSoup& s, float x0, float x1, float z, float base, const std::vector<float>& doors) {
  float from = x0;
  for (float d : doors) {
    box(s, from, d - kDoor * 0.5f, base, base + kWallHeight, z - 0.1f, z + 0.1f, NavArea::Walkable);
    box(s, d - kDoor * 0.5f, d + kDoor * 0.5f, base + 2.1f, base + kWallHeight, z - 0.1f, z + 0.1f, NavArea::Walkable);
    from = d + kDoor * 0.5f;
  }
  box(s, from, x1, base, base + kWallHeight, z - 0.1f, z + 0.1f, NavArea::Walkable);
}

void wallAlongZ(NavTriangleSoup& s, float x, float z0, float z1, float base) {
  box(s, x - 0.1f, x + 0.1f, base, base + kWallHeight, z0, z1, NavArea::Walkable);
}

void storey(NavTriangleSoup& s, float base, int level) {
  // Outer walls.
  wallAlongX(s, 0, 60, 0, base, {});
  wallAlongX(s, 0, 60, 40, base, {});
  wallAlongZ(s, 0, 0, 40, base);
  wallAlongZ(s, 60, 0, 40, base);
  // Corridor walls with a door into every room.
  std::vector<float> doors;
  for (int r = 0; r < 6; ++r) doors.push_back(5.0f + 10.0f * r);
  wallAlongX(s, 0, 60, 23, base, doors);
  // The stairs run along the south corridor wall, so the end rooms' doors
  // open past the stairs' ends.
  doors.front() = 9.0f;
  doors.back() = 51.0f;
  wallAlongX(s, 0, 60, 17, base, doors);
  // Partitions between rooms; one has a crawl hole into the next room.
  for (int r = 1; r < 6; ++r) {
    const float x = 10.0f * r;
    if (r == 2 + level) {
      wallAlongZ(s, x, 0, 7.4f, base);
      wallAlongZ(s, x, 8.6f, 17, base);
      box(s, x - 0.1f, x + 0.1f, base + 0.7f, base + kWallHeight, 7.4f, 8.6f, NavArea::Walkable);
      box(s, x - 1.2f, x + 1.2f, base, base + 0.01f, 7.4f, 8.6f, NavArea::Crawl);
    } else {
      wallAlongZ(s, x, 0, 17, base);
    }
    wallAlongZ(s, x, 23, 40, base);
  }
  // Four rows of tables in every room.
  for (int r = 0; r < 6; ++r) {
    for (int side = 0; side < 2; ++side) {
      const float z0 = side == 0 ? 3.0f : 27.0f;
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
          const float cx = 10.0f * r + 2.5f + 2.5f * col;
          const float cz = z0 + 3.0f * row;
          box(s, cx - 0.6f, cx + 0.6f, base, base + 0.75f, cz - 0.3f, cz + 0.3f, NavArea::Obstacle);
        }
    }
  }
}

// A straight stair of 20 steps (0.175 m up, 0.3 m deep) along x.
void stair(NavTriangleSoup& s, float xStart, float direction, float z0, float z1) {
  for (int i = 0; i < 20; ++i) {
    const float top = 0.175f * (i + 1);
    const float a = xStart + direction * 0.3f * i;
    const float b = a + direction * 0.3f;
    box(s, std::min(a, b), std::max(a, b), 0, top, z0, z1, NavArea::Walkable);
  }
}

}  // namespace

NavTriangleSoup schoolPlan() {
  NavTriangleSoup s;
  // Ground slab and the upper slab, which leaves holes over both stairs.
  box(s, 0, 60, -0.2f, 0, 0, 40, NavArea::Walkable);
  const float up = kFloorHeight;
  box(s, 0, 60, up - 0.2f, up, 0, 17, NavArea::Walkable);
  box(s, 0, 60, up - 0.2f, up, 20, 40, NavArea::Walkable);
  box(s, 8, 52, up - 0.2f, up, 17, 20, NavArea::Walkable);
  stair(s, 2.0f, 1.0f, 17.5f, 19.5f);
  stair(s, 58.0f, -1.0f, 17.5f, 19.5f);
  storey(s, 0, 0);
  storey(s, up, 1);
  return s;
}

std::vector<Vec3> schoolSamplePoints(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0.5f, 59.5f), z(0.5f, 39.5f);
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) points.emplace_back(x(rng), (i % 2) ? kFloorHeight : 0.0f, z(rng));
  return points;
}

}  // namespace navbench
